#include "render/page/sheet_page_renderer.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "core/combos/combo.h"
#include "core/combos/key_modifiers.h"
#include "core/shortcuts/face_builder.h"
#include "render/board/backdrops.h"
#include "render/gfx/custom_layer.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/text_layer.h"
#include "render/gfx/transaction.h"
#include "render/legends/legend_metrics.h"
#include "render/offscreen_renderer.h"
#include "render/render_thread.h"

namespace orvanta::SheetPageRenderer {
namespace {

constexpr double designUnit = Theme::referenceUnit;
constexpr double columnGap = 24;
constexpr double keyGap = 8;
constexpr double rowHeight = 12;
// The board is drawn as its animations stand once every fade has settled.
constexpr double settled = 2;

// The glyphs that stand for the symbols a keycap can carry.
const std::map<std::string_view, std::string_view>& symbolGlyphs() {
    static const std::map<std::string_view, std::string_view> glyphs{
        {"arrow.up", "↑"},
        {"arrow.down", "↓"},
        {"arrow.left", "←"},
        {"arrow.right", "→"},
        {"delete.left", "⌫"},
        {"delete.right", "⌦"},
        {"return", "↩"},
        {"globe", "🌐"},
        {"lock", "🔒"},
        {"touchid", "☝"},
        {"sun.min", "🔅"},
        {"sun.max", "🔆"},
        {"rectangle.3.group", "⊞"},
        {"magnifyingglass", "🔍"},
        {"mic", "🎤"},
        {"moon", "☾"},
        {"backward", "⏪"},
        {"playpause", "⏯"},
        {"forward", "⏩"},
        {"speaker.slash", "🔇"},
        {"speaker.wave.1", "🔉"},
        {"speaker.wave.3", "🔊"},
        {"exclamationmark.circle", "⚠"},
    };
    return glyphs;
}

gfx::Font systemFont(int weight, double size) {
    return LegendMetrics::font(LegendFont::system, weight, size);
}

// One line at its baseline, cut with "…" to `room` points; left out when there is no room.
void drawLine(QPainter& painter, const std::string& text, const gfx::Font& font, const QColor& colour,
              double x, double baseline, double room) {
    if (text.empty() || room <= 0) {
        return;
    }
    painter.save();
    const QFont qtFont = gfx::qtFont(font, *painter.device());
    const QFontMetricsF metrics(qtFont, painter.device());
    QString line = QString::fromStdString(text);
    if (metrics.horizontalAdvance(line) > room) {
        const QString cut = metrics.elidedText(line, Qt::ElideRight, room);
        if (!cut.isEmpty()) {
            line = cut;
        }
    }
    painter.setFont(qtFont);
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline), line);
    painter.restore();
}

}  // namespace

std::string title(const std::string& app, const BoardFace& face) {
    if (face.isToolKeys()) {
        return app + " · fn shortcuts";
    }
    if (const auto* sheet = face.asCheatsheet()) {
        return app + " · " + FaceBuilder::setTitle(sheet->modifiers) + " shortcuts";
    }
    return app;
}

std::string printable(const KeyCapText& keycap) {
    if (!keycap.isSymbol()) {
        return keycap.string();
    }
    const auto found = symbolGlyphs().find(keycap.string());
    return found != symbolGlyphs().end() ? std::string(found->second) : keycap.string();
}

Board board(const FaceLabels& face, const Theme& theme, const KeyboardGeometry& geometry,
            const LegendSet& legends, std::optional<double> plateWidth,
            const KeyboardRenderer::IconSource& icon, std::shared_ptr<const PixelMaskSource> pixelMasks) {
    const double unit =
        plateWidth ? *plateWidth / (geometry.size.width + 2 * theme.plate.padding / designUnit) : designUnit;
    RenderOptions options;
    options.unit = unit;
    options.reduceMotion = true;
    options.increaseContrast = false;
    options.contentsScale = scale;
    options.reduceTransparency = false;
    options.backdrop = Backdrops::desktop;

    // The board is drawn once, settled, into a target of its own.
    const auto scene = gfx::Scene::make();
    KeyboardRenderer renderer(geometry, theme, legends, options, RenderThread::current(), scene,
                              std::move(pixelMasks));
    // The page carries its own title: the board shows no layer tag.
    FaceLabels worn = face;
    worn.tag.clear();
    {
        gfx::TransactionScope transaction(*scene);
        renderer.apply(
            std::optional<FaceLabels>(worn), icon ? icon : [](const std::string&) { return QImage(); });
    }
    const QSizeF plate = renderer.boardSize();
    const ShadowRoom room = renderer.shadowRoom();
    const QSizeF size(room.left + plate.width() + room.right, room.top + plate.height() + room.bottom);

    // The container's space is y-up: the board's flipped root stands on its bottom-left corner.
    auto container = std::make_shared<gfx::Layer>();
    container->setScene(scene);
    container->setAnchorPoint({0, 0});
    container->setBounds({QPointF(0, 0), size});
    {
        gfx::TransactionScope transaction(*scene);
        renderer.layer()->setPosition({room.left, room.bottom});
        container->addChild(renderer.layer());
    }
    Board result;
    result.image = OffscreenRenderer::image(*container, size, scale, std::nullopt, settled);
    renderer.layer()->removeFromParent();
    result.size = size;
    result.plate = QRectF(room.left, room.top, plate.width(), plate.height());
    for (const KeyCap& cap : geometry.caps) {
        if (!face.caps.contains(cap.id)) {
            continue;
        }
        if (auto name = renderer.fullName(cap.id)) {
            result.truncated.emplace_back(cap.id, std::move(*name));
        }
    }
    return result;
}

