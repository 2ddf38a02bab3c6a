#include "app/presentation/menu_key_equivalent.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/combos/key_glyph.h"

namespace orvanta {

namespace {

const std::unordered_map<KeyID, Qt::Key>& fixedKeys() {
    static const std::unordered_map<KeyID, Qt::Key> table{
        {KeyID::space, Qt::Key_Space},
        {KeyID::enter, Qt::Key_Return},
        {KeyID::numpadEnter, Qt::Key_Enter},
        {KeyID::tab, Qt::Key_Tab},
        {KeyID::escape, Qt::Key_Escape},
        {KeyID::backspace, Qt::Key_Backspace},
        {KeyID::forwardDelete, Qt::Key_Delete},
        {KeyID::arrowLeft, Qt::Key_Left},
        {KeyID::arrowRight, Qt::Key_Right},
        {KeyID::arrowUp, Qt::Key_Up},
        {KeyID::arrowDown, Qt::Key_Down},
        {KeyID::home, Qt::Key_Home},
        {KeyID::end, Qt::Key_End},
        {KeyID::pageUp, Qt::Key_PageUp},
        {KeyID::pageDown, Qt::Key_PageDown},
        {KeyID::help, Qt::Key_Insert},  // the Insert key of PC keyboards
    };
    return table;
}

// A text of exactly one character, as the key a menu shows: letters in their upper case, as Qt names
// its letter keys.
std::optional<Qt::Key> singleCharacterKey(const std::string& text) {
    const QString string = QString::fromStdString(text);
    const QList<uint> points = string.toUcs4();
    if (points.size() != 1) {
        return std::nullopt;
    }
    return static_cast<Qt::Key>(QChar::toUpper(points.front()));
}

std::optional<Qt::Key> characterKey(const Combo& combo, const LegendSet& legends) {
    if (auto fixed = fixedKeys().find(combo.key); fixed != fixedKeys().end()) {
        return fixed->second;
    }
    const auto functionKeys = Combo::functionKeys();
    for (std::size_t n = 0; n < functionKeys.size(); ++n) {
        if (functionKeys[n] == combo.key) {
            return static_cast<Qt::Key>(Qt::Key_F1 + static_cast<int>(n));
        }
    }
    const KeyKind keyKind = kind(combo.key);
    if (keyKind != KeyKind::character && keyKind != KeyKind::numpad) {
        return std::nullopt;
    }
    if (combo.modifiers.contains(KeyModifiers::command)) {
        if (auto command = legends.command.find(combo.key); command != legends.command.end()) {
            // A menu key is case-blind; upper case is how Qt names it.
            if (auto key = singleCharacterKey(command->second)) {
                return key;
            }
            return std::nullopt;
        }
    }
    if (auto legend = legends.legends.find(combo.key); legend != legends.legends.end()) {
        if (auto key = singleCharacterKey(legend->second.base)) {
            return key;
        }
    }
    if (auto code = macKeyCode(combo.key)) {
        if (auto typed = KeyGlyph::typedCharacter(*code)) {
            return singleCharacterKey(*typed);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QKeyCombination> menuKeyEquivalent(const Combo& combo, const LegendSet& legends) {
    const std::optional<Qt::Key> key = characterKey(combo, legends);
    if (!key) {
        return std::nullopt;
    }
    Qt::KeyboardModifiers modifiers;
    if (combo.modifiers.contains(KeyModifiers::control)) {
        modifiers |= Qt::ControlModifier;
    }
    if (combo.modifiers.contains(KeyModifiers::option)) {
        modifiers |= Qt::AltModifier;
    }
    if (combo.modifiers.contains(KeyModifiers::shift)) {
        modifiers |= Qt::ShiftModifier;
    }
    if (combo.modifiers.contains(KeyModifiers::command)) {
        modifiers |= Qt::MetaModifier;
    }
    return QKeyCombination(modifiers, *key);
}

std::optional<QString> menuShortcutText(const Combo& combo, const LegendSet& legends) {
    const std::optional<QKeyCombination> key = menuKeyEquivalent(combo, legends);
    if (!key) {
        return std::nullopt;
    }
    std::vector<std::string> names = combo.modifiers.glyphs();
    names.push_back(QKeySequence(key->key()).toString(QKeySequence::NativeText).toStdString());
    return QString::fromStdString(joinKeyNames(names));
}

}  // namespace orvanta
