#pragma once
#include <QLayout>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace orvanta {

// Flows the key glyphs of one free-keys row onto as many lines as the width needs: left to right, a
// new line when the next glyph would pass the right edge, every glyph of a line hung from the line's
// top, inside the layout's contents margins. Keeps no cache: every pass measures each child afresh at
// its ideal size.
class GlyphFlow final : public QLayout {
public:
    explicit GlyphFlow(double spacing, QWidget* parent = nullptr);
    ~GlyphFlow() override;
    GlyphFlow(const GlyphFlow&) = delete;
    GlyphFlow& operator=(const GlyphFlow&) = delete;

    // One frame per size, in order. The first child of a line goes there even when it is wider than
    // `width`, so no line is ever empty.
    static std::vector<QRectF> place(const std::vector<QSizeF>& sizes, double width, double spacing);
    // The content's size for a proposed width (none: one line): the largest right and bottom edges.
    static QSizeF sizeThatFits(const std::vector<QSizeF>& sizes, std::optional<double> width, double spacing);

    double glyphSpacing() const { return spacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> idealSizes() const;
    // A content size grown by the contents margins.
    QSize withMargins(QSizeF content) const;

    double spacing_;
    std::vector<QLayoutItem*> items_;
};

}  // namespace orvanta
