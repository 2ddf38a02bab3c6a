#include "app/settings/keyboard/keyboard_pane.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/menus/status_menu.h"
#include "app/overlay/coordinator.h"
#include "app/settings/frame/settings_footer.h"
#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_qt.h"
#include "render/board/backdrops.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/scene.h"
#include "render/offscreen_renderer.h"

namespace orvanta {

namespace {

std::string modelTitle(std::string_view raw) {
    for (const StatusMenu::Choice& choice : StatusMenu::models())
        if (raw == choice.value)
            return choice.title;
    return std::string(raw);
}

RenderOptions previewRenderOptions(double unit, const AccessibilityDisplayOptions& options, double scale) {
    RenderOptions render;
    render.unit = unit;
    render.reduceMotion = true;
    render.increaseContrast = options.increaseContrast;
    render.reduceTransparency = options.reduceTransparency;
    render.contentsScale = scale;
    render.backdrop = Backdrops::desktop;
    return render;
}

}  // namespace

std::string KeyboardCopy::automatic(std::string_view name) {
    return "Automatic (" + std::string(name) + ")";
}

// MARK: the model

KeyboardPaneModel::KeyboardPaneModel(Coordinator& coordinator, std::function<ThemeMenuContent()> themes,
                                     bool isLaptop, std::function<PhysicalStandard()> detectedStandard,
                                     std::function<void()> studio,
                                     std::function<AccessibilityDisplayOptions()> displayOptions)
    : coordinator_(coordinator),
      themes_(std::move(themes)),
      isLaptop_(isLaptop),
      detectedStandard_(std::move(detectedStandard)),
      studio_(std::move(studio)),
      displayOptions_(displayOptions ? std::move(displayOptions)
                                     : [] { return AccessibilityDisplayOptions{}; }) {}

std::optional<KeyboardModel> KeyboardPaneModel::model() const {
    return coordinator_.settings().model;
}

void KeyboardPaneModel::setModel(std::optional<KeyboardModel> model) {
    coordinator_.select(model);
}

StandardChoice KeyboardPaneModel::standard() const {
    return coordinator_.settings().standard;
}

void KeyboardPaneModel::setStandard(StandardChoice standard) {
    coordinator_.select(standard);
}

std::optional<int> KeyboardPaneModel::sizeIndex() const {
    return coordinator_.boardSizeIndex();
}

void KeyboardPaneModel::setSizeIndex(std::optional<int> index) {
    if (!index || *index < 0 || *index >= static_cast<int>(Coordinator::sizes().size()))
        return;
    coordinator_.selectUnit(Coordinator::sizes()[static_cast<std::size_t>(*index)].unit);
}

std::string KeyboardPaneModel::themeID() const {
    return coordinator_.savedThemeID();
}

void KeyboardPaneModel::setThemeID(const std::string& id) {
    coordinator_.select(id);
}

std::string KeyboardPaneModel::automaticModelTitle() const {
    return KeyboardCopy::automatic(modelTitle(rawValue(automaticKeyboardModel(isLaptop_))));
}

std::vector<KeyboardPaneModel::ModelChoice> KeyboardPaneModel::modelChoices() const {
    std::vector<ModelChoice> choices{{automaticModelTitle(), std::nullopt, {}}};
    for (const StatusMenu::ChoiceSection& section : StatusMenu::modelSections())
        for (const StatusMenu::Choice& choice : section.choices)
            if (const std::optional<KeyboardModel> model = keyboardModelFromRawValue(choice.value))
                choices.push_back({choice.title, model, section.title});
    return choices;
}

std::string KeyboardPaneModel::automaticStandardTitle() const {
    const PhysicalStandard standard =
        coordinator_.settings().standard == StandardChoice::automatic
            ? coordinator_.geometry().standard
            : (detectedStandard_ ? detectedStandard_() : PhysicalStandard::ansi);
    const std::string_view raw = rawValue(standard);
    for (const StatusMenu::Choice& choice : StatusMenu::standards())
        if (raw == choice.value)
            return KeyboardCopy::automatic(choice.title);
    std::string upper(raw);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return KeyboardCopy::automatic(upper);
}

std::vector<KeyboardPaneModel::StandardItem> KeyboardPaneModel::standardChoices() const {
    std::vector<StandardItem> choices;
    for (const StatusMenu::Choice& choice : StatusMenu::standards()) {
        const auto standard = standardChoiceFromRawValue(choice.value);
        if (!standard)
            continue;
        choices.push_back(
            {*standard == StandardChoice::automatic ? automaticStandardTitle() : std::string(choice.title),
             *standard});
    }
    return choices;
}

std::vector<KeyboardPaneModel::SizeChoice> KeyboardPaneModel::sizeChoices() const {
    std::vector<SizeChoice> choices;
    for (std::size_t i = 0; i < Coordinator::sizes().size(); ++i)
        choices.push_back({Coordinator::sizes()[i].title, static_cast<int>(i)});
    if (!sizeIndex())
        choices.push_back({std::string(KeyboardCopy::custom), std::nullopt});
    return choices;
}

std::optional<std::string> KeyboardPaneModel::sizeHelp() const {
    if (sizeIndex())
        return std::nullopt;
    return std::string(KeyboardCopy::customHelp);
}

std::vector<KeyboardPaneModel::ThemeSection> KeyboardPaneModel::themeSections() const {
    const ThemeMenuContent content = themes_ ? themes_() : ThemeMenuContent::builtInsOnly();
    std::vector<ThemeSection> sections;
    for (const ThemeMenuFamily& family : content.families)
        sections.push_back({family.family, family.themes});
    if (!content.mine.empty())
        sections.push_back({std::string(KeyboardCopy::mine), content.mine});
    return sections;
}

void KeyboardPaneModel::openThemeStudio() const {
    if (studio_)
        studio_();
}

const Theme& KeyboardPaneModel::previewTheme() const {
    return coordinator_.savedTheme();
}

const KeyboardGeometry& KeyboardPaneModel::previewGeometry() const {
    return coordinator_.geometry();
}

const LegendSet& KeyboardPaneModel::previewLegends() const {
    return coordinator_.currentLegends();
}

// MARK: the preview

KeyboardPreview::KeyboardPreview(const Theme& theme, const KeyboardGeometry& geometry,
                                 const LegendSet& legends, const AccessibilityDisplayOptions& options,
                                 double contentsScale, QWidget* parent)
    : LayerPicture(parent),
      theme_(theme),
      geometry_(geometry),
      legends_(legends),
      options_(options),
      contentsScale_(contentsScale) {
    renderer_ = std::make_unique<KeyboardRenderer>(geometry, theme, legends,
                                                   previewRenderOptions(largestUnit, options, contentsScale),
                                                   RenderThread::main(), gfx::Scene::make());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(qt(KeyboardCopy::preview));
    setObjectName(QStringLiteral("keyboardPreview"));
}

KeyboardPreview::~KeyboardPreview() = default;

double KeyboardPreview::unit(std::optional<double> width, const KeyboardGeometry& geometry,
                             const Theme& theme) {
    double unit = largestUnit;
    const double across = geometry.size.width + 2 * theme.plate.padding / Theme::referenceUnit;
    if (width && std::isfinite(*width) && *width > 0 && across > 0) {
        const double fits = std::floor((*width - 2 * inset) / across);
        if (fits < largestUnit)
            unit = std::max(fits, smallestUnit);
    }
    return unit;
}

QSizeF KeyboardPreview::size(std::optional<double> width, const KeyboardGeometry& geometry,
                             const Theme& theme) {
    const double chosen = unit(width, geometry, theme);
    const double margin = chosen * theme.plate.padding / Theme::referenceUnit;
    return {std::ceil(chosen * geometry.size.width + 2 * margin + 2 * inset),
            std::ceil(chosen * geometry.size.height + 2 * margin + 2 * inset)};
}

QSize KeyboardPreview::sizeHint() const {
    return size(std::nullopt, geometry_, theme_).toSize();
}

int KeyboardPreview::heightForWidth(int width) const {
    return static_cast<int>(size(width, geometry_, theme_).height());
}

void KeyboardPreview::show(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                           const AccessibilityDisplayOptions& options) {
    const bool changed = !drawn_ || theme != theme_ || geometry != geometry_ || !(legends == legends_) ||
                         options.increaseContrast != options_.increaseContrast ||
                         options.reduceTransparency != options_.reduceTransparency;
    const QSize before = sizeHint();
    theme_ = theme;
    geometry_ = geometry;
    legends_ = legends;
    options_ = options;
    if (sizeHint() != before)
        updateGeometry();
    if (changed)
        apply(true);
}

void KeyboardPreview::apply(bool force) {
    const double fitted =
        unit(width() > 0 ? std::optional<double>(width()) : std::nullopt, geometry_, theme_);
    if (!force && fitted == unit_ && drawn_)
        return;
    unit_ = fitted;
    renderer_->apply(geometry_);
    renderer_->apply(theme_);
    renderer_->apply(legends_);
    renderer_->apply(previewRenderOptions(unit_, options_, contentsScale_));
    draw();
}

void KeyboardPreview::draw() {
    drawn_ = true;
    const QSizeF board = renderer_->boardSize();
    const QSizeF picture(std::ceil(board.width() + 2 * inset), std::ceil(board.height() + 2 * inset));
    QImage image(gfx::pixelSize(picture, contentsScale_), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        const QImage drawn =
            OffscreenRenderer::image(*renderer_->layer(), board, contentsScale_, std::nullopt, 1.0);
        QPainter painter(&image);
        painter.drawImage(QPointF(inset * contentsScale_, inset * contentsScale_), drawn);
    }
    image.setDevicePixelRatio(contentsScale_);
    setImage(std::move(image));
}

void KeyboardPreview::resizeEvent(QResizeEvent* event) {
    LayerPicture::resizeEvent(event);
    apply(false);
}

void KeyboardPreview::mousePressEvent(QMouseEvent* event) {
    // A picture, not a keyboard: a click types nothing and selects nothing.
    event->ignore();
}

// MARK: the view

namespace {

class KeyboardPaneView final : public SettingsForm {
public:
    KeyboardPaneView(KeyboardPaneModel& model, SettingsModel& settings) : model_(model), settings_(settings) {
        QFormLayout& board = addSection();
        keyboard_ = combo(board, KeyboardCopy::keyboard);
        layout_ = combo(board, KeyboardCopy::layout);
        auto* sizeLabel = new QWidget(this);
        auto* sizeLines = new QVBoxLayout(sizeLabel);
        sizeLines->setContentsMargins(0, 0, 0, 0);
        sizeLines->setSpacing(2);
        sizeLines->addWidget(new QLabel(qt(KeyboardCopy::size), sizeLabel));
        sizeHelp_ = new QLabel(qt(KeyboardCopy::customHelp), sizeLabel);
        sizeHelp_->setWordWrap(true);
        sizeHelp_->setForegroundRole(QPalette::PlaceholderText);
        sizeHelp_->setMaximumWidth(240);
        sizeLines->addWidget(sizeHelp_);
        size_ = new QComboBox(this);
        size_->setAccessibleName(qt(KeyboardCopy::size));
        size_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        board.addRow(sizeLabel, size_);

        QFormLayout& look = addSection({}, {std::string(KeyboardCopy::footer)});
        auto* themeRow = new QWidget(this);
        auto* themeLayout = new QHBoxLayout(themeRow);
        themeLayout->setContentsMargins(0, 0, 0, 0);
        themeLayout->setSpacing(8);
        theme_ = new QComboBox(themeRow);
        theme_->setAccessibleName(qt(KeyboardCopy::theme));
        theme_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        themeLayout->addWidget(theme_);
        if (model_.canOpenThemeStudio()) {
            auto* studio = new QPushButton(qt(KeyboardCopy::themeStudio), themeRow);
            studio->setAccessibleName(qt(KeyboardCopy::themeStudio));
            connect(studio, &QPushButton::clicked, this, [this] { model_.openThemeStudio(); });
            themeLayout->addWidget(studio);
        }
        themeLayout->addStretch(1);
        look.addRow(qt(KeyboardCopy::theme), themeRow);
        preview_ = new KeyboardPreview(model_.previewTheme(), model_.previewGeometry(),
                                       model_.previewLegends(), model_.previewOptions(), screenScale(), this);
        look.addRow(preview_);
        finish();

        connect(keyboard_, &QComboBox::activated, this, [this](int index) {
            // A row carries its model's id, Automatic the empty text; a heading carries nothing.
            const QVariant value = keyboard_->itemData(index);
            if (value.isValid())
                model_.setModel(keyboardModelFromRawValue(value.toString().toStdString()));
        });
        connect(layout_, &QComboBox::activated, this, [this](int index) {
            const auto choices = model_.standardChoices();
            if (index >= 0 && index < static_cast<int>(choices.size()))
                model_.setStandard(choices[static_cast<std::size_t>(index)].standard);
        });
        connect(size_, &QComboBox::activated, this, [this](int index) {
            const QVariant value = size_->itemData(index);
            if (value.isValid())
                model_.setSizeIndex(value.toInt());
        });
        connect(theme_, &QComboBox::activated, this, [this](int index) {
            const QString id = theme_->itemData(index).toString();
            if (!id.isEmpty())
                model_.setThemeID(id.toStdString());
        });
        observer_ = settings_.observe([this] { refresh(); });
        refresh();
    }
    ~KeyboardPaneView() override { settings_.forget(observer_); }

private:
    QComboBox* combo(QFormLayout& rows, std::string_view title) {
        auto* box = new QComboBox(this);
        box->setAccessibleName(qt(title));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        rows.addRow(qt(title), box);
        return box;
    }

