#include "render/pill/pill_chip_view.h"

#include <QPainterPath>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "render/gfx/animation.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/timing_function.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/symbol_images.h"

namespace orvanta {

namespace {

constexpr int symbolWeight = 600;

QString qt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

double measure(const QString& text, const gfx::Font& font) {
    return gfx::measureLine(text, font).width;
}

const QString& ellipsis() {
    static const QString mark(QChar(0x2026));
    return mark;
}

QColor ledgeColour() {
    return QColor::fromRgbF(0, 0, 0, 0.14f);
}

}  // namespace

PillChipView::Metrics::Metrics(double s, PillTextFace face) : scale(s) {
    const LegendFont legend = face == PillTextFace::system ? LegendFont::system : LegendFont::mono;
    const bool pixel = face == PillTextFace::pixel;
    typingFont = LegendMetrics::font(legend, pixel ? 700 : 600, 19 * s);
    keycapFont = LegendMetrics::font(LegendFont::system, 600, 17 * s);
    nameFont = LegendMetrics::font(legend, pixel ? 700 : 500, 16 * s);
    countFont = LegendMetrics::font(LegendFont::mono, pixel ? 700 : 600, 14 * s);
    noticeFont = LegendMetrics::font(legend, pixel ? 700 : 500, 13 * s);
}

PillChipView::PillChipView(double contentsScale, std::shared_ptr<gfx::Scene> scene)
    : scene_(std::move(scene)),
      root_(std::make_shared<gfx::Layer>()),
      fill_(std::make_shared<gfx::Layer>()),
      caret_(std::make_shared<gfx::Layer>()),
      contentsScale_(contentsScale) {
    root_->setScene(scene_);
    // A typed key widens the chip at its right.
    fill_->setStretchesAlike(true);
    root_->addChild(fill_);
    caret_->setHidden(true);
    root_->addChild(caret_);
}

double PillChipView::roundPx(double v) const {
    return std::round(v * contentsScale_) / contentsScale_;
}

double PillChipView::ceilPx(double v) const {
    return std::ceil(v * contentsScale_) / contentsScale_;
}

std::shared_ptr<gfx::TextLayer> PillChipView::makeText() const {
    auto layer = std::make_shared<gfx::TextLayer>();
    layer->setContentsScale(contentsScale_);
    return layer;
}

double PillChipView::width(const std::string& text, const gfx::Font& font) {
    return measure(qt(text), font);
}

void PillChipView::configureTyping(const std::string& text, const Metrics& metrics,
                                   const PillPalette& palette) {
    const double s = metrics.scale;
    if (!typingLayer_) {
        typingLayer_ = makeText();
        root_->insertChildBelow(typingLayer_, *caret_);
    }
    const QString string = qt(text);
    const gfx::LineMetrics line = gfx::measureLine(string, metrics.typingFont);
    const double h = line.height();
    const double height = std::max(42 * s, 14 * s + std::max(h, 21 * s));
    const double y = roundPx((height - h) / 2);
    const double textWidth = ceilPx(line.width);

    typingLayer_->setString(string);
    typingLayer_->setFont(metrics.typingFont);
    typingLayer_->setForegroundColor(pillColour(palette.chipText));
    typingLayer_->setContentsScale(contentsScale_);
    const QRectF frame(12 * s, y, textWidth, h);
    typingLayer_->setFrame(frame);

    caret_->setBounds({0, 0, 2 * s, 21 * s});
    caret_->setPosition({frame.right() + 2 * s, height / 2});
    caret_->setBackgroundColor(pillColour(palette.chipText));

    size_ = QSizeF(12 * s + textWidth + 3 * s + 12 * s, height);
    pieceFrames_ = {frame};
    pairs_ = {{palette.chipText, {palette.background, palette.chip}}};
}

void PillChipView::configureKeys(const std::vector<KeyCapText>& labels,
                                 const std::optional<std::string>& name, std::int64_t count, bool bare,
                                 bool notice, const Metrics& metrics, const PillPalette& palette) {
    const double s = metrics.scale;
    caret_->setHidden(true);
    caret_->removeAllAnimations();

    const double height = 44 * s;
    bool reusable = keycaps_.size() == labels.size();
    for (std::size_t i = 0; reusable && i < labels.size(); ++i) {
        reusable = keycaps_[i].content.isSymbol() == labels[i].isSymbol();
    }
    if (!reusable) {
        rebuildKeycaps(labels);
    }

    const ThemeColor ink = bare ? palette.chipText : palette.keycapText;
    const QColor inkColour = pillColour(ink);
    const double margin = bare ? 0 : 14 * s;
    const double capHeight = 30 * s;
    std::vector<QRectF> pieces;
    std::vector<PillColourPair> pairs;
    std::vector<ThemeColor> capUnder{palette.background, palette.chip};
    if (!bare) {
        capUnder.push_back(palette.keycap);
    }

    double x = 12 * s;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        PillKeycap& keycap = keycaps_[i];
        const KeyCapText& label = labels[i];
        double capWidth = 0;
        QRectF labelFrame;
        if (label.isSymbol()) {
            const double pointSize = (bare ? 16 : 15) * s;
            const QSizeF symbolSize = SymbolImages::size(label.string(), pointSize, symbolWeight)
                                          .value_or(QSizeF(pointSize, pointSize));
            capWidth = ceilPx(std::max(28 * s, margin + symbolSize.width()));
            labelFrame = QRectF(roundPx((capWidth - symbolSize.width()) / 2),
                                roundPx((capHeight - symbolSize.height()) / 2), symbolSize.width(),
                                symbolSize.height());
            auto image = SymbolImages::image(label.string(), pointSize, symbolWeight, ink, contentsScale_);
            keycap.symbol->setContents(image ? *image : QImage());
            keycap.symbol->setContentsGravity(gfx::ContentsGravity::resizeAspect);
            keycap.symbol->setContentsScale(contentsScale_);
            keycap.symbol->setFrame(labelFrame);
        } else {
            const QString string = qt(label.string());
            const gfx::LineMetrics line = gfx::measureLine(string, metrics.keycapFont);
            const double labelWidth = ceilPx(line.width);
            capWidth = ceilPx(std::max(28 * s, margin + labelWidth));
            labelFrame = QRectF(roundPx((capWidth - labelWidth) / 2),
                                roundPx((capHeight - line.height()) / 2), labelWidth, line.height());
            keycap.text->setString(string);
            keycap.text->setFont(metrics.keycapFont);
            keycap.text->setForegroundColor(inkColour);
            keycap.text->setContentsScale(contentsScale_);
            keycap.text->setFrame(labelFrame);
        }

        const QRectF capFrame(x, roundPx(7 * s), capWidth, capHeight);
        keycap.cap->setFrame(capFrame);
        keycap.cap->setCornerRadius(7 * s);
        keycap.cap->setBackgroundColor(bare ? QColor(0, 0, 0, 0) : pillColour(palette.keycap));

        keycap.ledge->setHidden(bare);
        keycap.ledge->setFrame(capFrame.translated(0, 2 * s));
        keycap.ledge->setCornerRadius(7 * s);
        keycap.ledge->setBackgroundColor(ledgeColour());
        // The lip shows only below the cap, never through a translucent one.
        QPainterPath strip;
        strip.addRect(QRectF(-2, -2, capWidth + 4, capHeight + 4));
        strip.addRoundedRect(QRectF(0, -2 * s, capWidth, capHeight), 7 * s, 7 * s);
        keycap.ledgeMask->setFrame({0, 0, capWidth, capHeight});
        keycap.ledgeMask->setContentsScale(contentsScale_);
        keycap.ledgeMask->setPath(strip);

        keycap.content = label;
        keycap.frame = capFrame;
        pieces.push_back(labelFrame.translated(capFrame.topLeft()));
        pairs.push_back({ink, capUnder});
        x = capFrame.right() + 4 * s;
    }
    bool placed = !keycaps_.empty();
    if (placed) {
        x = keycaps_.back().frame.right() + 8 * s;
    }

