#include "render/pill/pill_renderer.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "render/gfx/transaction.h"

namespace orvanta {

namespace {

bool isTyping(const PillChip& chip) {
    return std::holds_alternative<PillChip::Typing>(chip.value);
}

bool isStatus(const PillChip& chip) {
    const auto* keys = std::get_if<PillChip::Keys>(&chip.value);
    return keys && keys->kind == ChipKind::status;
}

}  // namespace

const Shadow& PillRenderer::shadow() {
    static const Shadow value{ThemeColor{0, 0, 0, 0.25}, 30, 0, 10, {}};
    return value;
}

PillRenderer::PillRenderer(PillStyle style, double scale, double contentsScale, bool reduceMotion,
                           std::shared_ptr<gfx::Scene> scene)
    : scene_(scene ? std::move(scene) : gfx::Scene::make()),
      layer_(std::make_shared<gfx::Layer>()),
      maxWidth_(std::numeric_limits<double>::max()),
      style_(style),
      palette_(PillPalette::palette(style)),
      scale_(scale),
      reduceMotion_(reduceMotion),
      contentsScale_(contentsScale),
      shadowLayer_(std::make_shared<gfx::Layer>()),
      shadowMask_(std::make_shared<gfx::ShapeLayer>()),
      underlay_(std::make_shared<gfx::Layer>()),
      background_(std::make_shared<gfx::Layer>()) {
    gfx::TransactionScope transaction(*scene_);
    layer_->setScene(scene_);
    layer_->setGeometryFlipped(true);
    layer_->setAnchorPoint({0, 0});
    layer_->setPosition({0, 0});
    // A typed key widens the pill at its right: its body, backing and shadow are alike along their middle.
    for (gfx::Layer* layer : {shadowLayer_.get(), underlay_.get(), background_.get()}) {
        layer->setStretchesAlike(true);
    }
    shadowMask_->setFillRule(gfx::FillRule::evenOdd);
    shadowLayer_->setMask(shadowMask_);
    // The shadow is made again whenever the pill changes size; between those times only its cut-out
    // picture is drawn.
    shadowLayer_->setKeepsOnlyPicture(true);
    layer_->addChild(shadowLayer_);
    underlay_->setHidden(true);
    layer_->addChild(underlay_);
    layer_->addChild(background_);
    layout();
}

void PillRenderer::configure(PillChipView& view, const PillChip& chip, const PillChipView::Metrics& metrics) {
    const double s = metrics.scale;
    view.setChip(chip);
    view.fill()->setBackgroundColor(pillColour(palette_.chip));
    view.fill()->setCornerRadius(10 * s);
    if (const auto* typing = std::get_if<PillChip::Typing>(&chip.value)) {
        view.removeKeys();
        view.configureTyping(typing->text, metrics, palette_);
    } else {
        const auto& keys = std::get<PillChip::Keys>(chip.value);
        view.removeTyping();
        view.configureKeys(keys.keycaps, keys.name, keys.count, keys.kind == ChipKind::status,
                           keys.kind == ChipKind::notice, metrics, palette_);
    }
    view.fill()->setFrame({QPointF(0, 0), view.size()});
}

void PillRenderer::configureAll(const PillChipView::Metrics& metrics) {
    for (const PillItem& item : items_) {
        if (auto found = chips_.find(item.id); found != chips_.end()) {
            configure(*found->second, item.chip, metrics);
        }
    }
}

void PillRenderer::update(const std::vector<PillItem>& given) {
    gfx::TransactionScope transaction(*scene_);
    std::vector<PillItem> items;
    items.reserve(given.size());
    for (const PillItem& item : given) {
        // Without motion a leaving chip has nothing left to show.
        if (!(reduceMotion_ && item.leavingSince)) {
            items.push_back(item);
        }
    }

    for (auto it = chips_.begin(); it != chips_.end();) {
        const bool kept = std::any_of(items.begin(), items.end(),
                                      [&](const PillItem& item) { return item.id == it->first; });
        if (kept) {
            ++it;
        } else {
            it->second->root()->removeFromParent();
            it = chips_.erase(it);
        }
    }

    const PillChipView::Metrics metrics(scale_, textFace_);
    for (const PillItem& item : items) {
        auto found = chips_.find(item.id);
        if (found == chips_.end()) {
            auto view = std::make_unique<PillChipView>(contentsScale_, scene_);
            configure(*view, item.chip, metrics);
            layer_->addChild(view->root());
            if (item.leavingSince) {
                view->leave(metrics);
            } else if (!reduceMotion_) {
                view->enter(metrics);
            }
            chips_.emplace(item.id, std::move(view));
            continue;
        }
        PillChipView& view = *found->second;
        if (view.chip() != item.chip) {
            configure(view, item.chip, metrics);
        }
        if (item.leavingSince && !view.isLeaving()) {
            view.leave(metrics);
        }
    }

    std::optional<std::int64_t> target;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (isStatus(it->chip)) {
            continue;
        }
        if (isTyping(it->chip) && !it->leavingSince) {
            target = it->id;
        }
        break;
    }

