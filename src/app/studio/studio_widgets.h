#pragma once
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string_view>

#include "app/studio/studio_copy.h"
#include "render/symbols/symbol_set.h"

class QWidget;

namespace orvanta {

// Small helpers shared by the Studio's widgets.
namespace StudioWidgets {

QString text(std::string_view words);
// The system face at a size in points and a weight.
QFont font(double size, QFont::Weight weight = QFont::Normal);
// A symbol of the program's own set, `pointSize` high, for a widget at its device pixel ratio.
QPixmap symbol(std::string_view name, double pointSize, const QColor& tint, SymbolWeight weight,
               const QWidget* on);
// The accessible name and description of a control; also its tooltip when asked.
void setWords(QWidget& widget, const StudioCopy::Words& words, bool withTooltip);

}  // namespace StudioWidgets

// One line of text that never runs past its width: it ends in "…" where it must be cut, and its tooltip
// then gives the whole text (unless a tooltip of its own was set). It may be made as narrow as its layout
// needs.
class ElidedLabel final : public QLabel {
public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    // A tooltip shown whether or not the text is cut; empty gives the whole text where it is cut.
    void setOwnToolTip(const QString& tip);
    // The text's colour. Through the palette, not a style sheet, which the tooltip would take too: light
    // ink on the desktop's pale tooltip.
    void setInk(const QColor& colour);
    // Where one line would cut the text, it takes two lines of `font` instead, and only the second is
    // cut where it must be; the font it was given shows one line.
    void setTwoLinesIn(const QFont& font);
    bool isElided() const { return cut_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    Qt::TextElideMode mode_;
    QString full_;
    QString ownTip_;
    std::optional<QFont> oneLine_;
    std::optional<QFont> twoLines_;
    bool cut_ = false;
};

}  // namespace orvanta
