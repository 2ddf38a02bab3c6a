#include "app/menus/shortcut_text.h"

#include <QCoreApplication>
#include <cstring>

namespace orvanta {

QString ShortcutText::translate(const char* context, const char* sourceText, const char*, int) const {
    if (context != nullptr && sourceText != nullptr && std::strcmp(context, "QShortcut") == 0 &&
        std::strcmp(sourceText, "Meta") == 0)
        return QStringLiteral("Super");
    return {};
}

void ShortcutText::install() {
    static ShortcutText* installed = nullptr;
    if (installed != nullptr || QCoreApplication::instance() == nullptr)
        return;
    installed = new ShortcutText(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

}  // namespace orvanta