    for (const PillItem& item : items) {
        auto found = chips_.find(item.id);
        if (found == chips_.end()) {
            continue;
        }
        const auto previous = std::find_if(items_.begin(), items_.end(),
                                           [&](const PillItem& old) { return old.id == item.id; });
        const bool changed = previous == items_.end() || previous->chip != item.chip;
        found->second->setCaret(target == item.id, !reduceMotion_, changed);
    }

    items_ = std::move(items);
    layout();
}

void PillRenderer::apply(PillStyle style, double scale, bool reduceMotion) {
    if (style == style_ && scale == scale_ && reduceMotion == reduceMotion_) {
        return;
    }
    gfx::TransactionScope transaction(*scene_);
    style_ = style;
    palette_ = PillPalette::palette(style, glassInk_);
    scale_ = scale;
    reduceMotion_ = reduceMotion;
    configureAll(PillChipView::Metrics(scale_, textFace_));
    update(std::vector<PillItem>(items_));
}

void PillRenderer::apply(PillTextFace textFace) {
    if (textFace == textFace_) {
        return;
    }
    gfx::TransactionScope transaction(*scene_);
    textFace_ = textFace;
    configureAll(PillChipView::Metrics(scale_, textFace_));
    layout();
}

void PillRenderer::applyContentsScale(double contentsScale) {
    if (!(contentsScale > 0) || contentsScale == contentsScale_) {
        return;
    }
    gfx::TransactionScope transaction(*scene_);
    contentsScale_ = contentsScale;
    for (auto& [id, view] : chips_) {
        view->setContentsScale(contentsScale);
    }
    configureAll(PillChipView::Metrics(scale_, textFace_));
    layout();
}

void PillRenderer::apply(PillGlassInk glassInk) {
    glassInk_ = glassInk;
    const PillPalette& palette = PillPalette::palette(style_, glassInk);
    if (palette == palette_) {
        return;
    }
    gfx::TransactionScope transaction(*scene_);
    palette_ = palette;
    configureAll(PillChipView::Metrics(scale_, textFace_));
    update(std::vector<PillItem>(items_));
}

void PillRenderer::setMaxWidth(double maxWidth) {
    if (maxWidth == maxWidth_) {
        return;
    }
    maxWidth_ = maxWidth;
    gfx::TransactionScope transaction(*scene_);
    layout();
}

