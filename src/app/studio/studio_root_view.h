#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/studio/studio_model.h"

class QVBoxLayout;

namespace orvanta {

class StudioStageView;

// One theme-file notice of the Studio: an icon, the sentence, and the reveal and close buttons the notice
// allows.
class StudioNoticeLine final : public QWidget {
    Q_OBJECT
public:
    StudioNoticeLine(const StudioFileNotice& notice, std::function<void()> reveal,
                     std::function<void()> close, QWidget* parent = nullptr);
    const StudioFileNotice& notice() const { return notice_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioFileNotice notice_;
};

// Everything the Studio window shows, top to bottom: a strip under the window manager's title bar that
// holds the toolbar, one line per file notice, and the working area: the library column on the left, the
// stage over the tray on the right. The stage view stays the same object for the window's life.
class StudioRootView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 52;
    static constexpr int trayHeight = 250;

    StudioRootView(StudioModel& model, StudioStageView& stage, QWidget* toolbar, QWidget* library,
                   QWidget* tray, QWidget* parent = nullptr);

    // Reads the model again: the notice lines follow its notices.
    void refresh();
    const std::vector<StudioNoticeLine*>& noticeLines() const { return lines_; }
    QWidget& strip() { return *strip_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioModel& model_;
    QWidget* strip_;
    QVBoxLayout* notices_;
    std::vector<StudioNoticeLine*> lines_;
    std::vector<std::string> shownIDs_;
};

}  // namespace orvanta