    if (name) {
        const double maxWidth = 320 * s;
        const gfx::Font& font = notice ? metrics.noticeFont : metrics.nameFont;
        const std::vector<std::string> lines =
            notice ? noticeLines(*name, font, maxWidth)
                   : std::vector<std::string>{truncated(*name, font, maxWidth)};
        if (!nameLayer_) {
            nameLayer_ = makeText();
            root_->addChild(nameLayer_);
        }
        const QRectF frame = textFrame(lines, font, x, height);
        QStringList joined;
        for (const std::string& line : lines) {
            joined << qt(line);
        }
        nameLayer_->setString(joined.join(QChar('\n')));
        nameLayer_->setFont(font);
        nameLayer_->setForegroundColor(pillColour(palette.name));
        nameLayer_->setContentsScale(contentsScale_);
        nameLayer_->setFrame(frame);
        pieces.push_back(frame);
        pairs.push_back({palette.name, {palette.background, palette.chip}});
        x = frame.right() + 8 * s;
        placed = true;
    } else if (nameLayer_) {
        nameLayer_->removeFromParent();
        nameLayer_.reset();
    }

    if (count >= 2) {
        const std::string text = "\u00D7" + std::to_string(count);
        if (!countLayer_) {
            countLayer_ = makeText();
            root_->addChild(countLayer_);
        }
        const QRectF frame = textFrame({text}, metrics.countFont, x, height);
        countLayer_->setString(qt(text));
        countLayer_->setFont(metrics.countFont);
        countLayer_->setForegroundColor(pillColour(palette.name));
        countLayer_->setContentsScale(contentsScale_);
        countLayer_->setFrame(frame);
        pieces.push_back(frame);
        pairs.push_back({palette.name, {palette.background, palette.chip}});
        x = frame.right() + 8 * s;
        placed = true;
    } else if (countLayer_) {
        countLayer_->removeFromParent();
        countLayer_.reset();
    }

