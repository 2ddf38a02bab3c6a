#pragma once
#include <QColor>
#include <QString>

#include "render/gfx/layer.h"
#include "render/gfx/text_layer.h"

namespace orvanta {

// One line of legend text centred across its bounds, in one colour. A legend's box carries a margin on
// either side of the text's advance for overhanging glyphs, so the line belongs in the middle of it, not
// at its left edge. It neither wraps nor shortens; what leaves the bounds is cut off.
class CapTextLayer final : public gfx::Layer {
public:
    const QString& string() const { return string_; }
    void setString(const QString& string);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const QColor& foregroundColor() const { return foreground(); }
    void setForegroundColor(const QColor& colour) { setForeground(colour); }

protected:
    bool drawsContent() const override { return !string_.isEmpty(); }
    void drawContent(QPainter& painter, const gfx::Animatables& state,
                     const gfx::ContentSpace& space) const override;
    bool contentFollowsForeground() const override { return true; }
    // A legend of one character is one glyph.
    bool contentTintable() const override;

private:
    QString string_;
    gfx::Font font_;
};

}  // namespace orvanta
