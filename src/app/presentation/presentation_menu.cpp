#include "app/presentation/presentation_menu.h"

#include <QString>
#include <unordered_map>

#include "app/presentation/presentation_copy.h"
#include "core/combos/key_glyph.h"

namespace orvanta {

namespace {

namespace Copy = PresentationCopy::Menu;

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// Keys whose key equivalent is fixed, with the character a menu shows for them.
const std::unordered_map<KeyID, std::pair<int, std::string>>& fixedKeys() {
    static const std::unordered_map<KeyID, std::pair<int, std::string>> table{
        {KeyID::space, {Qt::Key_Space, " "}},
        {KeyID::enter, {Qt::Key_Return, "\r"}},
        {KeyID::numpadEnter, {Qt::Key_Enter, "\x03"}},
        {KeyID::tab, {Qt::Key_Tab, "\t"}},
        {KeyID::escape, {Qt::Key_Escape, "\x1b"}},
        {KeyID::backspace, {Qt::Key_Backspace, "\b"}},
        {KeyID::forwardDelete, {Qt::Key_Delete, "\u2326"}},
        {KeyID::arrowLeft, {Qt::Key_Left, "\u2190"}},
        {KeyID::arrowRight, {Qt::Key_Right, "\u2192"}},
        {KeyID::arrowUp, {Qt::Key_Up, "\u2191"}},
        {KeyID::arrowDown, {Qt::Key_Down, "\u2193"}},
        {KeyID::home, {Qt::Key_Home, "\u2196"}},
        {KeyID::end, {Qt::Key_End, "\u2198"}},
        {KeyID::pageUp, {Qt::Key_PageUp, "\u21de"}},
        {KeyID::pageDown, {Qt::Key_PageDown, "\u21df"}},
        {KeyID::help, {Qt::Key_Help, "?\u20dd"}},
    };
    return table;
}

Qt::KeyboardModifiers modifierMask(KeyModifiers modifiers) {
    Qt::KeyboardModifiers mask;
    // Control is Ctrl, option is Alt and command is Super, as everywhere in the program; fn adds nothing.
    if (modifiers.contains(KeyModifiers::control))
        mask |= Qt::ControlModifier;
    if (modifiers.contains(KeyModifiers::option))
        mask |= Qt::AltModifier;
    if (modifiers.contains(KeyModifiers::shift))
        mask |= Qt::ShiftModifier;
    if (modifiers.contains(KeyModifiers::command))
        mask |= Qt::MetaModifier;
    return mask;
}

std::optional<std::string> character(const Combo& combo, const LegendSet& legends) {
    if (combo.modifiers.contains(KeyModifiers::command)) {
        if (auto found = legends.command.find(combo.key); found != legends.command.end())
            return QString::fromStdString(found->second).toLower().toStdString();
    }
    if (auto found = legends.legends.find(combo.key); found != legends.legends.end()) {
        const QString base = QString::fromStdString(found->second.base);
        if (base.size() == 1 || (base.size() == 2 && base.at(0).isHighSurrogate()))
            return found->second.base;
    }
    if (auto code = macKeyCode(combo.key))
        return KeyGlyph::typedCharacter(*code);
    return std::nullopt;
}

}  // namespace

PresentationMenu::PresentationMenu(PrivacyController& privacy,
                                   std::function<std::optional<Combo>()> pauseShortcut,
                                   std::function<LegendSet()> legends, SpotlightController* spotlight,
                                   std::function<std::optional<Combo>()> spotlightShortcut)
    : privacy_(privacy),
      pauseShortcut_(std::move(pauseShortcut)),
      legends_(std::move(legends)),
      spotlight_(spotlight),
      spotlightShortcut_(std::move(spotlightShortcut)),
      pauseItem_(std::make_unique<QAction>(text(Copy::pause))),
      spotlightItem_(std::make_unique<QAction>(text(Copy::spotlight))) {
    spotlightItem_->setCheckable(true);
    QObject::connect(pauseItem_.get(), &QAction::triggered, [this] { togglePause(); });
    QObject::connect(spotlightItem_.get(), &QAction::triggered, [this] { toggleSpotlight(); });
    refresh();
}

PresentationMenu::~PresentationMenu() = default;

std::vector<QAction*> PresentationMenu::spotlightItems() const {
    if (spotlight_ == nullptr)
        return {};
    return {spotlightItem_.get()};
}

void PresentationMenu::refresh() {
    const bool paused = privacy_.isPaused();
    pauseItem_->setText(text(paused ? Copy::resume : Copy::pause));
    pauseItem_->setToolTip(text(paused ? Copy::resumeTip : Copy::pauseTip));
    spotlightItem_->setToolTip(text(Copy::spotlightTip));
    setKeyEquivalent(*pauseItem_, pauseShortcut_ ? pauseShortcut_() : std::nullopt);
    spotlightItem_->setChecked(spotlight_ != nullptr && spotlight_->isOn());
    setKeyEquivalent(*spotlightItem_, spotlightShortcut_ ? spotlightShortcut_() : std::nullopt);
    pauseItem_->setEnabled(true);
    spotlightItem_->setEnabled(true);
}

void PresentationMenu::setKeyEquivalent(QAction& item, const std::optional<Combo>& combo) {
    std::optional<MenuKeyEquivalent> equivalent;
    if (combo)
        equivalent = keyEquivalent(*combo, legends_ ? legends_() : LegendSet{});
    // The hot key is global; the menu only shows it.
    item.setShortcutContext(Qt::WidgetShortcut);
    item.setShortcut(equivalent ? equivalent->sequence() : QKeySequence());
}

void PresentationMenu::togglePause() {
    privacy_.togglePause();
    refresh();
}

void PresentationMenu::toggleSpotlight() {
    if (spotlight_ != nullptr)
        spotlight_->toggleFromMenu();
    refresh();
}

std::optional<MenuKeyEquivalent> PresentationMenu::keyEquivalent(const Combo& combo,
                                                                 const LegendSet& legends) {
    const Qt::KeyboardModifiers mask = modifierMask(combo.modifiers);
    if (auto found = fixedKeys().find(combo.key); found != fixedKeys().end())
        return MenuKeyEquivalent{found->second.second, found->second.first, mask};
    const auto functionKeys = Combo::functionKeys();
    for (std::size_t n = 0; n < functionKeys.size(); ++n) {
        if (functionKeys[n] == combo.key)
            return MenuKeyEquivalent{"F" + std::to_string(n + 1), Qt::Key_F1 + int(n), mask};
    }
    const KeyKind keyKind = kind(combo.key);
    if (keyKind != KeyKind::character && keyKind != KeyKind::numpad)
        return std::nullopt;
    const auto typed = character(combo, legends);
    if (!typed || typed->empty())
        return std::nullopt;
    const QString shown = QString::fromStdString(*typed);
    const int key = int(shown.toUpper().toUcs4().value(0));
    return MenuKeyEquivalent{*typed, key, mask};
}

}  // namespace orvanta
