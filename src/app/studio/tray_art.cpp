#include "app/studio/tray_art.h"

#include <QPainter>
#include <cmath>

#include "app/studio/library_thumbnails.h"
#include "app/studio/mini_cap_view.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_tray_options.h"
#include "core/combos/key_modifiers.h"
#include "core/studio/tray_path_text.h"
#include "render/board/cap_fill_drawing.h"
#include "render/board/pixel_glyphs.h"
#include "render/gfx/text_layer.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/legend_typeface.h"
#include "render/pill/pill_palette.h"

namespace orvanta {

namespace {

QColor artColour(const ThemeColor& colour) {
    return StudioColours::qColor(colour);
}

// The typeface a font tile shows: an installed family in the system look, a named look as itself.
LegendTypeface fontArtTypeface(const std::optional<FontChoice>& font) {
    if (!font)
        return {LegendFont::system, std::nullopt};
    if (const auto* installed = std::get_if<FontChoice::Installed>(&font->value))
        return {LegendFont::system, installed->family};
    return {std::get<LegendFont>(font->value), std::nullopt};
}

void drawFill(QPainter& painter, const Fill& fill, const QRectF& box, double radius) {
    if (auto image = CapFillDrawing::image(fill, box.size(), radius, 2))
        painter.drawImage(box, *image);
}

void strokeArt(QPainter& painter, const QPainterPath& path, const ThemeColor& colour, double width,
               Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    QPen pen(artColour(colour), width, Qt::SolidLine, cap, join);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

}  // namespace

TrayArtContext::TrayArtContext(const std::shared_ptr<StudioModel>& model, const StudioTrayOptions& options)
    : style(model->theme(), model->draft().pressAccent()),
      reduceMotion(options.reduceMotion()),
      pressedStill(options.pressedStill()),
      capFill(style.letters),
      capRing(style.ring),
      font(model->chosenFont()) {
    std::weak_ptr<StudioModel> weak = model;
    isChosen = [weak](const TrayTile& tile) {
        const auto held = weak.lock();
        return held && held->isChosen(tile);
    };
    pick = [weak](const TrayTile& tile) {
        if (const auto held = weak.lock())
            held->pick(tile);
    };
}

// ---- Paths ----

namespace TrayPaths {

QPainterPath baseLine() {
    QPainterPath path;
    path.moveTo(4, 34);
    path.lineTo(60, 34);
    return path;
}

Profile profile(CapProfile profile) {
    Profile drawn;
    switch (profile) {
        case CapProfile::flat:
            drawn.body.addRoundedRect(QRectF(10, 25, 44, 9), 2.5, 2.5);
            break;
        case CapProfile::oem: {
            drawn.body.moveTo(10, 34);
            drawn.body.lineTo(14, 13);
            drawn.body.quadTo(32, 9, 50, 13);
            drawn.body.lineTo(54, 34);
            drawn.body.closeSubpath();
            QPainterPath detail;
            detail.moveTo(15, 15);
            detail.quadTo(32, 19, 49, 15);
            drawn.detail = detail;
            drawn.detailOpacity = 0.5;
            break;
        }
        case CapProfile::sa: {
            drawn.body.moveTo(10, 34);
            drawn.body.cubicTo(10, 17, 15, 9, 32, 9);
            drawn.body.cubicTo(49, 9, 54, 17, 54, 34);
            drawn.body.closeSubpath();
            QPainterPath detail;
            detail.moveTo(18, 14);
            detail.quadTo(32, 20, 46, 14);
            drawn.detail = detail;
            drawn.detailOpacity = 0.5;
            break;
        }
        case CapProfile::low: {
            drawn.body.addRoundedRect(QRectF(10, 27.5, 44, 6.5), 3.2, 3.2);
            QPainterPath detail;
            detail.moveTo(14, 29.5);
            detail.lineTo(50, 29.5);
            drawn.detail = detail;
            drawn.detailOpacity = 0.4;
            break;
        }
    }
    return drawn;
}

QPainterPath polyline(std::string_view text) {
    QPainterPath path;
    const auto points = TrayPathText::points(text);
    if (points.empty())
        return path;
    path.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].x, points[i].y);
    return path;
}

QPainterPath waveform(const std::optional<std::string>& id) {
    return polyline(TrayPathText::waveform(id));
}

}  // namespace TrayPaths

// ---- Tile art ----

TileArtView::TileArtView(TrayTile tile, const TrayArtContext& art, QWidget* parent)
    : QWidget(parent), tile_(std::move(tile)), art_(art) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWellHeight(wellHeight);
    setArt(art);
}

