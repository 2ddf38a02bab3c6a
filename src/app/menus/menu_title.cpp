#include "app/menus/menu_title.h"

#include <QTextBoundaryFinder>

namespace orvanta {

namespace {

bool isControl(char16_t unit) {
    const QChar character(unit);
    return character.category() == QChar::Other_Control || unit == u'\u2028' || unit == u'\u2029';
}

}  // namespace

QString menuTitle(std::string_view name) {
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < kMenuTitleMaxCharacters && graphemes.toNextBoundary() != -1) {
        end = graphemes.position();
        ++count;
    }
    const bool cut = count == kMenuTitleMaxCharacters && end < text.size();
    text.truncate(end);

    QString title;
    title.reserve(text.size() + 8);
    for (const QChar character : text) {
        if (character == u'&')
            title += u"&&";
        else if (isControl(character.unicode()))
            title += u' ';
        else
            title += character;
    }
    if (cut)
        title += u'…';
    return title;
}

}  // namespace orvanta