    const double end = placed ? x - 8 * s : 12 * s;
    size_ = QSizeF(ceilPx(end + 12 * s), height);
    pieceFrames_ = std::move(pieces);
    pairs_ = std::move(pairs);
}

void PillChipView::removeKeycaps() {
    for (PillKeycap& keycap : keycaps_) {
        keycap.cap->removeFromParent();
        keycap.ledge->removeFromParent();
    }
    keycaps_.clear();
}

void PillChipView::removeKeys() {
    removeKeycaps();
    if (nameLayer_) {
        nameLayer_->removeFromParent();
        nameLayer_.reset();
    }
    if (countLayer_) {
        countLayer_->removeFromParent();
        countLayer_.reset();
    }
}

void PillChipView::removeTyping() {
    if (typingLayer_) {
        typingLayer_->removeFromParent();
        typingLayer_.reset();
    }
}

void PillChipView::rebuildKeycaps(const std::vector<KeyCapText>& labels) {
    removeKeycaps();
    for (const KeyCapText& label : labels) {
        PillKeycap keycap;
        keycap.ledge = std::make_shared<gfx::Layer>();
        keycap.ledgeMask = std::make_shared<gfx::ShapeLayer>();
        keycap.ledgeMask->setFillRule(gfx::FillRule::evenOdd);
        keycap.ledge->setMask(keycap.ledgeMask);
        keycap.cap = std::make_shared<gfx::Layer>();
        if (label.isSymbol()) {
            keycap.symbol = std::make_shared<gfx::Layer>();
            keycap.cap->addChild(keycap.symbol);
        } else {
            keycap.text = makeText();
            keycap.cap->addChild(keycap.text);
        }
        root_->insertChildAbove(keycap.ledge, *fill_);
        root_->insertChildAbove(keycap.cap, *keycap.ledge);
        keycap.content = label;
        keycaps_.push_back(std::move(keycap));
    }
}

QRectF PillChipView::textFrame(const std::vector<std::string>& lines, const gfx::Font& font, double x,
                               double height) const {
    double widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, width(line, font));
    }
    const double lineHeight = gfx::measureLine(QString(), font).height();
    const double blockHeight = lineHeight * static_cast<double>(std::max<std::size_t>(lines.size(), 1));
    return {roundPx(x), roundPx((height - blockHeight) / 2), ceilPx(widest), blockHeight};
}

