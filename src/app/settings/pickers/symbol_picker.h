#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "core/layers/symbol_catalog.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace orvanta {

class SymbolGrid;

// A searchable grid of the symbols a layer key may show, in their groups, with the current one
// highlighted. A click hands the symbol's name to the owner; the picker keeps only the search text.
class SymbolPicker final : public QWidget {
public:
    static constexpr int gridHeight = 168;

    // The groups keeping only the names the catalogue's search finds for the query.
    static std::vector<SymbolCatalog::Group> groups(std::string_view query,
                                                    const std::vector<SymbolCatalog::Group>& groups);
    // The catalogue's groups with only the symbols this program can draw.
    static const std::vector<SymbolCatalog::Group>& available();

    explicit SymbolPicker(QWidget* parent = nullptr);

    void setSelection(const std::optional<std::string>& name);
    std::function<void(const std::string&)> onPick;

    QLineEdit& searchField() const { return *search_; }
    SymbolGrid& grid() const { return *grid_; }
    QLabel& noMatch() const { return *noMatch_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QLineEdit* search_;
    QScrollArea* scroll_;
    QLabel* noMatch_;
    SymbolGrid* grid_;
    bool scrolled_ = false;
};

// The grid itself: group headers and 30-point cells, laid out to the width it is given.
class SymbolGrid final : public QWidget {
public:
    static constexpr int cell = 30;
    static constexpr int gap = 4;
    static constexpr int headerHeight = 18;

    explicit SymbolGrid(QWidget* parent = nullptr);
    void setGroups(std::vector<SymbolCatalog::Group> groups);
    void setSelection(const std::optional<std::string>& name);
    const std::optional<std::string>& selection() const { return selection_; }
    const std::vector<SymbolCatalog::Group>& groups() const { return groups_; }
    // Lays the cells out for the width and takes the height they need.
    void layOut(int width);
    std::optional<QRect> cellFrame(const std::string& name) const;
    std::optional<std::string> nameAt(const QPoint& point) const;
    std::function<void(const std::string&)> onPick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Header {
        QString title;
        QRect frame;
    };
    std::vector<SymbolCatalog::Group> groups_;
    std::optional<std::string> selection_;
    std::vector<Header> headers_;
    std::vector<std::pair<std::string, QRect>> cells_;
};

}  // namespace orvanta