void TileArtView::setWellHeight(int height) {
    setFixedSize(wellWidth, height);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, wellWidth, height), 8, 8);
    setMask(QRegion(clip.toFillPolygon().toPolygon()));
    placeCaps();
    update();
}

bool TileArtView::onWall(const TrayTile& tile) {
    return std::holds_alternative<CaseChoice>(tile.value) || std::holds_alternative<PillStyle>(tile.value);
}

std::vector<MiniCapSpec> TileArtView::capSpecs() const {
    if (const auto* palette = std::get_if<Palette>(&tile_.value))
        return TrayArt::paletteCaps(*palette, art_.style);
    if (const auto* mode = std::get_if<BacklightMode>(&tile_.value))
        return TrayArt::lightCaps(*mode, art_.style);
    if (const auto* placement = std::get_if<LegendPlacement>(&tile_.value))
        return {TrayArt::placementCap(*placement, art_.style)};
    if (const auto* press = std::get_if<PressChoice>(&tile_.value))
        return {TrayArt::pressCap(*press, art_.style)};
    return {};
}

// The placement and palette caps never show pressed; the press and light caps may.
bool TileArtView::capsMayPress() const {
    return std::holds_alternative<PressChoice>(tile_.value) ||
           std::holds_alternative<BacklightMode>(tile_.value);
}

void TileArtView::setArt(const TrayArtContext& art) {
    art_ = art;
    const auto specs = capSpecs();
    if (specs.size() != caps_.size()) {
        for (auto* cap : caps_)
            delete cap;
        caps_.clear();
        for (const auto& spec : specs) {
            auto* cap = new MiniCapView(spec, art_.reduceMotion, this);
            caps_.push_back(cap);
        }
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
        caps_[i]->setSpec(specs[i]);
        caps_[i]->setReduceMotion(art_.reduceMotion);
        caps_[i]->setPressedStill(capsMayPress() && art_.pressedStill);
    }
    placeCaps();
    update();
}

void TileArtView::placeCaps() {
    if (caps_.empty())
        return;
    // A row of caps 3 points apart, centred in the well; the glow margins overlap.
    double total = -3;
    for (auto* cap : caps_)
        total += cap->spec().width + 3;
    double x = (wellWidth - total) / 2;
    for (auto* cap : caps_) {
        const auto& spec = cap->spec();
        const double y = (height() - spec.height) / 2;
        cap->move(static_cast<int>(std::round(x - MiniCapSpec::margin)),
                  static_cast<int>(std::round(y - MiniCapSpec::margin)));
        cap->show();
        x += spec.width + 3;
    }
}

