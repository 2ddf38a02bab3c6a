#include "app/welcome/welcome_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/settings/frame/settings_qt.h"
#include "app/welcome/welcome_copy.h"
#include "app/welcome/welcome_tiles.h"
#include "app/welcome/welcome_window_controller.h"
#include "core/log/log.h"
#include "render/board/color_conversion.h"

namespace orvanta {

namespace {

const Logger& welcomeViewLog() {
    static const Logger logger(LogCategory::welcome);
    return logger;
}

// The measures of the regular and the compact layout, in points.
struct WelcomeMeasures {
    int marginSide, marginTop, marginBottom, labelToBody, titleToLine;
    double titleSize;
    bool footnoteText;
    int lookSpacing, columnSpace, accessSpacing, modeSpacing;
    QSizeF tile;
    int columns;

    static const WelcomeMeasures& of(bool compact) {
        static const WelcomeMeasures regular{24, 20, 20, 12, 6, 17, false, 12, 8, 14, 14, {156, 104}, 3};
        // The short window keeps the looks in three columns, smaller, so that every name reads whole.
        static const WelcomeMeasures small{24, 12, 14, 7, 3, 15, true, 7, 6, 9, 7, {117, 78}, 3};
        return compact ? small : regular;
    }
};

constexpr int pickerWidth = 260;

QFont sized(QFont font, double points, QFont::Weight weight) {
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QLabel* wrapping(const QString& text, QWidget* parent, bool secondary, bool footnote) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (footnote)
        label->setFont(sized(label->font(), label->font().pointSizeF() - 1.5, QFont::Normal));
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A green disc with a check mark, beside the access page's granted line.
class CheckMark final : public QWidget {
public:
    explicit CheckMark(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x34, 0xC7, 0x59));
        painter.drawEllipse(QRectF(1, 1, 16, 16));
        QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(QPolygonF({QPointF(5, 9.5), QPointF(8, 12.5), QPointF(13, 6)}));
    }
};

// The area the pages take above the footer. Its children are clipped to it, so a sliding page never
// draws over the footer or the margins; a page keeps its place across a resize and takes the new size.
class WelcomePageArea final : public QWidget {
public:
    explicit WelcomePageArea(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (QWidget* page : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            page->resize(size());
    }
};

}  // namespace

// MARK: a tile

WelcomeTile::WelcomeTile(const Theme& theme, std::optional<QImage> image, QSizeF size, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), image_(std::move(image)), size_(size) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(qt(WelcomeCopy::tileLabel(theme_.name, false)));
}

QSize WelcomeTile::sizeHint() const {
    // Room for the selection ring around the tile.
    return QSizeF(size_.width() + 6, size_.height() + 6).toSize();
}

void WelcomeTile::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    setAccessibleName(qt(WelcomeCopy::tileLabel(theme_.name, selected)));
    update();
}

void WelcomeTile::setImage(const QImage& image) {
    image_ = image;
    update();
}

bool WelcomeTile::hitButton(const QPoint& pos) const {
    return QRectF(3, 3, size_.width(), size_.height()).contains(pos);
}