void PillRenderer::layout() {
    const double s = scale_;
    const double gap = 8 * s;
    double width = 16 * s;

    // Newest first: the newest chip always shows, older ones only while they fit beside it.
    std::vector<std::pair<std::int64_t, PillChipView*>> visible;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        auto found = chips_.find(it->id);
        if (found == chips_.end()) {
            continue;
        }
        const double chipWidth = found->second->size().width();
        if (visible.empty()) {
            width += chipWidth;
        } else if (width + gap + chipWidth > maxWidth_) {
            break;
        } else {
            width += gap + chipWidth;
        }
        visible.emplace_back(it->id, found->second.get());
    }
    std::reverse(visible.begin(), visible.end());

    const std::map<std::int64_t, QRectF> before = std::exchange(frames_, {});
    const double widthBefore = size_.width();
    const QRectF contentBefore = content_;
    if (visible.empty()) {
        size_ = QSizeF(0, 0);
        content_ = QRectF();
        for (auto& [id, view] : chips_) {
            view->root()->setHidden(true);
        }
        background_->setHidden(true);
        underlay_->setHidden(true);
        shadowLayer_->setHidden(true);
        layer_->setBounds({});
        return;
    }

    double tallest = 0;
    for (const auto& [id, view] : visible) {
        tallest = std::max(tallest, view->size().height());
    }
    const double height = std::max(58 * s, 16 * s + tallest);

    // Text is never drawn over text, and every chip stands inside the background. A chip fading out
    // keeps its place and its room, the background round it, until the model lets it go; only then do the
    // others close up, sliding with the background. Anything that takes more room (a chip coming in, a
    // typed key widening its chip) takes it at once, background and all: a slide there would leave the
    // new chip outside the background, or over the one before it, for the slide's frames. A chip that
    // narrows (a full run of typing dropping its first character, a correction) takes its width at once
    // too: the key is one frame, not a slide's worth, as it is when the chip widens.
    content_ = QRectF(0, 0, width, height);
    // The window keeps the pill centred on its anchor: what was on screen stands this far over now.
    const double shift = widthBefore > 0 ? (width - widthBefore) / 2 : 0;
    const bool gone = std::ranges::any_of(before, [&](const auto& was) {
        return std::ranges::none_of(visible, [&](const auto& each) { return each.first == was.first; });
    });
    // A close-up still under way follows a chip that narrows meanwhile, and ends when it would have.
    const double now = scene_->now();
    const gfx::Animation* closing = background_->animation(gfx::keyPath(gfx::Property::bounds));
    const double closingEnd = closing ? closing->beginTime + closing->duration : now;
    bool closesUp = !reduceMotion_ && widthBefore > 0 &&
                    ((gone && width < widthBefore) || (closingEnd > now && width <= widthBefore));
    for (const auto& [id, view] : visible) {
        const auto was = before.find(id);
        if (was == before.end() || view->size().width() > was->second.width())
            closesUp = false;
    }
    const double duration = gone ? 0.18 : closingEnd - now;
    auto place = [&](gfx::Layer& layer, gfx::Property property, const gfx::Value& from,
                     const gfx::Value& to) {
        if (!closesUp) {
            layer.removeAnimation(gfx::keyPath(property));
            return;
        }
        gfx::Animation animation = gfx::Animation::basic(property, from, to, duration);
        animation.timing = gfx::TimingFunction::standard();
        layer.addAnimation(std::move(animation), gfx::keyPath(property));
    };

    double x = 8 * s;
    for (const auto& [id, view] : visible) {
        const QSizeF chipSize = view->size();
        const double y = std::round((height - chipSize.height()) / 2 * contentsScale_) / contentsScale_;
        const auto was = before.find(id);
        gfx::Layer& root = *view->root();
        frames_[id] = QRectF(x, y, chipSize.width(), chipSize.height());
        const QRectF& frame = frames_[id];
        x += chipSize.width() + gap;
        const QPointF from =
            was != before.end() && !root.isHidden()
                ? (root.presentation() ? root.presentation()->state.position : root.position()) +
                      QPointF(shift, 0)
                : frame.center();
        root.setHidden(false);
        root.setBounds({QPointF(0, 0), chipSize});
        root.setPosition(frame.center());
        place(root, gfx::Property::position, from, frame.center());
    }
    for (auto& [id, view] : chips_) {
        if (!frames_.contains(id)) {
            view->root()->setHidden(true);
        }
    }

    size_ = QSizeF(width, height);
    const QRectF bounds(0, 0, width, height);
    layer_->setBounds(bounds);

    const bool backgroundShown = !background_->isHidden();
    QRectF backgroundBefore = contentBefore;
    if (const auto presented = background_->presentation(); backgroundShown && presented) {
        const QSizeF size = presented->state.bounds.size();
        const QPointF anchor = background_->anchorPoint();
        backgroundBefore = QRectF(
            presented->state.position - QPointF(anchor.x() * size.width(), anchor.y() * size.height()), size);
    }
    background_->setHidden(false);
    underlay_->setHidden(!underlayColour_);
    // The underlay moves with the background, never a frame apart.
    if (!backgroundShown)
        closesUp = false;
    for (gfx::Layer* layer : {background_.get(), underlay_.get()}) {
        layer->setFrame(content_);
        const QRectF from = backgroundBefore.translated(shift, 0);
        place(*layer, gfx::Property::bounds, QRectF(QPointF(0, 0), from.size()),
              QRectF(QPointF(0, 0), content_.size()));
        place(*layer, gfx::Property::position, from.center(), content_.center());
        layer->setCornerRadius(cornerRadius());
    }
    background_->setBackgroundColor(pillColour(palette_.background));

    shadowLayer_->setHidden(!castsShadow_);
    if (!castsShadow_) {
        // Nobody sees it: it takes the pill's outline when it is cast again (setCastsShadow lays out).
        return;
    }
    const Shadow& cast = shadow();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), content_.size()), cornerRadius(), cornerRadius());
    shadowLayer_->setContentsScale(contentsScale_);
    shadowMask_->setContentsScale(contentsScale_);
    shadowLayer_->setFrame(content_);
    shadowLayer_->setShadowPath(outline);
    shadowLayer_->setShadowColor(pillColour({cast.color.r, cast.color.g, cast.color.b, 1}));
    shadowLayer_->setShadowOpacity(cast.color.a);
    shadowLayer_->setShadowRadius(cast.radius * s * 0.5);
    shadowLayer_->setShadowOffset({cast.x * s, cast.y * s});

    // The shadow shows only outside the pill's outline, never through a translucent background.
    const double m = (cast.radius + cast.y) * s * 2 + 4;
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, content_.width() + 2 * m, height + 2 * m));
    cut.addPath(outline.translated(m, m));
    shadowMask_->setFrame({-m, -m, content_.width() + 2 * m, height + 2 * m});
    shadowMask_->setPath(cut);
}

