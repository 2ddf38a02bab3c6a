#include "render/board/layer_tag.h"

#include <algorithm>
#include <cmath>

#include "core/text/unicode.h"
#include "render/gfx/transaction.h"

namespace orvanta {
namespace {

constexpr std::string_view fadeKey = "faceFade";
// Fitting never looks further than this many characters into a text.
constexpr std::size_t longest = 400;

const gfx::Font& tagFont() {
    static const gfx::Font font{QStringLiteral("Inter"), 600, 12};
    return font;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

QColor qColor(const ThemeColor& colour) {
    const auto unit = [](double c) { return static_cast<float>(std::clamp(c, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(colour.r), unit(colour.g), unit(colour.b), unit(colour.a));
}

QColor backgroundOver(const ThemeColor& colour, const std::optional<ThemeColor>& under) {
    if (!under) {
        return qColor(colour);
    }
    const double a = std::clamp(colour.a, 0.0, 1.0);
    return qColor({colour.r * a + under->r * (1 - a), colour.g * a + under->g * (1 - a),
                   colour.b * a + under->b * (1 - a), 1});
}

double roundPoint(double value) {
    return std::round(value);
}

LayerTag::LayerTag(std::shared_ptr<gfx::Scene> scene)
    : scene_(std::move(scene)),
      layer_(std::make_shared<gfx::Layer>()),
      text_(std::make_shared<gfx::TextLayer>()) {
    layer_->setScene(scene_);
    layer_->setBackgroundColor(qColor(background));
    layer_->setZPosition(50);
    layer_->setOpacity(0);
    text_->setForegroundColor(qColor(ink));
    text_->setFont(tagFont());
    layer_->addChild(text_);
}

void LayerTag::setOpaqueOver(const std::optional<ThemeColor>& colour) {
    if (colour == opaqueOver_) {
        return;
    }
    opaqueOver_ = colour;
    gfx::TransactionScope transaction(*scene_);
    layer_->setBackgroundColor(backgroundOver(background, opaqueOver_));
}

void LayerTag::show(const std::optional<std::string>& text, const QSizeF& board, double contentsScale,
                    bool fade, double duration) {
    const bool wasShowing = string_.has_value();
    string_ = text;
    if (!text || text->empty()) {
        string_.reset();
        if (wasShowing) {
            layer_->setOpacity(0);
            if (fade) {
                fadeOpacity(*layer_, 1, duration);
            }
        }
        return;
    }
    const double W = board.width();
    const auto& font = tagFont();
    const std::string shown = cut(*text, font, std::max(W - 20, 0.0));
    const QString shownText = QString::fromStdString(shown);
    const gfx::LineMetrics metrics = gfx::measureLine(shownText, font);
    const double w = std::min(std::ceil(metrics.width + 20), W);
    const double line = metrics.height();
    const double y = std::holds_alternative<TagPlacement::Above>(placement_.value)
                         ? -(std::get<TagPlacement::Above>(placement_.value).clearance + 6 + height)
                         : board.height() + 6;
    const double x = roundPoint((W - w) / 2);
    const bool changed = wasShowing && text_->string() != shownText;

    layer_->setFrame({x, y, w, height});
    layer_->setCornerRadius(height / 2);
    layer_->setContentsScale(contentsScale);
    // The engine's text is left aligned, so the line is centred by its frame.
    const double textX = std::max((w - metrics.width) / 2, 0.0);
    text_->setFrame({textX, (height - line) / 2, std::min(metrics.width, w), line});
    text_->setString(shownText);
    text_->setContentsScale(contentsScale);
    layer_->setOpacity(1);
    if (!fade) {
        return;
    }
    if (!wasShowing) {
        fadeOpacity(*layer_, 0, duration);
    } else if (changed) {
        layer_->addAnimation(gfx::Animation::fade(duration), fadeKey);
    }
}

void LayerTag::fadeOpacity(gfx::Layer& layer, double from, double duration) {
    layer.addAnimation(gfx::Animation::basic(gfx::Property::opacity, from, layer.opacity(), duration),
                       fadeKey);
}

std::string LayerTag::cut(std::string_view text, const gfx::Font& font, double width) {
    return cut(text, width, [&](const std::string& candidate) {
        return gfx::measureLine(QString::fromStdString(candidate), font).width;
    });
}

std::string LayerTag::cut(std::string_view text, double width,
                          const std::function<double(const std::string&)>& measure) {
    if (text.empty()) {
        return {};
    }
    const std::vector<std::string> chars =
        unicode::graphemeClusters(unicode::prefixGraphemes(text, longest + 1));
    const auto fits = [&](const std::string& candidate) { return measure(candidate) <= width; };
    std::size_t hi = 0;
    if (chars.size() <= longest) {
        const std::string whole(text);
        if (fits(whole)) {
            return whole;
        }
        hi = chars.size() - 1;
    } else {
        hi = longest;
    }
    const auto candidate = [&](std::size_t k) {
        std::string prefix;
        for (std::size_t i = 0; i < k; ++i) {
            prefix += chars[i];
        }
        return trimmed(prefix) + "\u2026";
    };
    if (!fits(candidate(0))) {
        return {};
    }
    std::size_t lo = 0;
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(candidate(mid))) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return candidate(lo);
}

}  // namespace orvanta