    // Fills a box with titles, keeping the selection's row current without telling anyone.
    static void fill(QComboBox* box, const std::vector<std::pair<std::string, QVariant>>& rows,
                     int selected) {
        const QSignalBlocker quiet(box);
        bool same = box->count() == static_cast<int>(rows.size());
        for (int i = 0; same && i < box->count(); ++i)
            same = box->itemText(i).toStdString() == rows[static_cast<std::size_t>(i)].first &&
                   box->itemData(i) == rows[static_cast<std::size_t>(i)].second;
        if (!same) {
            box->clear();
            for (const auto& [title, value] : rows)
                box->addItem(QString::fromStdString(title), value);
        }
        box->setCurrentIndex(selected);
    }

    // A heading row: bold, neither selectable nor enabled, as the theme list's family rows.
    static void makeHeading(QComboBox* box, int row) {
        auto* items = qobject_cast<QStandardItemModel*>(box->model());
        if (items == nullptr)
            return;
        QStandardItem* header = items->item(row);
        header->setFlags(header->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
    }

    // The boards under their group's heading, each indented below it; Automatic first, on its own.
    void refreshModels() {
        std::vector<std::pair<std::string, QVariant>> rows;
        int selected = -1;
        std::string section;
        for (const auto& choice : model_.modelChoices()) {
            if (choice.section != section) {
                section = choice.section;
                rows.emplace_back(section, QVariant());
            }
            if (choice.model == model_.model())
                selected = static_cast<int>(rows.size());
            rows.emplace_back(choice.section.empty() ? choice.title : "    " + choice.title,
                              choice.model ? qt(rawValue(*choice.model)) : QString(""));
        }
        fill(keyboard_, rows, selected);
        for (int row = 0; row < keyboard_->count(); ++row)
            if (!keyboard_->itemData(row).isValid())
                makeHeading(keyboard_, row);
    }

    void refresh() {
        refreshModels();

        std::vector<std::pair<std::string, QVariant>> rows;
        int selected = -1;
        for (const auto& choice : model_.standardChoices()) {
            if (choice.standard == model_.standard())
                selected = static_cast<int>(rows.size());
            rows.emplace_back(choice.title, qt(rawValue(choice.standard)));
        }
        fill(layout_, rows, selected);

        rows.clear();
        selected = -1;
        for (const auto& choice : model_.sizeChoices()) {
            if (choice.index == model_.sizeIndex())
                selected = static_cast<int>(rows.size());
            rows.emplace_back(choice.title, choice.index ? QVariant(*choice.index) : QVariant());
        }
        fill(size_, rows, selected);
        const auto help = model_.sizeHelp();
        sizeHelp_->setVisible(help.has_value());
        size_->setAccessibleDescription(QString::fromStdString(help.value_or("")));

        refreshThemes();
        preview_->show(model_.previewTheme(), model_.previewGeometry(), model_.previewLegends(),
                       model_.previewOptions());
    }

    // One titled section per family: a disabled header row, then its themes.
    void refreshThemes() {
        const auto sections = model_.themeSections();
        const std::string current = model_.themeID();
        if (sections != shownSections_) {
            shownSections_ = sections;
            const QSignalBlocker quiet(theme_);
            theme_->clear();
            for (const auto& section : sections) {
                theme_->addItem(QString::fromStdString(section.title));
                makeHeading(theme_, theme_->count() - 1);
                for (const auto& entry : section.themes)
                    theme_->addItem(QStringLiteral("    ") + QString::fromStdString(entry.name),
                                    QString::fromStdString(entry.id));
            }
        }
        const QSignalBlocker quiet(theme_);
        theme_->setCurrentIndex(theme_->findData(QString::fromStdString(current)));
    }

    KeyboardPaneModel& model_;
    SettingsModel& settings_;
    QComboBox* keyboard_;
    QComboBox* layout_;
    QComboBox* size_;
    QLabel* sizeHelp_;
    QComboBox* theme_;
    KeyboardPreview* preview_;
    std::vector<KeyboardPaneModel::ThemeSection> shownSections_;
    SettingsModel::Token observer_;
};

}  // namespace

std::unique_ptr<QWidget> KeyboardPaneModel::makeView(SettingsModel& settings) {
    return std::make_unique<KeyboardPaneView>(*this, settings);
}

}  // namespace orvanta
