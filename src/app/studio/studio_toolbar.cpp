#include "app/studio/studio_toolbar.h"

#include <QButtonGroup>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "app/studio/studio_colours.h"
#include "app/studio/studio_copy.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_widgets.h"

namespace orvanta {

namespace {

QString toolbarColour(const ThemeColor& colour) {
    return StudioColours::qColor(colour).name(QColor::HexArgb);
}

StudioCopy::Words plainWords(StudioControl::Plain control) {
    return StudioCopy::words(StudioControl{control});
}

}  // namespace

// ---- Name ----

StudioNameView::StudioNameView(std::function<void(const std::string&)> onCommit, QWidget* parent)
    : QWidget(parent),
      onCommit_(std::move(onCommit)),
      field_(new QLineEdit(this)),
      status_(new ElidedLabel(Qt::ElideRight, this)),
      statusIcon_(new QLabel(this)) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    field_->setFrame(false);
    field_->setFont(StudioWidgets::font(14, QFont::DemiBold));
    field_->setFixedWidth(fieldWidth);
    field_->setPlaceholderText(StudioWidgets::text(StudioCopy::untitled));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                              .arg(toolbarColour(StudioColours::ink)));
    StudioWidgets::setWords(*field_, plainWords(StudioControl::Plain::name), false);
    field_->installEventFilter(this);
    field_->setAttribute(Qt::WA_Hover);
    status_->setFont(StudioWidgets::font(11.5));
    // A warning too long for the room beside the name takes two smaller lines.
    status_->setTwoLinesIn(StudioWidgets::font(9.5));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 0, 0);
    row->setSpacing(11);
    row->addWidget(field_, 0, Qt::AlignVCenter);
    row->addWidget(statusIcon_, 0, Qt::AlignVCenter);
    row->addWidget(status_, 1, Qt::AlignVCenter);
    statusIcon_->setPixmap(StudioWidgets::symbol("exclamationmark.circle", 11,
                                                 StudioColours::qColor(StudioColours::ink),
                                                 SymbolWeight::regular, this));
    statusIcon_->hide();
    // Room for a status of two lines within the toolbar.
    setFixedHeight(viewHeight);

    connect(field_, &QLineEdit::textEdited, this, [this] { showName(); });
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        if (cancelling_ || !editing_)
            return;
        const std::string typed = field_->text().toStdString();
        setEditing(false);
        onCommit_(typed);
    });
}

QSize StudioNameView::sizeHint() const {
    return {15 + field_->width() + 11 + 200, viewHeight};
}

QSize StudioNameView::minimumSizeHint() const {
    return {15 + field_->width(), viewHeight};
}

void StudioNameView::show(const std::string& name, const std::string& status,
                          const std::vector<std::string>& warnings) {
    shownName_ = name;
    if (!editing_)
        showName();
    status_->setFullText(QString::fromStdString(status));
    if (warnings.empty()) {
        status_->setInk(StudioColours::qColor(StudioColours::sub));
        status_->setOwnToolTip({});
        status_->setAccessibleName({});
        statusIcon_->hide();
        return;
    }
    // The warning mark leads the line; the tooltip lists every warning.
    statusIcon_->show();
    status_->setInk(StudioColours::qColor(StudioColours::ink));
    QStringList all;
    for (const auto& warning : warnings)
        all << QString::fromStdString(warning);
    status_->setOwnToolTip(all.join('\n'));
    status_->setAccessibleName(QString::fromStdString(StudioCopy::statusWarningSpoken(status)));
}

void StudioNameView::showName() {
    const QString whole = QString::fromStdString(shownName_);
    // As wide as the name (or the text being typed), within bounds; a longer name is cut in the middle.
    const int wanted = field_->fontMetrics().horizontalAdvance(editing_ ? field_->text() : whole) + 8;
    const int width = std::clamp(wanted, fieldWidth, maximumFieldWidth);
    if (width != field_->width()) {
        field_->setFixedWidth(width);
        updateGeometry();
        update();
    }
    if (editing_) {
        field_->setToolTip({});
        return;
    }
    const QString shown = field_->fontMetrics().elidedText(whole, Qt::ElideMiddle, field_->width() - 6);
    if (field_->text() != shown) {
        field_->setText(shown);
        // A long name shows from its start, not scrolled to the caret at its end.
        field_->setCursorPosition(0);
    }
    field_->setToolTip(shown != whole ? whole : QString());
}