void TileArtView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF well(0, 0, wellWidth, height());
    if (onWall(tile_))
        LibraryThumbnails::paintWall(painter, well);
    else
        painter.fillRect(well, artColour(StudioColours::well));
    // The drawn arts use a 64 × 42 box centred in the well.
    const QPointF box((wellWidth - 64) / 2.0, (height() - 42) / 2.0);

    if (const auto* profile = std::get_if<CapProfile>(&tile_.value)) {
        painter.translate(box);
        const auto drawn = TrayPaths::profile(*profile);
        strokeArt(painter, TrayPaths::baseLine(), TrayArt::baseLine, 1.5, Qt::FlatCap, Qt::MiterJoin);
        painter.fillPath(drawn.body, artColour(TrayArt::silhouette));
        strokeArt(painter, drawn.body, TrayArt::stroke, 1.5, Qt::FlatCap, Qt::MiterJoin);
        if (drawn.detail) {
            painter.setOpacity(drawn.detailOpacity);
            strokeArt(painter, *drawn.detail, TrayArt::stroke, 1.5, Qt::FlatCap, Qt::MiterJoin);
        }
        return;
    }
    if (const auto* sound = std::get_if<TrayTile::Sound>(&tile_.value)) {
        painter.translate(box);
        strokeArt(painter, TrayPaths::waveform(sound->id), TrayArt::stroke, 1.6, Qt::RoundCap, Qt::RoundJoin);
        return;
    }
    std::optional<FontChoice> tileFont;
    bool isFontTile = false;
    if (const auto* choice = std::get_if<FontChoice>(&tile_.value)) {
        tileFont = *choice;
        isFontTile = true;
    } else if (std::holds_alternative<TrayTile::OtherFont>(tile_.value)) {
        isFontTile = true;
        if (std::holds_alternative<FontChoice::Installed>(art_.font.value))
            tileFont = art_.font;
    }
    if (isFontTile) {
        const LegendTypeface typeface = fontArtTypeface(tileFont);
        const double size = typeface.font == LegendFont::handwritten && !typeface.family ? 30 : 24;
        QSizeF sample;
        std::optional<PixelGlyphs::Image> pixels;
        if (typeface.font == LegendFont::pixel && !typeface.family)
            pixels = PixelGlyphs::image("Aa", 18, 400, StudioColours::ink);
        const QFont sampleFont = gfx::qtFont(LegendMetrics::font(typeface, 600, size), *this);
        const QFont markFont = gfx::qtFont(LegendMetrics::font(typeface, 400, 13), *this);
        // A modifier's word as the board prints it, in the font.
        const QString mark =
            tileFont ? QString::fromStdString(KeyModifiers(KeyModifiers::control).glyphs().front())
                     : QStringLiteral("\u2026");
        if (pixels)
            sample = {pixels->image.width() * pixels->cell, pixels->image.height() * pixels->cell};
        else
            sample = QFontMetricsF(sampleFont).size(Qt::TextSingleLine, QStringLiteral("Aa"));
        const QSizeF markSize = QFontMetricsF(markFont).size(Qt::TextSingleLine, mark);
        const double total = sample.width() + 4 + markSize.width();
        double x = (wellWidth - total) / 2;
        if (pixels) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRectF(QPointF(x, (height() - sample.height()) / 2), sample), pixels->image);
        } else {
            painter.setFont(sampleFont);
            painter.setPen(artColour(StudioColours::ink));
            painter.drawText(QRectF(x, (height() - sample.height()) / 2, sample.width(), sample.height()),
                             Qt::AlignCenter, QStringLiteral("Aa"));
        }
        x += sample.width() + 4;
        painter.setFont(markFont);
        painter.setPen(artColour(StudioColours::sub));
        painter.drawText(QRectF(x, (height() - markSize.height()) / 2, markSize.width(), markSize.height()),
                         Qt::AlignCenter, mark);
        return;
    }
    if (const auto* choice = std::get_if<CaseChoice>(&tile_.value)) {
        const PlateStyle plate = StudioPalettes::plate(*choice);
        const QSizeF grid(5 * 10 + 4 * 2, 2 * 9 + 2);
        const QRectF back((wellWidth - grid.width() - 10) / 2, (height() - grid.height() - 10) / 2,
                          grid.width() + 10, grid.height() + 10);
        drawFill(painter, plate.fill, back, 6);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 5; ++column) {
                const QRectF key(back.x() + 5 + column * 12, back.y() + 5 + row * 11, 10, 9);
                drawFill(painter, art_.capFill, key, 2);
                if (art_.capRing) {
                    painter.setPen(QPen(artColour(*art_.capRing), 0.5));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRoundedRect(key.adjusted(0.25, 0.25, -0.25, -0.25), 2, 2);
                }
            }
        return;
    }
    if (const auto* style = std::get_if<PillStyle>(&tile_.value)) {
        const PillPalette& palette = PillPalette::palette(*style);
        const QFont chipFont = [&] {
            QFont face = font();
            face.setPointSizeF(9);
            face.setWeight(QFont::DemiBold);
            return face;
        }();
        QFont nameFont = chipFont;
        nameFont.setWeight(QFont::Medium);
        // A shortcut as the pill writes it.
        const std::string ctrlK[] = {KeyModifiers(KeyModifiers::control).glyphs().front(), "K"};
        const QString shortcut = QString::fromStdString(joinKeyNames(ctrlK));
        const QSizeF chipText = QFontMetricsF(chipFont).size(Qt::TextSingleLine, shortcut);
        const QSizeF nameText = QFontMetricsF(nameFont).size(Qt::TextSingleLine, QStringLiteral("Link"));
        const QSizeF chip(chipText.width() + 10, chipText.height() + 6);
        const QSizeF row(chip.width() + 4 + nameText.width() + 4, chip.height());
        const QRectF back((wellWidth - row.width() - 8) / 2, (height() - row.height() - 8) / 2,
                          row.width() + 8, row.height() + 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pillColour(palette.background));
        painter.drawRoundedRect(back, 9, 9);
        const QRectF chipBox(back.x() + 4, back.y() + 4, chip.width(), chip.height());
        painter.setBrush(pillColour(palette.keycap));
        painter.drawRoundedRect(chipBox, 4, 4);
        painter.setFont(chipFont);
        painter.setPen(pillColour(palette.keycapText));
        painter.drawText(chipBox, Qt::AlignCenter, shortcut);
        painter.setFont(nameFont);
        painter.setPen(pillColour(palette.name));
        painter.drawText(QRectF(chipBox.right() + 4 + 1, chipBox.y(), nameText.width(), chip.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Link"));
    }
}

}  // namespace orvanta
