#include "app/studio/studio_root_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/shell/info_icon.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_stage_view.h"

namespace orvanta {
namespace {

void paintWith(QWidget& widget, const ThemeColor& text) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, StudioColours::qColor(text));
    palette.setColor(QPalette::ButtonText, StudioColours::qColor(text));
    widget.setPalette(palette);
}

// The strip behind the toolbar, with a hairline along its bottom edge.
class StudioTitleStrip final : public QWidget {
public:
    explicit StudioTitleStrip(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), StudioColours::qColor(StudioColours::panel));
        painter.fillRect(QRect(0, height() - 1, width(), 1), StudioColours::qColor(StudioColours::line));
    }
};

}  // namespace

StudioNoticeLine::StudioNoticeLine(const StudioFileNotice& notice, std::function<void()> reveal,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent), notice_(notice) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 14, 8);
    row->setSpacing(8);
    row->addWidget(InfoIcon::label(16, this), 0, Qt::AlignVCenter);
    auto* text = new QLabel(QString::fromStdString(notice.text), this);
    QFont textFont;
    textFont.setPointSizeF(12);
    text->setFont(textFont);
    text->setWordWrap(true);
    text->setMaximumHeight(QFontMetrics(textFont).lineSpacing() * 3 + 2);
    paintWith(*text, StudioColours::ink);
    row->addWidget(text, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    if (notice.reveal) {
        // The file manager is this desktop's counterpart of the place the sentence names.
        auto* show = new QPushButton(QStringLiteral("Show in File Manager"), this);
        show->setAccessibleDescription(
            QStringLiteral("Shows the file or folder this message is about in the file manager."));
        connect(show, &QPushButton::clicked, this, [reveal] {
            if (reveal)
                reveal();
        });
        row->addWidget(show, 0, Qt::AlignVCenter);
    }
    if (notice.closable) {
        auto* closeButton = new QToolButton(this);
        closeButton->setText(QStringLiteral("\u2715"));
        closeButton->setAutoRaise(true);
        closeButton->setFixedSize(18, 18);
        closeButton->setToolTip(QStringLiteral("Close"));
        closeButton->setAccessibleName(QStringLiteral("Close"));
        closeButton->setAccessibleDescription(
            QStringLiteral("Hides this message. It comes back only when there is something new to tell."));
        paintWith(*closeButton, StudioColours::sub);
        connect(closeButton, &QToolButton::clicked, this, [close] {
            if (close)
                close();
        });
        row->addWidget(closeButton, 0, Qt::AlignVCenter);
    }
}

void StudioNoticeLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioColours::qColor(StudioColours::raise));
    painter.fillRect(QRect(0, height() - 1, width(), 1), StudioColours::qColor(StudioColours::line));
}

StudioRootView::StudioRootView(StudioModel& model, StudioStageView& stage, QWidget* toolbar, QWidget* library,
                               QWidget* tray, QWidget* parent)
    : QWidget(parent), model_(model), strip_(new StudioTitleStrip(this)), notices_(new QVBoxLayout()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    strip_->setFixedHeight(stripHeight);
    auto* stripRow = new QHBoxLayout(strip_);
    stripRow->setContentsMargins(0, 0, 0, 1);
    stripRow->setSpacing(0);
    if (toolbar)
        stripRow->addWidget(toolbar);
    column->addWidget(strip_);

    notices_->setContentsMargins(0, 0, 0, 0);
    notices_->setSpacing(0);
    column->addLayout(notices_);

    auto* working = new QHBoxLayout();
    working->setContentsMargins(0, 0, 0, 0);
    working->setSpacing(0);
    if (library)
        working->addWidget(library);
    auto* right = new QVBoxLayout();
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(&stage, 1);
    if (tray) {
        tray->setFixedHeight(trayHeight);
        right->addWidget(tray);
    }
    working->addLayout(right, 1);
    column->addLayout(working, 1);
    refresh();
}

void StudioRootView::refresh() {
    const std::vector<StudioFileNotice> notices = model_.notices();
    std::vector<std::string> ids;
    for (const StudioFileNotice& notice : notices)
        ids.push_back(notice.id());
    if (ids == shownIDs_)
        return;
    shownIDs_ = ids;
    for (StudioNoticeLine* line : lines_)
        line->deleteLater();
    lines_.clear();
    for (const StudioFileNotice& notice : notices) {
        StudioModel* model = &model_;
        auto* line = new StudioNoticeLine(
            notice,
            [model, notice] {
                if (notice.reveal)
                    model->reveal(notice);
            },
            [model, notice] { model->close(notice); }, this);
        notices_->addWidget(line);
        lines_.push_back(line);
    }
}

void StudioRootView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioColours::qColor(StudioColours::background));
}

}  // namespace orvanta
