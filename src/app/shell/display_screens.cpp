#include "app/shell/display_screens.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace orvanta::DisplayScreens {

std::optional<Name> parse(const QString& display) {
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon);
    bool numbered = false;
    display.mid(colon + 1, dot < 0 ? -1 : dot - colon - 1).toInt(&numbered);
    if (!numbered)
        return std::nullopt;
    Name name{display.left(dot < 0 ? display.size() : dot), 0};
    if (dot >= 0) {
        bool ok = false;
        name.screen = display.mid(dot + 1).toInt(&ok);
        if (!ok || name.screen < 0)
            return std::nullopt;
    }
    return name;
}

QScreen* screenOf(const QString& display, const QString& own) {
    const std::optional<Name> wanted = parse(display);
    const std::optional<Name> ours = parse(own);
    if (!wanted || !ours || wanted->server != ours->server)
        return nullptr;
    if (wanted->screen == ours->screen)
        return QGuiApplication::primaryScreen();
    // The toolkit keeps one group of sibling screens for each X screen, its own first and the others in
    // the order of their numbers.
    std::vector<QList<QScreen*>> groups;
    for (QScreen* screen : QGuiApplication::screens())
        if (std::ranges::none_of(groups,
                                 [&](const QList<QScreen*>& group) { return group.contains(screen); }))
            groups.push_back(screen->virtualSiblings().isEmpty() ? QList<QScreen*>{screen}
                                                                 : screen->virtualSiblings());
    const auto mine = std::ranges::find_if(groups, [](const QList<QScreen*>& group) {
        return group.contains(QGuiApplication::primaryScreen());
    });
    if (mine == groups.end())
        return nullptr;
    std::rotate(groups.begin(), mine, mine + 1);
    // Without its own one, the groups count the X screens upwards.
    const int index = wanted->screen < ours->screen ? wanted->screen + 1 : wanted->screen;
    if (index >= int(groups.size()) || groups[std::size_t(index)].isEmpty())
        return nullptr;
    return groups[std::size_t(index)].front();
}

bool elsewhere(const QScreen* screen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return screen != nullptr && primary != nullptr && screen != primary &&
           !primary->virtualSiblings().contains(const_cast<QScreen*>(screen));
}

}  // namespace orvanta::DisplayScreens
