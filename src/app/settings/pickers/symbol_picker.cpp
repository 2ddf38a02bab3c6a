#include "app/settings/pickers/symbol_picker.h"

#include <set>

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/settings/frame/settings_qt.h"
#include "core/layers/layers_copy.h"
#include "render/legends/symbol_images.h"

namespace orvanta {

namespace {

constexpr double symbolSize = 15;

ThemeColor themeColour(const QColor& colour) {
    return ThemeColor::rgb(static_cast<std::uint32_t>(colour.rgb() & 0xFFFFFF));
}

}  // namespace

std::vector<SymbolCatalog::Group> SymbolPicker::groups(std::string_view query,
                                                       const std::vector<SymbolCatalog::Group>& groups) {
    const std::vector<std::string> found = SymbolCatalog::matching(query);
    const std::set<std::string> wanted(found.begin(), found.end());
    std::vector<SymbolCatalog::Group> kept;
    for (const auto& group : groups) {
        SymbolCatalog::Group narrowed{group.title, {}};
        for (const std::string& name : group.names)
            if (wanted.contains(name))
                narrowed.names.push_back(name);
        if (!narrowed.names.empty())
            kept.push_back(std::move(narrowed));
    }
    return kept;
}

const std::vector<SymbolCatalog::Group>& SymbolPicker::available() {
    static const std::vector<SymbolCatalog::Group> drawable = SymbolCatalog::drawable(
        [](const std::string& name) { return SymbolImages::size(name, symbolSize, 400).has_value(); });
    return drawable;
}

SymbolPicker::SymbolPicker(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(qt(LayersCopy::searchSymbols));
    search_->setAccessibleName(qt(LayersCopy::searchSymbols));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    layout->addWidget(search_);
    scroll_ = new QScrollArea(this);
    scroll_->setFixedHeight(gridHeight);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setBackgroundRole(QPalette::Base);
    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    noMatch_ = new QLabel(qt(LayersCopy::noSymbols), content);
    noMatch_->setAlignment(Qt::AlignCenter);
    noMatch_->setMinimumHeight(60);
    noMatch_->setForegroundRole(QPalette::PlaceholderText);
    grid_ = new SymbolGrid(content);
    grid_->onPick = [this](const std::string& name) {
        if (onPick)
            onPick(name);
    };
    stack->addWidget(noMatch_);
    stack->addWidget(grid_);
    stack->setSizeConstraint(QLayout::SetFixedSize);
    scroll_->setWidget(content);
    layout->addWidget(scroll_);
    refresh();
}

void SymbolPicker::setSelection(const std::optional<std::string>& name) {
    grid_->setSelection(name);
}

void SymbolPicker::refresh() {
    auto shown = groups(search_->text().toStdString(), available());
    noMatch_->setVisible(shown.empty());
    grid_->setGroups(std::move(shown));
    const int width = std::max(SymbolGrid::cell + 2 * SymbolGrid::gap,
                               scroll_->viewport()->width() > 0 ? scroll_->viewport()->width() : 300);
    noMatch_->setFixedWidth(width);
    grid_->layOut(width);
}

void SymbolPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    // Once, when first shown: the current symbol comes into the middle of the grid.
    if (scrolled_ || !grid_->selection())
        return;
    scrolled_ = true;
    if (auto frame = grid_->cellFrame(*grid_->selection()))
        scroll_->verticalScrollBar()->setValue(frame->center().y() - gridHeight / 2);
}

SymbolGrid::SymbolGrid(QWidget* parent) : QWidget(parent) {
    setMouseTracking(false);
}

void SymbolGrid::setGroups(std::vector<SymbolCatalog::Group> groups) {
    groups_ = std::move(groups);
}

void SymbolGrid::setSelection(const std::optional<std::string>& name) {
    if (name == selection_)
        return;
    selection_ = name;
    update();
}

void SymbolGrid::layOut(int width) {
    headers_.clear();
    cells_.clear();
    const int across = std::max(1, (width - 2 * gap + gap) / (cell + gap));
    int y = gap;
    for (const auto& group : groups_) {
        headers_.push_back({qt(group.title), QRect(gap, y, width - 2 * gap, headerHeight)});
        y += headerHeight + 2;
        for (std::size_t i = 0; i < group.names.size(); ++i) {
            const int column = static_cast<int>(i) % across;
            if (i > 0 && column == 0)
                y += cell + gap;
            cells_.emplace_back(group.names[i], QRect(gap + column * (cell + gap), y, cell, cell));
        }
        y += cell + gap;
    }
    setFixedSize(width, groups_.empty() ? 0 : y);
    update();
}

std::optional<QRect> SymbolGrid::cellFrame(const std::string& name) const {
    for (const auto& [each, frame] : cells_)
        if (each == name)
            return frame;
    return std::nullopt;
}

std::optional<std::string> SymbolGrid::nameAt(const QPoint& point) const {
    for (const auto& [name, frame] : cells_)
        if (frame.contains(point))
            return name;
    return std::nullopt;
}

void SymbolGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    painter.setFont(caption);
    for (const Header& header : headers_) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(header.frame, Qt::AlignLeading | Qt::AlignVCenter, header.title);
    }
    const double scale = devicePixelRatioF();
    for (const auto& [name, frame] : cells_) {
        if (!frame.intersects(event->rect()))
            continue;
        const bool selected = selection_ == name;
        if (selected) {
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(frame), 5, 5);
            painter.fillPath(rounded, palette().highlight());
        }
        const QColor ink =
            selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text);
        if (auto image = SymbolImages::image(name, symbolSize, 400, themeColour(ink), scale)) {
            const QSizeF size = image->deviceIndependentSize();
            painter.drawImage(QPointF(frame.center().x() + 0.5 - size.width() / 2,
                                      frame.center().y() + 0.5 - size.height() / 2),
                              *image);
        }
    }
}

void SymbolGrid::mousePressEvent(QMouseEvent* event) {
    if (auto name = nameAt(event->position().toPoint()); name && onPick)
        onPick(*name);
}

bool SymbolGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (auto name = nameAt(help->pos()))
            QToolTip::showText(help->globalPos(), qt(SymbolWords::label(*name)), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace orvanta