std::vector<Footnote> footnotes(const std::vector<std::pair<KeyID, std::string>>& truncated,
                                const BoardFace& face, const LegendSet& legends) {
    std::vector<Footnote> notes;
    notes.reserve(truncated.size());
    for (const auto& [key, name] : truncated) {
        std::vector<KeyCapText> caps;
        if (const auto* sheet = face.asCheatsheet()) {
            caps = Combo(sheet->modifiers, key).keycaps(legends);
        } else {
            caps.push_back(Combo::glyph(key, legends));
        }
        std::vector<std::string> keys;
        for (const KeyCapText& cap : caps) {
            keys.push_back(printable(cap));
        }
        notes.push_back({joinKeyNames(keys), name});
    }
    return notes;
}

double footnotesHeight(int count) {
    if (count <= 0) {
        return 0;
    }
    return std::ceil(count / 2.0) * rowHeight + 32;
}

double fittedPlateWidth(const QSizeF& page, double aspect, int footnotes) {
    const double width = page.width() - 2 * margin;
    if (aspect <= 0) {
        return width;
    }
    const double height = page.height() - headHeight - margin - footnotesHeight(footnotes);
    if (height < width * aspect && height > 0) {
        return height / aspect;
    }
    return width;
}

QSizeF pageSize(const Board& board, int footnotes) {
    return {board.plate.width() + 2 * margin,
            board.plate.height() + headHeight + footnotesHeight(footnotes) + margin};
}

void draw(QPainter& painter, const QSizeF& page, const Board& board, double plateWidth,
          const std::string& title, const QImage& titleIcon, const std::vector<Footnote>& footnotes) {
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), page), paper);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    if (!titleIcon.isNull()) {
        painter.drawImage(QRectF(margin, margin, iconSize, iconSize), titleIcon);
    }
    const double titleX = titleIcon.isNull() ? margin : margin + iconSize + 8;
    const gfx::Font titleFont = systemFont(600, titleSize);
    const gfx::LineMetrics titleMetrics = gfx::measureLine(QStringLiteral("Ag"), titleFont);
    drawLine(painter, title, titleFont, ink, titleX,
             margin + (iconSize + titleMetrics.ascent - titleMetrics.descent) / 2,
             page.width() - margin - titleX);

    const double s = board.plate.width() > 0 ? plateWidth / board.plate.width() : 1;
    const double plateLeft = (page.width() - plateWidth) / 2;
    painter.drawImage(QRectF(plateLeft - s * board.plate.x(), headHeight - s * board.plate.y(),
                             s * board.size.width(), s * board.size.height()),
                      board.image);

    if (!footnotes.empty()) {
        const gfx::Font headingFont = systemFont(600, footnoteSize);
        const gfx::Font rowFont = systemFont(400, footnoteSize);
        const double textWidth = page.width() - 2 * margin;
        const double plateBottom = headHeight + s * board.plate.height();
        drawLine(painter, fullNamesHeading, headingFont, ink, margin,
                 plateBottom + 16 + gfx::measureLine(QStringLiteral("Ag"), headingFont).ascent, textWidth);

        const int count = static_cast<int>(footnotes.size());
        const int rows = (count + 1) / 2;
        const double columnWidth = (textWidth - columnGap) / 2;
        double widest = 0;
        for (const Footnote& note : footnotes) {
            widest = std::max(widest, gfx::measureLine(QString::fromStdString(note.keys), rowFont).width);
        }
        const double keyWidth = std::min(std::ceil(widest), columnWidth / 3);
        const double nameWidth = columnWidth - keyWidth - keyGap;
        const double rowAscent = gfx::measureLine(QStringLiteral("Ag"), rowFont).ascent;
        for (int i = 0; i < count; ++i) {
            const int column = i / rows;
            const int row = i - column * rows;
            const double left = margin + column * (columnWidth + columnGap);
            const double baseline = plateBottom + 32 + row * rowHeight + rowAscent;
            // A board fitted once may still leave more rows than the page holds: those are left out
            // rather than drawn past its edge.
            if (baseline + (rowHeight - rowAscent) > page.height())
                continue;
            drawLine(painter, footnotes[i].keys, rowFont, secondaryInk, left, baseline, keyWidth);
            drawLine(painter, footnotes[i].name, rowFont, ink, left + keyWidth + keyGap, baseline, nameWidth);
        }
    }
    painter.restore();
}

std::shared_ptr<gfx::Layer> pageLayer(const QSizeF& page, const Board& board, double plateWidth,
                                      const std::string& title, const QImage& titleIcon,
                                      const std::vector<Footnote>& footnotes) {
    auto layer = std::make_shared<gfx::CustomLayer>();
    // The page is drawn y downwards from its top-left corner.
    layer->setGeometryFlipped(true);
    layer->setAnchorPoint({0, 0});
    layer->setBounds({QPointF(0, 0), page});
    layer->setContentsScale(scale);
    layer->setDrawer([=](QPainter& painter, const QRectF&) {
        draw(painter, page, board, plateWidth, title, titleIcon, footnotes);
    });
    return layer;
}

QImage page(const Board& board, const std::vector<Footnote>& footnotes, const std::string& title,
            const QImage& titleIcon) {
    const QSizeF size = pageSize(board, static_cast<int>(footnotes.size()));
    const auto layer = pageLayer(size, board, board.plate.width(), title, titleIcon, footnotes);
    return OffscreenRenderer::image(*layer, size, scale, paper);
}

}  // namespace orvanta::SheetPageRenderer
