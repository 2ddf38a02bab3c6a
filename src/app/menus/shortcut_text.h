#pragma once
#include <QTranslator>

namespace orvanta {

// Qt writes the Super modifier of a key sequence as "Meta"; Linux desktops and PC keyboards call it
// Super. Installed on the application, this makes every shortcut a menu shows read "Super+…".
class ShortcutText final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

    // Installs one for the running application; later calls do nothing.
    static void install();
};

}  // namespace orvanta