void WelcomeTile::paintEvent(QPaintEvent*) {
    const bool small = size_.width() < 156;
    const double radius = small ? 6 : 8;
    const QRectF tile(3, 3, size_.width(), size_.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(tile, radius, radius);
    painter.save();
    painter.setClipPath(shape);
    if (image_)
        painter.drawImage(tile, *image_);
    else
        painter.fillRect(tile, ColorConversion::qColor(WelcomeTiles::plateColour(theme_)));
    QFont font = sized(painter.font(), small ? 8 : 10, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ColorConversion::qColor(WelcomeTiles::nameColour(theme_)));
    const double inset = small ? 4 : 7;
    const double bottom = small ? 3 : 6;
    const QFontMetricsF metrics(font);
    const QRectF nameRect(tile.left() + inset, tile.bottom() - bottom - metrics.height(),
                          tile.width() - 2 * inset, metrics.height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom,
                     metrics.elidedText(qt(theme_.name), Qt::ElideRight, nameRect.width()));
    painter.restore();
    painter.setPen(QPen(QColor(128, 128, 128, 64), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    if (selected_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(tile.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRoundedRect(tile.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }
}

// MARK: the pages

class WelcomeView::Page : public QWidget {
public:
    Page(WelcomeModel& model, const WelcomeMeasures& measures, WelcomeModel::Step step, QWidget* parent)
        : QWidget(parent), model_(model), measures_(measures), box_(new QVBoxLayout(this)) {
        box_->setContentsMargins(0, 0, 0, 0);
        box_->setSpacing(measures.labelToBody);
        auto* label =
            new QLabel(qt(WelcomeCopy::stepLabel(static_cast<int>(step), WelcomeCopy::stepCount)), this);
        QFont font = sized(label->font(), 11, QFont::DemiBold);
        font.setStyleHint(QFont::Monospace);
        font.setFamily(QStringLiteral("monospace"));
        label->setFont(font);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setAccessibleName(label->text());
        box_->addWidget(label);
        body_ = new QVBoxLayout;
        body_->setContentsMargins(0, 0, 0, 0);
        box_->addLayout(body_);
        box_->addStretch(1);
    }
    virtual void refresh() = 0;
    virtual void tileReady(const std::string&, const QImage&) {}
    // The button Return presses while this page shows; none: the footer's forward button.
    virtual QPushButton* defaultButton() const { return nullptr; }
    // The page asks the person to type: it keeps the keyboard itself and no key presses a button.
    virtual bool takesTyping() const { return false; }

protected:
    void addHeading(std::string_view title, std::string_view line) {
        auto* heading = new QVBoxLayout;
        heading->setSpacing(measures_.titleToLine);
        auto* titleLabel = new QLabel(qt(title), this);
        titleLabel->setFont(sized(titleLabel->font(), measures_.titleSize, QFont::Bold));
        heading->addWidget(titleLabel);
        heading->addWidget(wrapping(qt(line), this, true, measures_.footnoteText));
        body_->addLayout(heading);
    }
    QLabel* addNote(QLayout* into = nullptr) {
        QLabel* note = wrapping(QString(), this, true, true);
        (into ? into : body_)->addWidget(note);
        return note;
    }

    WelcomeModel& model_;
    const WelcomeMeasures& measures_;
    QVBoxLayout* box_;
    QVBoxLayout* body_;
};

class WelcomeLookPage final : public WelcomeView::Page {
public:
    WelcomeLookPage(WelcomeModel& model, const WelcomeMeasures& measures,
                    const std::map<std::string, QImage>& tiles, QWidget* parent)
        : Page(model, measures, WelcomeModel::Step::look, parent) {
        body_->setSpacing(measures.lookSpacing);
        addHeading(WelcomeCopy::lookTitle, WelcomeCopy::lookLine);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(measures.columnSpace - 6);
        grid->setVerticalSpacing(8 - 6);
        int index = 0;
        for (const Theme& theme : WelcomeModel::looks()) {
            auto found = tiles.find(theme.id);
            auto* tile = new WelcomeTile(
                theme, found == tiles.end() ? std::nullopt : std::optional<QImage>(found->second),
                measures.tile, this);
            tile->setObjectName(qt("tile-" + theme.id));
            QObject::connect(tile, &QAbstractButton::clicked, this,
                             [this, id = theme.id] { model_.pick(id); });
            grid->addWidget(tile, index / measures.columns, index % measures.columns);
            tiles_.push_back(tile);
            ++index;
        }
        grid->setColumnStretch(measures.columns, 1);
        body_->addLayout(grid);
        note_ = addNote();
        refresh();
    }
    void tileReady(const std::string& themeID, const QImage& image) override {
        for (WelcomeTile* tile : tiles_)
            if (tile->themeID() == themeID)
                tile->setImage(image);
    }
    void refresh() override {
        for (WelcomeTile* tile : tiles_)
            tile->setSelected(tile->themeID() == model_.themeID());
        note_->setVisible(model_.moveNote().has_value());
        note_->setText(qt(model_.moveNote().value_or("")));
    }

private:
    std::vector<WelcomeTile*> tiles_;
    QLabel* note_ = nullptr;
};

class WelcomeAccessPage final : public WelcomeView::Page {
public:
    WelcomeAccessPage(WelcomeModel& model, const WelcomeMeasures& measures, QWidget* parent)
        : Page(model, measures, WelcomeModel::Step::access, parent) {
        // A click anywhere on the page gives it the keyboard back.
        setFocusPolicy(Qt::ClickFocus);
        body_->setSpacing(measures.accessSpacing);
        addHeading(WelcomeCopy::accessTitle(), WelcomeCopy::accessLine());

        waiting_ = new QWidget(this);
        auto* waitingBox = new QVBoxLayout(waiting_);
        waitingBox->setContentsMargins(0, 0, 0, 0);
        waitingBox->setSpacing(8);
        open_ = new QPushButton(qt(WelcomeCopy::openSystemSettings), waiting_);
        open_->setObjectName(QStringLiteral("openHelp"));
        // Whatever is typed on this page is its test: no key presses a button here, not even one the
        // person clicked before typing. Tab still reaches the button.
        open_->setAutoDefault(false);
        open_->setFocusPolicy(Qt::TabFocus);
        open_->setAccessibleName(open_->text());
        QObject::connect(open_, &QPushButton::clicked, this, [this] { model_.openSystemSettings(); });
        auto* openRow = new QHBoxLayout;
        openRow->addWidget(open_);
        openRow->addStretch(1);
        waitingBox->addLayout(openRow);
        auto* row = new QWidget(waiting_);
        auto* rowBox = new QHBoxLayout(row);
        rowBox->setContentsMargins(0, 0, 0, 0);
        rowBox->setSpacing(8);
        auto* busy = new QProgressBar(row);
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(48, 10);
        rowBox->addWidget(busy);
        rowBox->addWidget(wrapping(qt(WelcomeCopy::waiting), row, true, measures.footnoteText), 1);
        // A screen reader reads the indicator and its text as one.
        row->setAccessibleName(qt(WelcomeCopy::waiting));
        waitingBox->addWidget(row);
        body_->addWidget(waiting_);

        granted_ = new QWidget(this);
        auto* grantedBox = new QHBoxLayout(granted_);
        grantedBox->setContentsMargins(0, 0, 0, 0);
        grantedBox->setSpacing(8);
        grantedBox->addWidget(new CheckMark(granted_), 0, Qt::AlignTop);
        grantedLine_ = wrapping(QString(), granted_, false, measures.footnoteText);
        grantedLine_->setObjectName(QStringLiteral("grantedLine"));
        grantedBox->addWidget(grantedLine_, 1);
        body_->addWidget(granted_);
        refresh();
    }
    void refresh() override {
        const auto access = model_.access();
        waiting_->setVisible(access == WelcomeModel::Access::waiting);
        granted_->setVisible(access != WelcomeModel::Access::waiting);
        grantedLine_->setText(access == WelcomeModel::Access::typed ? qt(WelcomeCopy::typed)
                                                                    : qt(model_.grantedLine()));
    }
    bool takesTyping() const override { return true; }

private:
    QWidget* waiting_ = nullptr;
    QPushButton* open_ = nullptr;
    QWidget* granted_ = nullptr;
    QLabel* grantedLine_ = nullptr;
};

class WelcomeModePage final : public WelcomeView::Page {
public:
    WelcomeModePage(WelcomeModel& model, const WelcomeMeasures& measures, QWidget* parent)
        : Page(model, measures, WelcomeModel::Step::mode, parent) {
        body_->setSpacing(measures.modeSpacing);
        addHeading(WelcomeCopy::modeTitle, WelcomeCopy::modeLine);
        later_ = addNote();
        later_->setText(qt(WelcomeCopy::later()));

        picker_ = new QWidget(this);
        picker_->setAccessibleName(qt(WelcomeCopy::modePicker));
        picker_->setFixedWidth(pickerWidth);
        auto* segments = new QHBoxLayout(picker_);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(0);
        group_ = new QButtonGroup(picker_);
        group_->setExclusive(true);
        for (OverlayMode mode : allOverlayModes()) {
            auto* segment = new QPushButton(qt(WelcomeCopy::modeName(mode)), picker_);
            segment->setCheckable(true);
            segment->setAutoDefault(false);
            segment->setObjectName(qt("mode-" + std::string(rawValue(mode))));
            segments->addWidget(segment, 1);
            group_->addButton(segment, static_cast<int>(mode));
        }
        QObject::connect(group_, &QButtonGroup::idClicked, this,
                         [this](int id) { model_.setMode(static_cast<OverlayMode>(id)); });
        body_->addWidget(picker_);

        showHide_ = wrapping(QString(), this, false, measures.footnoteText);
        body_->addWidget(showHide_);
        lesson_ = wrapping(QString(), this, true, measures.footnoteText);
        body_->addWidget(lesson_);
        login_ = new QCheckBox(qt(WelcomeCopy::openAtLogin()), this);
        login_->setObjectName(QStringLiteral("openAtLogin"));
        login_->setAccessibleName(login_->text());
        QObject::connect(login_, &QCheckBox::toggled, this, [this](bool on) { model_.setOpensAtLogin(on); });
        body_->addWidget(login_);
        loginNote_ = addNote();
        refresh();
    }
    void refresh() override {
        later_->setVisible(model_.showsLaterNote());
        if (auto* segment = group_->button(static_cast<int>(model_.mode())))
            segment->setChecked(true);
        picker_->setEnabled(!model_.isFinished());
        showHide_->setText(qt(model_.showHideLine()));
        lesson_->setText(qt(model_.menuBarLesson()));
        {
            const QSignalBlocker quiet(login_);
            login_->setChecked(model_.opensAtLogin());
        }
        login_->setEnabled(!model_.isFinished());
        loginNote_->setVisible(model_.loginNote().has_value());
        loginNote_->setText(qt(model_.loginNote().value_or("")));
    }

private:
    QLabel* later_ = nullptr;
    QWidget* picker_ = nullptr;
    QButtonGroup* group_ = nullptr;
    QLabel* showHide_ = nullptr;
    QLabel* lesson_ = nullptr;
    QCheckBox* login_ = nullptr;
    QLabel* loginNote_ = nullptr;
};

// MARK: the view

WelcomeView::WelcomeView(WelcomeModel& model, const WelcomeLayout& layout,
                         std::map<std::string, QImage> tiles, std::function<bool()> reduceMotion,
                         QWidget* parent)
    : QWidget(parent),
      model_(model),
      layout_(layout),
      tiles_(std::move(tiles)),
      reduceMotion_(std::move(reduceMotion)),
      shownStep_(model.step()) {
    buildFrame();
}

WelcomeView::~WelcomeView() = default;

void WelcomeView::buildFrame() {
    const WelcomeMeasures& measures = WelcomeMeasures::of(layout_.compact);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(measures.marginSide, measures.marginTop, measures.marginSide,
                            measures.marginBottom);
    box->setSpacing(0);
    // Children are clipped to their parent: a sliding page never draws over the footer or the margins.
    container_ = new WelcomePageArea(this);
    box->addWidget(container_, 1);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    footer->addStretch(1);
    backButton_ = new QPushButton(qt(WelcomeCopy::back), this);
    backButton_->setObjectName(QStringLiteral("back"));
    backButton_->setAutoDefault(false);
    forwardButton_ = new QPushButton(this);
    forwardButton_->setObjectName(QStringLiteral("forward"));
    forwardButton_->setAutoDefault(false);
    // A click leaves the keyboard where it was: the keys page's typing never reaches a button the
    // person clicked to get there. Tab still reaches both.
    backButton_->setFocusPolicy(Qt::TabFocus);
    forwardButton_->setFocusPolicy(Qt::TabFocus);
    footer->addWidget(backButton_);
    footer->addWidget(forwardButton_);
    box->addLayout(footer);
    QObject::connect(backButton_, &QPushButton::clicked, this, [this] { move([this] { model_.back(); }); });
    QObject::connect(forwardButton_, &QPushButton::clicked, this, [this] {
        if (model_.step() == WelcomeModel::Step::mode)
            model_.done();
        else
            move([this] { model_.next(); });
    });
    auto page = makePage(shownStep_);
    page_ = page.release();
    page_->setParent(container_);
    page_->resize(container_->size());
    page_->show();
    refresh();
    takeTyping();
}

void WelcomeView::takeTyping() {
    // The page that asks for typing holds the keyboard, so that Space and Return type nothing into a
    // button.
    if (page_ && page_->takesTyping())
        page_->setFocus(Qt::OtherFocusReason);
}

std::unique_ptr<WelcomeView::Page> WelcomeView::makePage(WelcomeModel::Step step) {
    const WelcomeMeasures& measures = WelcomeMeasures::of(layout_.compact);
    switch (step) {
        case WelcomeModel::Step::look:
            return std::make_unique<WelcomeLookPage>(model_, measures, tiles_, nullptr);
        case WelcomeModel::Step::access:
            return std::make_unique<WelcomeAccessPage>(model_, measures, nullptr);
        case WelcomeModel::Step::mode:
            return std::make_unique<WelcomeModePage>(model_, measures, nullptr);
    }
    return std::make_unique<WelcomeLookPage>(model_, measures, tiles_, nullptr);
}

QWidget* WelcomeView::currentPage() const {
    return page_;
}

QSizeF WelcomeView::tileSize() const {
    return WelcomeMeasures::of(layout_.compact).tile;
}

void WelcomeView::layoutChanged() {
    // Rebuilt whole: margins, spacings, fonts and tile sizes all change at once.
    delete layout();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    page_ = nullptr;
    leaving_ = nullptr;
    shownStep_ = model_.step();
    buildFrame();
}

void WelcomeView::tileReady(const std::string& themeID, const QImage& image) {
    tiles_.insert_or_assign(themeID, image);
    if (page_)
        page_->tileReady(themeID, image);
}

void WelcomeView::move(const std::function<void()>& action) {
    const auto before = model_.step();
    action();
    forward_ = static_cast<int>(model_.step()) >= static_cast<int>(before);
}

void WelcomeView::refresh() {
    if (model_.step() != shownStep_)
        changeStep();
    if (page_)
        page_->refresh();
    const auto step = model_.step();
    backButton_->setVisible(step != WelcomeModel::Step::look);
    backButton_->setEnabled(!model_.isFinished());
    forwardButton_->setText(qt(step == WelcomeModel::Step::mode ? WelcomeCopy::done : WelcomeCopy::next));
    forwardButton_->setAccessibleName(forwardButton_->text());
    QPushButton* pageDefault = page_ ? page_->defaultButton() : nullptr;
    const bool typing = page_ && page_->takesTyping();
    forwardButton_->setDefault(pageDefault == nullptr && !typing);
    if (pageDefault)
        pageDefault->setDefault(true);
}

void WelcomeView::changeStep() {
    // The step may have moved from outside the footer (the shell starts on a step): forward unless back.
    const bool forward = static_cast<int>(model_.step()) >= static_cast<int>(shownStep_);
    forward_ = forward;
    shownStep_ = model_.step();
    Page* old = page_;
    page_ = makePage(shownStep_).release();
    page_->setParent(container_);
    const QRect area = container_->rect();
    page_->setGeometry(area);
    if (leaving_)
        delete leaving_.data();
    const bool animate = old && !(reduceMotion_ && reduceMotion_()) && area.width() > 0;
    // Said once the page stands still: a look at the window judges the page then.
    if (!animate) {
        delete old;
        page_->show();
        takeTyping();
        welcomeViewLog().trace("the welcome's page is in place");
        return;
    }
    leaving_ = old;
    const int width = area.width();
    page_->move(forward ? width : -width, 0);
    page_->show();
    auto* group = new QParallelAnimationGroup(this);
    const auto slide = [&](QWidget* widget, QPoint from, QPoint to, double fromOpacity, double toOpacity) {
        auto* slideAnimation = new QPropertyAnimation(widget, "pos", group);
        slideAnimation->setDuration(transitionMs);
        slideAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        slideAnimation->setStartValue(from);
        slideAnimation->setEndValue(to);
        auto* fade = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(fade);
        auto* fadeAnimation = new QPropertyAnimation(fade, "opacity", group);
        fadeAnimation->setDuration(transitionMs);
        fadeAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        fadeAnimation->setStartValue(fromOpacity);
        fadeAnimation->setEndValue(toOpacity);
        group->addAnimation(slideAnimation);
        group->addAnimation(fadeAnimation);
    };
    slide(old, QPoint(0, 0), QPoint(forward ? -width : width, 0), 1, 0);
    slide(page_, page_->pos(), QPoint(0, 0), 0, 1);
    takeTyping();
    QPointer<Page> arriving = page_;
    QObject::connect(group, &QAbstractAnimation::finished, this, [this, arriving] {
        if (leaving_)
            delete leaving_.data();
        // Drawn without the effect once still: text stays crisp.
        if (arriving)
            arriving->setGraphicsEffect(nullptr);
        welcomeViewLog().trace("the welcome's page is in place");
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace orvanta