std::string PillChipView::truncated(const std::string& text, const gfx::Font& font, double maxWidth) {
    const QString string = qt(text);
    if (measure(string, font) <= maxWidth) {
        return text;
    }
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    while (finder.toNextBoundary() != -1) {
        ends.push_back(finder.position());
    }
    auto candidate = [&](std::size_t characters) {
        const qsizetype length = characters == 0 ? 0 : ends[characters - 1];
        return string.left(length).trimmed() + ellipsis();
    };
    std::size_t lo = 0;
    std::size_t hi = ends.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (measure(candidate(mid), font) <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return utf8(candidate(lo));
}

std::vector<std::string> PillChipView::noticeLines(const std::string& text, const gfx::Font& font,
                                                   double maxWidth) {
    const QString string = qt(text);
    if (measure(string, font) <= maxWidth) {
        return {text};
    }
    const qsizetype joint = string.lastIndexOf(QStringLiteral(". "));
    if (joint >= 0) {
        const QString first = string.left(joint) + QChar('.');
        const QString rest = string.mid(joint + 2).trimmed();
        if (!rest.isEmpty()) {
            return {truncated(utf8(first), font, maxWidth), truncated(utf8(rest), font, maxWidth)};
        }
    }
    const QStringList words = string.split(QChar(' '), Qt::SkipEmptyParts);
    QString line;
    qsizetype used = 0;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + QChar(' ') + word;
        if (measure(longer, font) > maxWidth) {
            break;
        }
        line = longer;
        ++used;
    }
    if (line.isEmpty()) {
        return {truncated(text, font, maxWidth)};
    }
    // Runs of spaces can make the text too wide while its words fit on one line: then one line it is.
    if (used == words.size()) {
        return {utf8(line)};
    }
    return {utf8(line), truncated(utf8(words.mid(used).join(QChar(' '))), font, maxWidth)};
}

void PillChipView::setCaret(bool visible, bool blinking, bool restart) {
    const bool typing = chip_ && std::holds_alternative<PillChip::Typing>(chip_->value);
    if (!visible || !typing) {
        caret_->setHidden(true);
        caret_->removeAnimation("blink");
        return;
    }
    caret_->setHidden(false);
    if (!blinking) {
        caret_->removeAnimation("blink");
        return;
    }
    if (!restart && caret_->hasAnimation("blink")) {
        return;
    }
    // Visible for the first half of each second, so a restart always begins with the caret showing.
    gfx::Animation blink = gfx::Animation::keyframes(gfx::Property::opacity, {1.0, 0.0}, {0, 0.5}, 1);
    std::get<gfx::KeyframeAnimation>(blink.kind).discrete = true;
    blink.repeatCount = gfx::Animation::repeatForever;
    caret_->addAnimation(std::move(blink), "blink");
}

void PillChipView::enter(const Metrics& metrics) {
    const QTransform start = QTransform::fromTranslate(0, 8 * metrics.scale).scale(0.96, 0.96);
    gfx::Animation group =
        gfx::Animation::group({gfx::Animation::basic(gfx::Property::opacity, 0.0, 1.0, 0.18),
                               gfx::Animation::basic(gfx::Property::transform, start, QTransform(), 0.18)},
                              0.18);
    group.timing = gfx::TimingFunction::easeOut();
    root_->addAnimation(std::move(group), "enter");
}

void PillChipView::leave(const Metrics& metrics) {
    isLeaving_ = true;
    const QTransform target = QTransform::fromTranslate(0, 6 * metrics.scale);
    // Sink from wherever the chip is now, even halfway through its entrance.
    const auto presented = root_->presentation();
    const gfx::Animatables now = presented ? presented->state : root_->stateAt(scene_->now());
    gfx::Animation group =
        gfx::Animation::group({gfx::Animation::basic(gfx::Property::opacity, now.opacity, 0.0, 0.3),
                               gfx::Animation::basic(gfx::Property::transform, now.transform, target, 0.3)},
                              0.3);
    group.timing = gfx::TimingFunction::standard();
    root_->removeAnimation("enter");
    root_->setOpacity(0);
    root_->setTransform(target);
    root_->addAnimation(std::move(group), "leave");
}

}  // namespace orvanta
