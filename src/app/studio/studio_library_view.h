#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/studio/studio_copy.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/theme/theme.h"

class QComboBox;
class QMenu;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace orvanta {

class KeyboardRenderer;
class LibraryThumbnails;
class StudioModel;
namespace gfx {
class Scene;
}

// The draft drawn live: one board renderer kept for the cell's life and restyled in place on every
// change, so the draft's picture follows each edit without waiting for the thumbnail cache. It fills
// the same share of the cell as the cache's pictures, over the same wall.
class LiveThumbnail final : public QWidget {
public:
    explicit LiveThumbnail(const Theme& theme, QWidget* parent = nullptr);
    ~LiveThumbnail() override;

    // Equal themes change nothing.
    void setTheme(const Theme& theme);
    const Theme& theme() const { return theme_; }
    // The keyboard pictured, the overlay's; an equal board changes nothing.
    void setBoard(const KeyboardGeometry& board);
    int draws() const { return draws_; }
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw();

    Theme theme_;
    std::shared_ptr<gfx::Scene> scene_;
    std::unique_ptr<KeyboardRenderer> renderer_;
    QImage picture_;
    int draws_ = 0;
};

// One theme of the library column: its 156 × 84 picture (the cache's, the live draft, or a placeholder)
// with the ring of the selected or hovered cell, and its name below. The whole cell is one button.
class LibraryThumbnailCell final : public QAbstractButton {
public:
    static constexpr int pictureWidth = 156;
    static constexpr int pictureHeight = 84;

    explicit LibraryThumbnailCell(std::string id, QWidget* parent = nullptr);

    void set(const std::string& title, std::optional<QImage> image, const std::optional<Theme>& live,
             bool selected, const StudioCopy::Words& words);
    const std::string& id() const { return id_; }
    const std::string& title() const { return title_; }
    bool isSelected() const { return selected_; }
    bool hasImage() const { return image_.has_value(); }
    LiveThumbnail* live() const { return live_; }
    // The ring's colour; none draws no ring.
    std::optional<QColor> ringColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string id_;
    std::string title_;
    std::optional<QImage> image_;
    LiveThumbnail* live_ = nullptr;
    QWidget* ring_ = nullptr;
    bool selected_ = false;
    bool hovering_ = false;
};

// The Studio's left column: the person's own themes (a click opens one, its menu deletes it, the add
// menu imports a theme file) and the built-in themes to start from, narrowed by family. Every action is
// one call of the model; pictures come from the thumbnail cache, which hears which cells are in view.
class StudioLibraryView final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int columnWidth = 176;

    StudioLibraryView(StudioModel& model, LibraryThumbnails& thumbnails, QWidget* parent = nullptr);
    ~StudioLibraryView() override;

    // Brings the column up to date with the model and the cache.
    void refresh();

    const std::vector<LibraryThumbnailCell*>& mineCells() const { return mine_; }
    const std::vector<LibraryThumbnailCell*>& builtInCells() const { return builtIns_; }
    QComboBox& familyPicker() { return *family_; }
    QToolButton& addButton() { return *add_; }
    QLabel& emptyText() { return *empty_; }
    // The context menu of an own theme's cell, made fresh; built-in cells have none.
    std::unique_ptr<QMenu> contextMenu(const LibraryThumbnailCell& cell);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildCells();
    void updateCells();
    void reportVisibility();

    StudioModel& model_;
    LibraryThumbnails& thumbnails_;
    QVBoxLayout* mineRows_;
    QVBoxLayout* builtInRows_;
    QLabel* empty_;
    QToolButton* add_;
    QComboBox* family_;
    std::vector<LibraryThumbnailCell*> mine_;
    std::vector<LibraryThumbnailCell*> builtIns_;
    std::vector<std::string> mineIDs_;
    std::vector<std::string> builtInIDs_;
    std::set<std::string> inView_;
};

}  // namespace orvanta