void StudioNameView::takeTypedName() {
    if (field_->hasFocus())
        field_->clearFocus();
}

QRectF StudioNameView::highlightArea() const {
    const double fieldHeight = field_->sizeHint().height();
    return {8, (height() - fieldHeight) / 2 - 5, field_->width() + 14.0, fieldHeight + 10};
}

void StudioNameView::setEditing(bool editing) {
    if (editing_ == editing)
        return;
    editing_ = editing;
    // An edit starts from the whole name, not from what was cut to fit.
    if (editing && field_->text().contains(QChar(0x2026)))
        field_->setText(QString::fromStdString(shownName_));
    showName();
    followPointer();
    update();
}

void StudioNameView::followPointer() {
    const bool over = isVisible() && pointer_ && highlightArea().contains(*pointer_);
    if (over != hovering_) {
        hovering_ = over;
        update();
    }
}

void StudioNameView::paintEvent(QPaintEvent*) {
    if (!isHighlighted())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath area;
    area.addRoundedRect(highlightArea(), 6, 6);
    painter.fillPath(area, StudioColours::qColor(StudioColours::raise));
}

void StudioNameView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    pointer_ = event->position();
    followPointer();
}

void StudioNameView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    pointer_.reset();
    if (hovering_) {
        hovering_ = false;
        update();
    }
}

void StudioNameView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    pointer_ = event->position();
    followPointer();
}

void StudioNameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showName();
}

