#include "app/settings/pill/pill_pane.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "app/overlay/coordinator.h"
#include "app/overlay/pill_panel.h"
#include "app/settings/frame/settings_copy.h"
#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_qt.h"
#include "render/gfx/scene.h"
#include "render/offscreen_renderer.h"
#include "render/pill/pill_renderer.h"

namespace orvanta {

namespace {

template <class Values, class Distance>
auto nearest(const Values& values, Distance distance) {
    auto best = values.front();
    for (const auto& value : values)
        if (distance(value) < distance(best))
            best = value;
    return best;
}

std::vector<KeyCapText> caps(std::initializer_list<const char*> labels) {
    std::vector<KeyCapText> out;
    for (const char* label : labels)
        out.push_back(KeyCapText::text(label));
    return out;
}

// The pane's controls, redrawn from the coordinator's stored settings whenever the model announces.
class PillPaneView final : public SettingsForm {
public:
    explicit PillPaneView(SettingsModel& settings) : settings_(settings) {
        QFormLayout& controls = addSection();
        filter_ = combo(controls, SettingsCopy::show);
        for (const auto& choice : PillPane::filterChoices())
            filter_->addItem(qt(choice.title), static_cast<int>(choice.filter));
        chips_ = combo(controls, SettingsCopy::chips);
        for (int count : PillPane::chipChoices())
            chips_->addItem(QString::number(count), count);
        fade_ = combo(controls, SettingsCopy::fadeAfter);
        for (double seconds : PillPane::fadeChoices())
            fade_->addItem(qt(SettingsCopy::seconds(seconds)), seconds);
        size_ = combo(controls, SettingsCopy::size);
        for (const auto& choice : PillPane::sizeChoices())
            size_->addItem(qt(choice.title), choice.scale);

        QFormLayout& preview = addSection(SettingsCopy::preview, {std::string(SettingsCopy::pillStyleNote)});
        const PillSettings pill = settings_.pill();
        preview_ = new PillPreview(settings_.pillStyle(), pill.scale(), screenScale(), this);
        preview_->setAccessibleName(qt(SettingsCopy::preview));
        preview_->setObjectName(QStringLiteral("pillPreview"));
        preview_->setFixedHeight(static_cast<int>(PillPreview::height));
        preview_->setMinimumWidth(200);
        preview.addRow(preview_);
        finish();

        connect(filter_, &QComboBox::activated, this, [this](int) {
            PillSettings value = settings_.pill();
            value.filter = static_cast<PillFilter>(filter_->currentData().toInt());
            settings_.setPill(value);
        });
        connect(chips_, &QComboBox::activated, this, [this](int) {
            PillSettings value = settings_.pill();
            value.setHistoryLength(chips_->currentData().toInt());
            settings_.setPill(value);
        });
        connect(fade_, &QComboBox::activated, this, [this](int) {
            PillSettings value = settings_.pill();
            const double seconds = fade_->currentData().toDouble();
            value.setFadeAfter(std::isfinite(seconds) ? seconds : 2.5);
            settings_.setPill(value);
        });
        connect(size_, &QComboBox::activated, this, [this](int) {
            PillSettings value = settings_.pill();
            const double scale = size_->currentData().toDouble();
            value.setScale(std::isfinite(scale) ? scale : 1.0);
            settings_.setPill(value);
        });
        observer_ = settings_.observe([this] { refresh(); });
        refresh();
    }
    ~PillPaneView() override { settings_.forget(observer_); }

private:
    QComboBox* combo(QFormLayout& rows, std::string_view title) {
        auto* box = new QComboBox(this);
        box->setAccessibleName(qt(title));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        rows.addRow(qt(title), box);
        return box;
    }

    static void select(QComboBox* box, const QVariant& value) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(box->findData(value));
    }

    void refresh() {
        const PillSettings pill = settings_.pill();
        select(filter_, static_cast<int>(pill.filter));
        select(chips_, static_cast<int>(pill.historyLength()));
        select(fade_, PillPane::nearestFade(pill.fadeAfter()));
        select(size_, PillPane::nearestScale(pill.scale()));
        // The stored scale, not the nearest choice.
        preview_->show(PillPane::previewItems(pill), settings_.pillStyle(), pill.scale());
    }

    SettingsModel& settings_;
    QComboBox* filter_;
    QComboBox* chips_;
    QComboBox* fade_;
    QComboBox* size_;
    PillPreview* preview_;
    SettingsModel::Token observer_;
};

}  // namespace

const std::array<PillPane::FilterChoice, 3>& PillPane::filterChoices() {
    static const std::array<FilterChoice, 3> choices{{
        {SettingsCopy::everything, PillFilter::everything},
        {SettingsCopy::shortcutsOnly, PillFilter::shortcutsOnly},
        {SettingsCopy::shortcutsAndSpecialKeys, PillFilter::shortcutsAndSpecialKeys},
    }};
    return choices;
}