void PillRenderer::setCastsShadow(bool casts) {
    if (casts == castsShadow_) {
        return;
    }
    castsShadow_ = casts;
    gfx::TransactionScope transaction(*scene_);
    layout();
}

void PillRenderer::setUnderlay(const std::optional<QColor>& colour) {
    if (colour == underlayColour_) {
        return;
    }
    gfx::TransactionScope transaction(*scene_);
    underlayColour_ = colour;
    if (colour) {
        underlay_->setBackgroundColor(*colour);
    }
    underlay_->setHidden(!colour || content_.isEmpty());
    underlay_->setFrame(content_);
    underlay_->setCornerRadius(cornerRadius());
}

ShadowRoom PillRenderer::shadowRoom() const {
    const Shadow& cast = shadow();
    const double blur = cast.radius * scale_ * 0.5 * 3 + 2;
    const double dy = scale_ * cast.y;
    return {std::ceil(std::max(blur - dy, 0.0)), std::ceil(blur), std::ceil(std::max(blur + dy, 0.0)),
            std::ceil(blur)};
}

std::vector<QRectF> PillRenderer::textFrames(std::int64_t id) const {
    const auto view = chips_.find(id);
    const auto frame = frames_.find(id);
    if (view == chips_.end() || frame == frames_.end()) {
        return {};
    }
    std::vector<QRectF> moved;
    for (const QRectF& piece : view->second->pieceFrames()) {
        moved.push_back(piece.translated(frame->second.topLeft()));
    }
    return moved;
}

std::vector<PillColourPair> PillRenderer::colours(std::int64_t id) const {
    const auto view = chips_.find(id);
    return view == chips_.end() ? std::vector<PillColourPair>{} : view->second->pairs();
}

const PillChipView* PillRenderer::chipView(std::int64_t id) const {
    const auto view = chips_.find(id);
    return view == chips_.end() ? nullptr : view->second.get();
}

}  // namespace orvanta