bool StudioNameView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn) {
            setEditing(true);
        } else if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave ||
                   event->type() == QEvent::HoverMove) {
            pointer_ = QPointF(field_->mapTo(this, static_cast<QHoverEvent*>(event)->position().toPoint()));
            followPointer();
        } else if (event->type() == QEvent::Leave) {
            followPointer();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The focus leaving ends the edit, which commits.
                field_->clearFocus();
                if (editing_) {
                    const std::string typed = field_->text().toStdString();
                    setEditing(false);
                    onCommit_(typed);
                }
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                cancelling_ = true;
                field_->setText(QString::fromStdString(shownName_));
                field_->clearFocus();
                cancelling_ = false;
                setEditing(false);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Toolbar ----

StudioToolbar::StudioToolbar(StudioModel& model, QWidget* parent)
    : QWidget(parent), model_(model), previewGroup_(new QButtonGroup(this)) {
    setFixedHeight(height);
    setAutoFillBackground(false);
    nameView_ = new StudioNameView(
        [this](const std::string& text) {
            // A commit can come from a focus change while the window closes; the model is alive as long
            // as the toolbar is.
            model_.rename(text);
        },
        this);

    auto* segments = new QWidget(this);
    segments_ = segments;
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    const QString segmentStyle =
        QStringLiteral(
            "QToolButton { color: %1; background: %2; border: 1px solid %3; padding: 3px 12px; }"
            "QToolButton:checked { color: %4; background: %5; }")
            .arg(toolbarColour(StudioColours::sub), toolbarColour(StudioColours::raise),
                 toolbarColour(StudioColours::line), toolbarColour(StudioColours::ink),
                 toolbarColour(StudioColours::highlight));
    const auto previewWords = plainWords(StudioControl::Plain::preview);
    int index = 0;
    for (const StudioPreview preview : allStudioPreviews()) {
        auto* button = new QToolButton(segments);
        button->setText(QString::fromStdString(StudioCopy::previewTitle(preview)));
        button->setCheckable(true);
        button->setFont(StudioWidgets::font(12, QFont::Medium));
        button->setStyleSheet(segmentStyle);
        button->setAccessibleName(QString::fromStdString(previewWords.label) + QStringLiteral(": ") +
                                  button->text());
        button->setAccessibleDescription(QString::fromStdString(previewWords.hint));
        previewGroup_->addButton(button, index++);
        segmentRow->addWidget(button);
        previews_.push_back(button);
    }
    previewGroup_->setExclusive(true);
    connect(previewGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        const auto all = allStudioPreviews();
        if (id >= 0 && id < static_cast<int>(all.size()))
            model_.setPreview(all[static_cast<std::size_t>(id)]);
    });

    undo_ = iconButton("arrow.uturn.backward", plainWords(StudioControl::Plain::undo));
    redo_ = iconButton("arrow.uturn.forward", plainWords(StudioControl::Plain::redo));
    surprise_ = iconButton("dice", plainWords(StudioControl::Plain::surprise));
    export_ = iconButton("square.and.arrow.up", plainWords(StudioControl::Plain::exportTheme));
    connect(undo_, &QToolButton::clicked, this, [this] { model_.undo(); });
    connect(redo_, &QToolButton::clicked, this, [this] { model_.redo(); });
    connect(surprise_, &QToolButton::clicked, this, [this] { model_.surprise(); });
    connect(export_, &QToolButton::clicked, this, [this] { model_.exportTheme(); });

    use_ = new QPushButton(StudioWidgets::text(StudioCopy::useTheme), this);
    use_->setFont(StudioWidgets::font(12.5, QFont::DemiBold));
    StudioWidgets::setWords(*use_, plainWords(StudioControl::Plain::useTheme), false);
    const QColor accent = StudioColours::accent();
    use_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border-radius: 6px;"
                       " padding: 4px 12px; }"
                       "QPushButton:disabled { color: %2; background: %3; }")
            .arg(accent.name(), toolbarColour(StudioColours::sub), toolbarColour(StudioColours::raise)));
    connect(use_, &QPushButton::clicked, this, [this] { model_.useTheme(); });

    // The use button keeps the width of its wider title.
    int useWidth = 0;
    for (const std::string_view title : {StudioCopy::useTheme, StudioCopy::inUse}) {
        use_->setText(StudioWidgets::text(title));
        useWidth = std::max(useWidth, use_->sizeHint().width());
    }
    use_->setFixedWidth(useWidth);

    // Two sides of equal width round the preview choice hold it in the middle of the strip: neither the
    // name's status nor the use button's title moves it.
    auto* left = new QWidget(this);
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 12, 0);
    leftRow->setSpacing(0);
    leftRow->addWidget(nameView_, 1, Qt::AlignVCenter);
    auto* right = new QWidget(this);
    right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(12, 0, 12, 0);
    rightRow->setSpacing(4);
    rightRow->addStretch(1);
    for (QWidget* button : std::initializer_list<QWidget*>{undo_, redo_, surprise_, export_})
        rightRow->addWidget(button, 0, Qt::AlignVCenter);
    rightRow->addSpacing(4);
    rightRow->addWidget(use_, 0, Qt::AlignVCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(left, 1);
    row->addWidget(segments, 0, Qt::AlignVCenter);
    row->addWidget(right, 1);
    refresh();
}

QToolButton* StudioToolbar::iconButton(const char* symbol, const StudioCopy::Words& words) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFixedSize(32, 28);
    button->setIcon(StudioWidgets::symbol(symbol, 14, StudioColours::qColor(StudioColours::ink),
                                          SymbolWeight::regular, this));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; }"
                                         "QToolButton:hover { background: %1; }")
                              .arg(toolbarColour(StudioColours::raise)));
    StudioWidgets::setWords(*button, words, true);
    return button;
}

void StudioToolbar::refresh() {
    const auto& warnings = model_.warnings();
    std::vector<std::string> texts;
    for (const auto& warning : warnings)
        texts.push_back(warning.text);
    const std::string status =
        warnings.empty()
            ? model_.draft().status()
            : StudioCopy::statusWarning(warnings.front().text, static_cast<long long>(texts.size()) - 1);
    nameView_->show(model_.draft().name, status, texts);

    const auto all = allStudioPreviews();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == model_.preview() && !previews_[i]->isChecked())
            previews_[i]->setChecked(true);
    undo_->setEnabled(model_.canUndo());
    redo_->setEnabled(model_.canRedo());
    const bool inUse = model_.isInUse();
    use_->setText(StudioWidgets::text(inUse ? StudioCopy::inUse : StudioCopy::useTheme));
    use_->setEnabled(!inUse);
}

void StudioToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioColours::qColor(StudioColours::panel));
    painter.fillRect(QRectF(0, height - 1, width(), 1), StudioColours::qColor(StudioColours::line));
}

}  // namespace orvanta
