#include "core/layers/symbol_catalog.h"

#include <algorithm>
#include <map>

#include "core/text/search_fold.h"
#include "core/text/unicode.h"

namespace orvanta {

namespace {

struct Entry {
    std::string_view name;
    std::string_view phrase;
};

struct GroupTable {
    std::string_view title;
    std::vector<Entry> entries;
};

const std::vector<GroupTable>& catalogue() {
    static const std::vector<GroupTable> table{
        {"Web and messages",
         {
             {"globe", "a globe"},
             {"safari", "a compass"},
             {"network", "a network"},
             {"wifi", "the Wi-Fi sign"},
             {"link", "a link"},
             {"at", "an at sign"},
             {"envelope.fill", "an envelope"},
             {"paperplane.fill", "a paper plane"},
             {"message.fill", "a speech bubble"},
             {"bubble.left.and.bubble.right", "two speech bubbles"},
             {"quote.bubble", "a quote bubble"},
             {"phone.fill", "a phone"},
             {"video.fill", "a video camera"},
             {"bell.fill", "a bell"},
         }},
        {"People",
         {
             {"person.fill", "a person"},
             {"person.2.fill", "two people"},
             {"person.3", "three people"},
             {"person.crop.circle", "a person in a circle"},
             {"hand.raised", "a raised hand"},
             {"hand.thumbsup.fill", "a thumbs up"},
             {"hand.thumbsdown", "a thumbs down"},
             {"hands.clap", "clapping hands"},
             {"face.smiling", "a smiling face"},
         }},
        {"Files",
         {
             {"folder.fill", "a folder"},
             {"doc.fill", "a document"},
             {"doc.text", "a text document"},
             {"doc.on.doc", "two documents"},
             {"doc.on.clipboard", "a clipboard"},
             {"paperclip", "a paper clip"},
             {"archivebox", "an archive box"},
             {"tray.full", "a full tray"},
             {"tray.and.arrow.down", "a tray with a down arrow"},
             {"trash.fill", "a trash can"},
             {"externaldrive", "an external drive"},
             {"internaldrive", "an internal drive"},
             {"square.and.arrow.up", "the share sign"},
             {"square.and.arrow.down", "a download arrow"},
             {"books.vertical", "books"},
             {"book.fill", "a book"},
             {"newspaper", "a newspaper"},
         }},
        {"Writing",
         {
             {"pencil", "a pencil"},
             {"square.and.pencil", "a pencil on a page"},
             {"highlighter", "a highlighter"},
             {"scribble", "a scribble"},
             {"signature", "a signature"},
             {"textformat", "the text format sign"},
             {"bold", "a bold B"},
             {"italic", "an italic I"},
             {"underline", "an underlined U"},
             {"strikethrough", "a struck through S"},
             {"text.alignleft", "lines aligned left"},
             {"text.aligncenter", "centered lines"},
             {"list.bullet", "a bulleted list"},
             {"list.number", "a numbered list"},
             {"checklist", "a checklist"},
         }},
        {"Tools",
         {
             {"hammer.fill", "a hammer"},
             {"wrench.and.screwdriver", "a wrench and a screwdriver"},
             {"gearshape.fill", "a gear"},
             {"gearshape.2", "two gears"},
             {"slider.horizontal.3", "sliders"},
             {"scissors", "scissors"},
             {"paintbrush.fill", "a paintbrush"},
             {"paintpalette", "a paint palette"},
             {"crop", "the crop sign"},
             {"lasso", "a lasso"},
             {"wand.and.stars", "a magic wand"},
             {"sparkles", "sparkles"},
             {"magnifyingglass", "a magnifying glass"},
             {"plus.magnifyingglass", "a zoom in glass"},
             {"printer", "a printer"},
         }},
        {"Work and money",
         {
             {"briefcase.fill", "a briefcase"},
             {"calendar", "a calendar"},
             {"clock.fill", "a clock"},
             {"alarm", "an alarm clock"},
             {"timer", "a timer"},
             {"stopwatch", "a stopwatch"},
             {"hourglass", "an hourglass"},
             {"chart.bar.fill", "a bar chart"},
             {"chart.pie.fill", "a pie chart"},
             {"chart.line.uptrend.xyaxis", "a rising line chart"},
             {"creditcard.fill", "a credit card"},
             {"banknote", "a banknote"},
             {"dollarsign.circle", "a dollar sign"},
             {"eurosign.circle", "a euro sign"},
             {"sterlingsign.circle", "a pound sign"},
             {"yensign.circle", "a yen sign"},
             {"indianrupeesign.circle", "a rupee sign"},
             {"cart.fill", "a shopping cart"},
             {"bag.fill", "a shopping bag"},
             {"gift.fill", "a gift"},
         }},
        {"Devices",
         {
             {"desktopcomputer", "a desktop computer"},
             {"laptopcomputer", "a laptop"},
             {"display", "a display"},
             {"iphone", "a phone"},
             {"ipad", "a tablet"},
             {"applewatch", "a smartwatch"},
             {"airpods", "earbuds"},
             {"headphones", "headphones"},
             {"keyboard", "a keyboard"},
             {"computermouse", "a mouse"},
             {"tv", "a TV"},
             {"gamecontroller.fill", "a game controller"},
             {"camera.fill", "a camera"},
             {"cpu", "a processor"},
             {"memorychip", "a memory chip"},
             {"battery.100", "a full battery"},
             {"power", "the power sign"},
         }},
        {"Media",
         {
             {"play.fill", "the play sign"},
             {"pause.fill", "the pause sign"},
             {"stop.fill", "the stop sign"},
             {"playpause", "the play and pause sign"},
             {"backward", "the rewind sign"},
             {"forward", "the fast forward sign"},
             {"shuffle", "the shuffle sign"},
             {"repeat", "the repeat sign"},
             {"speaker.wave.2.fill", "a speaker"},
             {"speaker.slash", "a muted speaker"},
             {"music.note", "a music note"},
             {"music.note.list", "a playlist"},
             {"music.mic", "a singing microphone"},
             {"mic.fill", "a microphone"},
             {"waveform", "a waveform"},
             {"film", "a film strip"},
             {"photo.fill", "a photo"},
             {"photo.on.rectangle", "photos"},
             {"camera.viewfinder", "a viewfinder"},
             {"pianokeys", "piano keys"},
             {"guitars", "guitars"},
             {"metronome", "a metronome"},
         }},
        {"Places and travel",
         {
             {"house.fill", "a house"},
             {"building.2", "buildings"},
             {"building.columns", "a building with columns"},
             {"map.fill", "a map"},
             {"mappin.and.ellipse", "a map pin"},
             {"location.fill", "the location arrow"},
             {"airplane", "an airplane"},
             {"car.fill", "a car"},
             {"bus", "a bus"},
             {"tram", "a tram"},
             {"bicycle", "a bicycle"},
             {"figure.walk", "a person walking"},
         }},
        {"Nature and food",
         {
             {"sun.max.fill", "a sun"},
             {"moon.fill", "a moon"},
             {"cloud.fill", "a cloud"},
             {"cloud.rain", "a rain cloud"},
             {"snowflake", "a snowflake"},
             {"bolt.fill", "a lightning bolt"},
             {"flame.fill", "a flame"},
             {"drop", "a drop"},
             {"leaf.fill", "a leaf"},
             {"tortoise", "a tortoise"},
             {"hare", "a hare"},
             {"pawprint", "a paw print"},
             {"lightbulb.fill", "a light bulb"},
             {"cup.and.saucer", "a cup and saucer"},
             {"fork.knife", "a fork and knife"},
         }},
        {"Health",
         {
             {"heart.fill", "a heart"},
             {"cross.case", "a first aid kit"},
             {"pills", "pills"},
             {"bandage", "a bandage"},
             {"brain.head.profile", "a head with a brain"},
             {"eye.fill", "an eye"},
             {"eye.slash", "a crossed out eye"},
         }},
        {"Marks",
         {
             {"star.fill", "a star"},
             {"flag.fill", "a flag"},
             {"pin.fill", "a pin"},
             {"bookmark.fill", "a bookmark"},
             {"tag.fill", "a tag"},
             {"checkmark", "a check mark"},
             {"checkmark.circle.fill", "a check mark in a circle"},
             {"xmark", "an X"},
             {"xmark.circle", "an X in a circle"},
             {"plus", "a plus sign"},
             {"plus.circle", "a plus sign in a circle"},
             {"minus", "a minus sign"},
             {"minus.circle", "a minus sign in a circle"},
             {"exclamationmark.triangle", "a warning sign"},
             {"questionmark.circle", "a question mark in a circle"},
             {"info.circle", "an info sign"},
             {"crown.fill", "a crown"},
             {"rosette", "a rosette"},
             {"lock.fill", "a closed lock"},
             {"lock.open", "an open lock"},
             {"key.fill", "a key"},
             {"shield.fill", "a shield"},
             {"checkmark.shield", "a shield with a check mark"},
             {"touchid", "a fingerprint"},
             {"faceid", "a face scan sign"},
         }},
        {"Arrows",
         {
             {"arrow.up", "an up arrow"},
             {"arrow.down", "a down arrow"},
             {"arrow.left", "a left arrow"},
             {"arrow.right", "a right arrow"},
             {"arrow.up.right", "an arrow up and right"},
             {"arrow.clockwise", "a clockwise arrow"},
             {"arrow.counterclockwise", "a counterclockwise arrow"},
             {"arrow.uturn.backward", "a U-turn arrow"},
             {"arrow.triangle.2.circlepath", "two arrows in a circle"},
             {"arrow.up.arrow.down", "up and down arrows"},
             {"arrow.left.arrow.right", "left and right arrows"},
             {"arrow.up.circle", "an up arrow in a circle"},
             {"arrow.down.circle", "a down arrow in a circle"},
             {"return", "the Return sign"},
             {"delete.left", "the Backspace sign"},
         }},
        {"Keys and windows",
         {
             {"command", "the Command sign"},
             {"option", "the Option sign"},
             {"shift", "the Shift sign"},
             {"control", "the Control sign"},
             {"escape", "the Escape sign"},
             {"capslock", "the Caps Lock sign"},
             {"cursorarrow", "the pointer"},
             {"cursorarrow.click", "a clicking pointer"},
             {"hand.point.up.left", "a pointing hand"},
             {"macwindow", "a window"},
             {"sidebar.left", "a sidebar"},
             {"menubar.rectangle", "the menu bar"},
             {"dock.rectangle", "the panel"},
             {"rectangle.on.rectangle", "two windows"},
             {"square.grid.2x2", "a grid"},
             {"square.split.2x1", "a split window"},
             {"app.badge", "an app with a badge"},
             {"terminal", "a terminal"},
             {"chevron.left.forwardslash.chevron.right", "code brackets"},
             {"curlybraces", "curly braces"},
         }},
        {"Shapes and signs",
         {
             {"circle.fill", "a circle"},
             {"square.fill", "a square"},
             {"triangle", "a triangle"},
             {"diamond", "a diamond"},
             {"hexagon", "a hexagon"},
             {"seal", "a seal"},
             {"cube.fill", "a cube"},
             {"shippingbox", "a box"},
             {"puzzlepiece.fill", "a puzzle piece"},
             {"theatermasks", "theater masks"},
             {"ticket", "a ticket"},
             {"die.face.5", "a die"},
             {"suit.heart", "a heart suit"},
             {"suit.spade", "a spade"},
             {"number", "a number sign"},
             {"function", "a function sign"},
             {"sum", "a sum sign"},
             {"percent", "a percent sign"},
             {"x.squareroot", "a square root"},
             {"divide", "a divide sign"},
             {"equal", "an equals sign"},
             {"infinity", "an infinity sign"},
             {"atom", "an atom"},
             {"qrcode", "a QR code"},
             {"barcode", "a barcode"},
         }},
    };
    return table;
}

}  // namespace

namespace SymbolCatalog {

const std::vector<Group>& groups() {
    static const std::vector<Group> groups = [] {
        std::vector<Group> made;
        for (const GroupTable& table : catalogue()) {
            Group group{std::string(table.title), {}};
            for (const Entry& entry : table.entries)
                group.names.emplace_back(entry.name);
            made.push_back(std::move(group));
        }
        return made;
    }();
    return groups;
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Group& group : groups())
            all.insert(all.end(), group.names.begin(), group.names.end());
        return all;
    }();
    return names;
}

