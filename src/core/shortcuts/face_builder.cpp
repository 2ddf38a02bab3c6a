#include "core/shortcuts/face_builder.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "core/combos/key_modifiers.h"

namespace orvanta::FaceBuilder {
namespace {

KeySet heldModifiers(const KeySet& held) {
    KeySet result;
    for (KeyID key : held)
        if (kind(key) == KeyKind::modifier && key != KeyID::capsLock)
            result.insert(key);
    return result;
}

std::string concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

}  // namespace

std::string setTitle(KeyModifiers modifiers) {
    std::vector<std::string> names;
    if (modifiers.contains(KeyModifiers::function))
        names.emplace_back(Texts::fn);
    std::ranges::move(modifiers.glyphs(), std::back_inserter(names));
    return joinKeyNames(names);
}

std::optional<FaceLabels> labels(const BoardFace& face, const AppShortcuts& shortcuts, const LayerFace* layer,
                                 const KeySet& held, const CheatsheetSettings& settings,
                                 bool isReadingMenus) {
    FaceLabels result;
    result.face = face;
    result.held = heldModifiers(held);
    result.fill = settings.fill;
    result.sendsShownSet = false;
    const bool noApp = !shortcuts.bundleID();
    const std::string_view app = noApp ? Texts::desktop : std::string_view(shortcuts.appName());

    if (const BoardFace::Cheatsheet* cheatsheet = face.asCheatsheet()) {
        const AppShortcuts::Page& page = shortcuts.sheet(cheatsheet->modifiers);
        const std::string title = setTitle(cheatsheet->modifiers);
        if (!page.empty()) {
            result.tag = concat({app, Texts::separator, title, Texts::shortcuts});
            if (cheatsheet->pinned)
                result.tag += concat({Texts::pinnedDoubleTap, title, Texts::toClose});
        } else if (isReadingMenus) {
            result.tag = concat({Texts::reading, app, Texts::menus});
        } else if (noApp) {
            result.tag = concat({Texts::no, title, Texts::shortcutsOnTheDesktop});
        } else {
            result.tag = concat({Texts::no, title, Texts::shortcutsIn, app, Texts::addSome});
        }
        for (const auto& [key, shortcut] : page)
            result.caps.emplace(key, CapFace::label(shortcut->name));
        return result;
    }
    if (face.isToolKeys()) {
        const auto& tools = shortcuts.toolKeys();
        if (!tools.empty())
            result.tag = concat({app, Texts::fnShortcuts});
        else if (isReadingMenus)
            result.tag = concat({Texts::reading, app, Texts::menus});
        else if (noApp)
            result.tag = concat({Texts::no, Texts::fn, Texts::shortcutsOnTheDesktop});
        else
            result.tag = concat({Texts::noFnShortcutsIn, app, Texts::addSome});
        for (const auto& [key, shortcut] : tools) {
            result.caps.emplace(key, CapFace::label(shortcut->name));
            if (shortcut->combo.modifiers.contains(KeyModifiers::function))
                result.fnKeys.insert(key);
        }
        return result;
    }
    if (face.asLayer() != nullptr) {
        if (layer == nullptr)
            return std::nullopt;
        result.tag = layer->name;
        result.caps = layer->caps;
        result.fill = layer->fill.value_or(settings.fill);
        return result;
    }
    return std::nullopt;
}

}  // namespace orvanta::FaceBuilder