const std::array<int, 8>& PillPane::chipChoices() {
    static const std::array<int, 8> choices{1, 2, 3, 4, 5, 6, 7, 8};
    return choices;
}

const std::array<double, 10>& PillPane::fadeChoices() {
    static const std::array<double, 10> choices{1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
    return choices;
}

const std::array<PillPane::SizeChoice, 3>& PillPane::sizeChoices() {
    static const std::array<SizeChoice, 3> choices = [] {
        std::array<SizeChoice, 3> made{};
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = {Coordinator::sizes()[i].title, Coordinator::sizes()[i].pillScale};
        return made;
    }();
    return choices;
}

double PillPane::nearestFade(double seconds) {
    return nearest(fadeChoices(), [seconds](double choice) { return std::fabs(choice - seconds); });
}

double PillPane::nearestScale(double scale) {
    if (sizeChoices().empty())
        return 1.0;
    return nearest(sizeChoices(),
                   [scale](const SizeChoice& choice) { return std::fabs(choice.scale - scale); })
        .scale;
}

std::vector<PillItem> PillPane::previewItems(const PillSettings& settings) {
    PillModel model(PillSettings(settings.filter, settings.historyLength(), 10, settings.scale()));
    const PillInput inputs[] = {
        // The shortcuts as this desktop's applications and keyboards have them.
        PillInput::shortcut(caps({"Ctrl", "N"}), "New Window", false),
        PillInput::shortcut(caps({"Ctrl", "T"}), "New Tab", false),
        PillInput::shortcut(caps({"Shift", "Print"}), "Screenshot Selection", false),
        PillInput::shortcut(caps({"Ctrl", "C"}), "Copy", false),
        PillInput::shortcut(caps({"Ctrl", "V"}), "Paste", false),
        PillInput::special(caps({"↩"}), "Enter", false),
        PillInput::typed("Hello"),
        PillInput::shortcut(caps({"Ctrl", "S"}), "Save", false),
        PillInput::shortcut(caps({"Ctrl", "Z"}), "Undo", false),
    };
    for (const PillInput& input : inputs)
        model.apply(input, 0);
    model.tick(0.3);
    return model.items();
}

std::unique_ptr<QWidget> PillPane::makeView(SettingsModel& settings) {
    return std::make_unique<PillPaneView>(settings);
}

PillPreview::PillPreview(PillStyle style, double scale, double contentsScale, QWidget* parent)
    : LayerPicture(parent),
      renderer_(std::make_unique<PillRenderer>(style, scale, contentsScale, true, gfx::Scene::make())),
      contentsScale_(contentsScale) {
    setBackdrop(QColor(122, 134, 150));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

PillPreview::~PillPreview() = default;

void PillPreview::show(const std::vector<PillItem>& items, PillStyle style, double scale) {
    bool changed = false;
    if (style != renderer_->style() || scale != renderer_->scale()) {
        renderer_->apply(style, scale, true);
        changed = true;
    }
    if (items != items_) {
        items_ = items;
        changed = true;
    }
    if (changed || image().isNull())
        draw();
}

void PillPreview::resizeEvent(QResizeEvent* event) {
    LayerPicture::resizeEvent(event);
    if (room() != drawnRoom_)
        draw();
}

double PillPreview::room() const {
    return std::max(0.0, width() - 24.0);
}

void PillPreview::draw() {
    // Every chip of the chosen count shows: a pill wider than the pane is drawn smaller instead of
    // losing its older chips as the screen-wide pill does at the screen's edge.
    const double room = drawnRoom_ = this->room();
    renderer_->setMaxWidth(room > 0 ? room / smallestFit : std::numeric_limits<double>::max());
    renderer_->update(items_);
    const QSizeF size = renderer_->size();
    if (size.isEmpty()) {
        setImage({});
        return;
    }
    const double fit = room > 0 && size.width() > room ? std::max(smallestFit, room / size.width()) : 1.0;
    const double pixels = contentsScale_ * fit;
    // Drawn as it stands once its chips have settled.
    QImage picture = OffscreenRenderer::image(*renderer_->layer(), size, pixels, std::nullopt, 1.0);
    if (renderer_->palette().usesHUDMaterial) {
        // A glass pill stands on the same backing as on screen, in place of the material behind it.
        QImage backed(picture.size(), QImage::Format_ARGB32_Premultiplied);
        backed.fill(Qt::transparent);
        QPainter painter(&backed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixels, pixels);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), size), renderer_->cornerRadius(),
                             renderer_->cornerRadius());
        painter.fillPath(shape, PillPanel::glassBacking());
        painter.resetTransform();
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = std::move(backed);
    }
    picture.setDevicePixelRatio(contentsScale_);
    setImage(std::move(picture));
}

}  // namespace orvanta