std::vector<Group> drawable(const std::function<bool(const std::string&)>& loads) {
    std::vector<Group> kept;
    for (const Group& group : groups()) {
        Group filtered{group.title, {}};
        for (const std::string& name : group.names)
            if (loads(name))
                filtered.names.push_back(name);
        if (!filtered.names.empty())
            kept.push_back(std::move(filtered));
    }
    return kept;
}

std::string readable(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), '.', ' ');
    return text;
}

std::vector<std::string> matching(std::string_view query) {
    std::vector<std::string> words;
    std::string word;
    for (char c : unicode::searchFolded(query)) {
        if (c == ' ' || c == '.') {
            if (!word.empty())
                words.push_back(std::exchange(word, {}));
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    if (words.empty())
        return names();
    std::vector<std::string> found;
    for (const Group& group : groups()) {
        const std::string title = unicode::searchFolded(group.title);
        for (const std::string& name : group.names) {
            const std::string text = unicode::searchFolded(readable(name)) + " " + title;
            if (std::all_of(words.begin(), words.end(),
                            [&](const std::string& w) { return text.find(w) != std::string::npos; }))
                found.push_back(name);
        }
    }
    return found;
}

}  // namespace SymbolCatalog

namespace SymbolWords {

const std::vector<std::pair<std::string, std::string>>& table() {
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        std::vector<std::pair<std::string, std::string>> made;
        for (const GroupTable& group : catalogue())
            for (const Entry& entry : group.entries)
                made.emplace_back(entry.name, entry.phrase);
        made.emplace_back("character.cursor.ibeam", "the text cursor");
        made.emplace_back("questionmark.app.dashed", "a question mark");
        made.emplace_back("lock", "a lock");
        return made;
    }();
    return table;
}

std::string phrase(std::string_view name) {
    static const std::map<std::string, std::string, std::less<>> byName(table().begin(), table().end());
    if (auto found = byName.find(name); found != byName.end())
        return found->second;
    return std::string(unknown);
}

std::string label(std::string_view name) {
    std::string text = phrase(name);
    for (std::string_view prefix : {"a ", "an ", "the "}) {
        if (text.starts_with(prefix)) {
            text.erase(0, prefix.size());
            break;
        }
    }
    if (text.empty())
        return text;
    // Only the first character; "iPhone" becomes "IPhone".
    const std::vector<std::string> characters = unicode::graphemeClusters(text);
    return unicode::uppercased(characters.front()) + text.substr(characters.front().size());
}

std::string keyName(std::string_view name) {
    if (name == "lock")
        return "Lock";
    return label(name);
}

}  // namespace SymbolWords
}  // namespace orvanta
