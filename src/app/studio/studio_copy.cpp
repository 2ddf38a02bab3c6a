#include "app/studio/studio_copy.h"

#include <cctype>

#include "app/studio/theme_store.h"
#include "core/brand.h"
#include "core/theme/theme_file.h"

namespace orvanta {

namespace {

std::string studioBrandName() {
    return std::string(Brand::name);
}

std::string studioQuoted(std::string_view name) {
    return "\u201C" + std::string(name) + "\u201D";
}

std::string backgroundName(StudioBackground background) {
    switch (background) {
        case StudioBackground::desktop:
            return "Desktop";
        case StudioBackground::lightApp:
            return "Light app";
        case StudioBackground::darkApp:
            return "Dark app";
        case StudioBackground::video:
            return "Video";
    }
    return {};
}

std::string backgroundPhrase(StudioBackground background) {
    switch (background) {
        case StudioBackground::desktop:
            return "a desktop picture";
        case StudioBackground::lightApp:
            return "a light app window";
        case StudioBackground::darkApp:
            return "a dark app window";
        case StudioBackground::video:
            return "a video";
    }
    return {};
}

std::string tabHint(StudioTab tab) {
    switch (tab) {
        case StudioTab::caps:
            return "Shows the keycap profile, corners and depth.";
        case StudioTab::colours:
            return "Shows the palettes and the colours of the letter keys, modifiers, Esc and Enter.";
        case StudioTab::legends:
            return "Shows the legend font, where legends sit on the keys, and their colour and size.";
        case StudioTab::press:
            return "Shows what a key does when it goes down and how long it takes to fade.";
        case StudioTab::light:
            return "Shows the backlight and its colour.";
        case StudioTab::plate:
            return "Shows the case around the keys and its corners.";
        case StudioTab::pill:
            return "Shows the pill's style.";
        case StudioTab::sound:
            return "Shows the typing sound this theme carries.";
    }
    return {};
}

std::string sliderHint(TraySlider slider) {
    switch (slider) {
        case TraySlider::corners:
            return "Sets how round the keycaps' corners are.";
        case TraySlider::depth:
            return "Sets how tall the keycaps' sides are.";
        case TraySlider::legendSize:
            return "Sets the size of the legends.";
        case TraySlider::fadeOut:
            return "Sets how long a key takes to fade after you let go.";
        case TraySlider::caseCorners:
            return "Sets how round the case's corners are.";
    }
    return {};
}

std::string wellName(TrayWell well) {
    if (well == TrayWell::legend || well == TrayWell::light)
        return StudioCopy::title(well);
    return StudioCopy::title(well) + " colour";
}

std::string wellHint(TrayWell well) {
    switch (well) {
        case TrayWell::letters:
            return "Opens the colour picker to choose the colour of the letter keys.";
        case TrayWell::modifiers:
            return "Opens the colour picker to choose the colour of the modifier keys.";
        case TrayWell::accent:
            return "Opens the colour picker to choose the colour of Esc and Enter.";
        case TrayWell::legend:
            return "Opens the colour picker to choose the colour of the legends.";
        case TrayWell::light:
            return "Opens the colour picker to choose any colour for the backlight.";
    }
    return {};
}

std::string soundTitle(const std::optional<std::string>& id) {
    if (!id)
        return std::string(StudioCopy::off);
    static const std::vector<std::pair<std::string_view, std::string_view>> packs{
        {"linear", "Linear"}, {"fennick", "Fennick"},       {"clicky", "Clicky"},
        {"thock", "Thock"},   {"typewriter", "Typewriter"}, {"laptop", "Laptop"}};
    for (const auto& [raw, title] : packs)
        if (raw == *id)
            return std::string(title);
    std::string title = *id;
    // Ids are ASCII; the first character upper-cased.
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

StudioCopy::Words tileWords(const TrayTile& tile) {
    const std::string t = StudioCopy::tileTitle(tile);
    struct Visitor {
        const std::string& t;
        StudioCopy::Words operator()(CapProfile) const { return {t, "Sets the keycap profile."}; }
        StudioCopy::Words operator()(const Palette&) const {
            return {t + " palette", "Colours the letter keys, modifiers, Esc and Enter, and the legends."};
        }
        StudioCopy::Words operator()(const FontChoice&) const {
            return {t + " font", "Sets the font of the legends."};
        }
        StudioCopy::Words operator()(TrayTile::OtherFont) const {
            return {"Other fonts", "Opens a list of the fonts on this computer to pick one."};
        }
        StudioCopy::Words operator()(LegendPlacement p) const {
            return {p == LegendPlacement::centre ? "Legends in the centre" : "Legends in the corner",
                    "Sets where the legends sit on the keys."};
        }
        StudioCopy::Words operator()(PressChoice) const {
            return {t, "Sets what a key does when it goes down."};
        }
        StudioCopy::Words operator()(BacklightMode m) const {
            return {m == BacklightMode::off ? std::string("Backlight off") : t,
                    "Sets the backlight under the keys."};
        }
        StudioCopy::Words operator()(const NamedColour&) const {
            return {t + " light", "Sets the colour of the backlight."};
        }
        StudioCopy::Words operator()(CaseChoice c) const {
            return {c == CaseChoice::noCase ? t : t + " case", "Sets the case around the keys."};
        }
        StudioCopy::Words operator()(PillStyle) const { return {t + " pill", "Sets the pill's style."}; }
        StudioCopy::Words operator()(const TrayTile::Sound& s) const {
            return {s.id ? t + " switch sound" : std::string("No switch sound"),
                    "Sets the typing sound this theme carries."};
        }
    };
    return std::visit(Visitor{t}, tile.value);
}

StudioCopy::Words plainWords(StudioControl::Plain control) {
    using P = StudioControl::Plain;
    switch (control) {
        case P::name:
            return {"Theme name", "Type a new name for this theme, then press Enter."};
        case P::preview:
            return {"Preview", "Shows the keyboard, the pill, or both on the stage."};
        case P::undo:
            return {"Undo", "Takes back your last change to this theme."};
        case P::redo:
            return {"Redo", "Makes the change you took back again."};
        case P::surprise:
            return {"Surprise me", "Gives this theme a new look at random. Undo brings the last one back."};
        case P::exportTheme:
            return {"Export to share", "Saves this theme as a file you can send to someone."};
        case P::useTheme:
            return {"Use Theme", "Shows this theme on your keyboard overlay and pill."};
        case P::addTheme:
            return {"Add a theme", "Imports a theme file someone shared with you."};
        case P::family:
            return {"Family", "Shows the built-in themes of one family, or all of them."};
        case P::stage:
            return {"Stage", "Type and the keys you press light up here."};
        case P::showInFileManager:
            return {std::string(StudioCopy::showInFileManager),
                    "Shows the file or folder this message is about in the file manager."};
        case P::closeNotice:
            return {"Close", "Hides this message. It comes back only when there is something new to tell."};
        case P::resetToTheme:
            return {"Reset to theme", "Gives the keys you selected the theme's own colours again."};
        case P::done:
            return {"Done", "Closes the colours for these keys."};
        case P::fontSearch:
            return {"Search fonts", "Type part of a font's name to find it in the list."};
    }
    return {};
}

}  // namespace

namespace StudioCopy {

Words words(const StudioControl& control) {
    struct Visitor {
        Words operator()(const StudioControl::MineThumbnail& c) const {
            return {c.name, "Opens this theme so you can change it."};
        }
        Words operator()(const StudioControl::BuiltInThumbnail& c) const {
            return {c.name, "Starts your own copy of this theme. The built-in stays as it is."};
        }
        Words operator()(StudioBackground b) const {
            return {backgroundName(b), "Shows the theme over " + backgroundPhrase(b) + "."};
        }
        Words operator()(KeyGroup g) const {
            return {std::string(orvanta::title(g)),
                    "Selects these keys on the board so you can colour them together."};
        }
        Words operator()(const StudioControl::KeycapSwatch& c) const {
            return {c.name, "Colours the keycaps you selected."};
        }
        Words operator()(const StudioControl::LegendSwatch& c) const {
            return {c.name, "Colours the legends on the keys you selected."};
        }
        Words operator()(KeyColourPart part) const {
            return {std::string(customColour),
                    part == KeyColourPart::keycap
                        ? "Opens the colour picker to choose any colour for the keycaps."
                        : "Opens the colour picker to choose any colour for the legends."};
        }
        Words operator()(StudioTab tab) const { return {title(tab), tabHint(tab)}; }
        Words operator()(const TrayTile& tile) const { return tileWords(tile); }
        Words operator()(TraySlider slider) const { return {title(slider), sliderHint(slider)}; }
        Words operator()(TrayWell well) const { return {wellName(well), wellHint(well)}; }
        Words operator()(StudioControl::Plain plain) const { return plainWords(plain); }
    };
    return std::visit(Visitor{}, control.value);
}

std::string tooltip(const StudioControl& control) {
    return words(control).label;
}

std::string faceTitle(LegendFont font) {
    switch (font) {
        case LegendFont::system:
            return "System";
        case LegendFont::rounded:
            return "Rounded";
        case LegendFont::mono:
            return "Mono";
        case LegendFont::pixel:
            return "Pixel";
        case LegendFont::handwritten:
            return "Handwritten";
        case LegendFont::serif:
            return "Serif";
    }
    return {};
}

std::string tileTitle(const TrayTile& tile) {
    struct Visitor {
        std::string operator()(CapProfile p) const {
            switch (p) {
                case CapProfile::flat:
                    return "Flat";
                case CapProfile::oem:
                    return "OEM";
                case CapProfile::sa:
                    return "SA";
                case CapProfile::low:
                    return "Low profile";
            }
            return {};
        }
        std::string operator()(const Palette& p) const { return p.name; }
        std::string operator()(const FontChoice& f) const {
            if (const auto* installed = std::get_if<FontChoice::Installed>(&f.value))
                return installed->family;
            return faceTitle(std::get<LegendFont>(f.value));
        }
        std::string operator()(TrayTile::OtherFont) const { return std::string(otherFont); }
        std::string operator()(LegendPlacement p) const {
            return p == LegendPlacement::centre ? "Centre" : "Corner";
        }
        std::string operator()(PressChoice c) const {
            switch (c) {
                case PressChoice::sink:
                    return "Sink";
                case PressChoice::glow:
                    return "Glow";
                case PressChoice::flash:
                    return "Colour flash";
                case PressChoice::inkOnly:
                    return "Ink only";
            }
            return {};
        }
        std::string operator()(BacklightMode m) const {
            switch (m) {
                case BacklightMode::off:
                    return std::string(off);
                case BacklightMode::underglow:
                    return "Underglow";
                case BacklightMode::wave:
                    return "Reactive wave";
            }
            return {};
        }
        std::string operator()(const NamedColour& c) const { return c.name; }
        std::string operator()(CaseChoice c) const {
            switch (c) {
                case CaseChoice::aluminium:
                    return "Aluminium";
                case CaseChoice::darkPlate:
                    return "Dark plate";
                case CaseChoice::frostedGlass:
                    return "Frosted glass";
                case CaseChoice::noCase:
                    return "No case";
            }
            return {};
        }
        std::string operator()(PillStyle s) const {
            switch (s) {
                case PillStyle::light:
                    return "Light";
                case PillStyle::dark:
                    return "Dark";
                case PillStyle::glass:
                    return "Glass";
            }
            return {};
        }
        std::string operator()(const TrayTile::Sound& s) const { return soundTitle(s.id); }
    };
    return std::visit(Visitor{}, tile.value);
}

std::vector<std::string> groups(StudioTab tab) {
    static const std::vector<std::vector<std::string>> table{{"Profile", "Shape"},
                                                             {"Palettes", "Your colours"},
                                                             {"Font", "Position", "Ink"},
                                                             {"When a key goes down", "After release"},
                                                             {"Backlight", "Light colour"},
                                                             {"Case", "Shape"},
                                                             {"Pill style"},
                                                             {"Switch sound"}};
    return table[static_cast<std::size_t>(tab)];
}

std::string previewTitle(StudioPreview preview) {
    switch (preview) {
        case StudioPreview::keyboard:
            return std::string(keyboard);
        case StudioPreview::pill:
            return std::string(pill);
        case StudioPreview::both:
            return std::string(both);
    }
    return {};
}

std::string title(StudioTab tab) {
    static constexpr std::array<std::string_view, 8> titles{"Caps",  "Colours", "Legends", "Press",
                                                            "Light", "Case",    "Pill",    "Sound"};
    return std::string(titles[static_cast<std::size_t>(tab)]);
}

std::string title(TraySlider slider) {
    static constexpr std::array<std::string_view, 5> titles{"Corners", "Depth", "Size", "Fade out",
                                                            "Case corners"};
    return std::string(titles[static_cast<std::size_t>(slider)]);
}

std::string title(TrayWell well) {
    static constexpr std::array<std::string_view, 5> titles{"Letter keys", "Modifiers", "Esc and Enter",
                                                            "Legend colour", "Custom light colour"};
    return std::string(titles[static_cast<std::size_t>(well)]);
}

std::string wellValue(const ThemeColor& colour) {
    if (!(colour.a >= 1))
        return std::string(glass);
    return colour.hex();
}

std::string wellLabel(TrayWell well, const ThemeColor& colour) {
    return wellName(well) + ", " + wellValue(colour);
}

std::string spokenValue(long long value, TraySlider slider) {
    if (slider == TraySlider::fadeOut)
        return value == 1 ? std::string("1 millisecond") : std::to_string(value) + " milliseconds";
    return value == 1 ? std::string("1 point") : std::to_string(value) + " points";
}

std::string keyTitle(std::string_view name) {
    return std::string(name) + " key";
}

std::string keyCount(long long count) {
    return count == 1 ? std::string("1 key") : std::to_string(count) + " keys";
}

Notice notice(const StudioNotice& n) {
    switch (n.kind) {
        case StudioNotice::Kind::couldNotSave:
            return {studioBrandName() + " could not save " + studioQuoted(n.text) + ".",
                    "Check that your disk has free space, then try again."};
        case StudioNotice::Kind::couldNotExport:
            return {studioBrandName() + " could not save " + studioQuoted(n.text) + ".",
                    "Choose another folder and try again."};
        case StudioNotice::Kind::couldNotDelete:
            return {studioBrandName() + " could not move " + studioQuoted(n.text) + " to the Trash.",
                    "The theme is kept. Check that you can change files in " + studioBrandName() +
                        "'s Themes folder, then try again."};
        case StudioNotice::Kind::notATheme:
            return {studioBrandName() + " could not read this theme.",
                    "The file is damaged or was not made by " + studioBrandName() + ". Choose another ." +
                        std::string(ThemeFile::fileExtension) + " file."};
        case StudioNotice::Kind::tooLarge:
            return {"This theme file is too large.",
                    "A theme file can be up to 1 MB. Ask whoever shared it to export it again from Theme "
                    "Studio."};
    }
    return {};
}

Question question(const StudioQuestion& q) {
    const StudioQuestion::DeleteTheme& d = q.deleteTheme;
    std::string info = "It goes to the Trash, where you can get it back.";
    if (d.onShow)
        info += " The keyboard on screen shows Space Black until you pick another theme.";
    if (d.usedBy.size() == 1)
        info += " The " + d.usedBy.front() +
                " profile uses it and shows Space Black until you pick another theme for it.";
    else if (d.usedBy.size() > 1)
        info += " The " + list(d.usedBy) +
                " profiles use it. They show Space Black until you pick another theme for them.";
    return {"Delete the theme " + studioQuoted(d.name) + "?", info, "Delete", "Cancel"};
}

std::string list(const std::vector<std::string>& names) {
    if (names.empty())
        return {};
    std::string text = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        text += (i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

std::string couldNotSave(std::string_view name) {
    return studioBrandName() + " could not save " + studioQuoted(name) +
           ". Check that your disk has free space, then make any change to try again.";
}

std::string tooLargeToSave(std::string_view name) {
    return studioBrandName() + " could not save " + studioQuoted(name) +
           ": as a file it would be over 1 MB, the most a theme can hold. To keep your changes, start from a "
           "built-in theme under Start from and make them there.";
}

const std::string& folderUnreadable() {
    static const std::string text =
        studioBrandName() +
        " could not read your Themes folder, so your own themes are not in Mine. Check in the file "
        "manager that you can open the folder, then quit " +
        studioBrandName() + " and open it again.";
    return text;
}

std::string couldNotOpen(const std::vector<std::string>& files) {
    const std::string tail = ", then quit " + studioBrandName() + " and open it again.";
    if (files.size() == 1)
        return studioBrandName() + " could not open the theme file " + studioQuoted(files.front()) +
               ", so it is not in Mine. Check in the file manager that you can open it" + tail;
    return studioBrandName() + " could not open " + std::to_string(files.size()) +
           " theme files, so they are not in Mine. Check in the file manager that you can open them" + tail;
}

std::string keptCopies(const std::vector<KeptCopy>& copies) {
    if (copies.size() == 1)
        return "Two files held your theme " + studioQuoted(copies.front().themeName) + ". " +
               studioBrandName() + " uses the newer one and kept the older as " +
               studioQuoted(copies.front().keptAs) +
               " in the Themes folder. If you do not need it, move it to the Trash.";
    return std::to_string(copies.size()) + " of your themes each had a second, older file. " +
           studioBrandName() +
           " uses the newer ones and kept the older ones in the Themes folder. If you do not need them, move "
           "them "
           "to the Trash.";
}

std::string keptAside(const std::vector<std::string>& files) {
    if (files.size() == 1)
        return "One theme file could not be read, so " + studioBrandName() + " kept it as " +
               studioQuoted(files.front()) +
               " in the Themes folder. It is not in Mine; if you do not need it, move it to the Trash.";
    return std::to_string(files.size()) + " theme files could not be read, so " + studioBrandName() +
           " kept them aside in the Themes folder. They are not in Mine; if you do not need them, move them "
           "to the "
           "Trash.";
}

std::string statusWarning(std::string_view first, long long more) {
    std::string sentence(first.substr(0, std::min(first.find(". "), first.size())));
    if (!sentence.ends_with('.'))
        sentence += '.';
    if (more < 1)
        return sentence;
    if (more == 1)
        return sentence + " 1 more in Colours.";
    return sentence + " " + std::to_string(more) + " more in Colours.";
}

std::string statusWarningSpoken(std::string_view text) {
    return "Warning: " + std::string(text);
}

std::string fontNote(std::string_view family, std::string_view showing) {
    return std::string(family) + " is not on this computer. Showing " + std::string(showing) +
           " instead. Pick another font to change it.";
}

std::string noFontMatches(std::string_view query) {
    return "No font on this computer matches " + studioQuoted(query) + ". Try another name.";
}

const std::string& soundNote() {
    static const std::string text =
        studioBrandName() +
        " switches typing sounds to this pack when you use the theme. Sounds stay off "
        "until you turn them on.";
    return text;
}

}  // namespace StudioCopy
}  // namespace orvanta
