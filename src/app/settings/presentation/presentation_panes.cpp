#include "app/settings/presentation/presentation_panes.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "app/presentation/presentation_copy.h"
#include "app/presentation/sounds_copy.h"
#include "app/settings/frame/settings_footer.h"
#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_qt.h"
#include "app/settings/pickers/app_list_editor.h"
#include "render/gfx/scene.h"
#include "render/offscreen_renderer.h"
#include "render/pointer/mouse_effects_renderer.h"

namespace orvanta {

namespace {

// A switch with its label and, when given, a second line of help in the secondary style.
QCheckBox* addToggle(QFormLayout& rows, QWidget* parent, std::string_view title, std::string_view help = {}) {
    auto* box = new QCheckBox(qt(title), parent);
    box->setAccessibleName(qt(title));
    if (help.empty()) {
        rows.addRow(box);
        return box;
    }
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    box->setParent(holder);
    column->addWidget(box);
    auto* line = new QLabel(qt(help), holder);
    line->setWordWrap(true);
    line->setForegroundRole(QPalette::PlaceholderText);
    QFont small = line->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    line->setFont(small);
    line->setContentsMargins(24, 0, 0, 0);
    column->addWidget(line);
    box->setAccessibleDescription(qt(help));
    rows.addRow(holder);
    return box;
}

QComboBox* addPicker(QFormLayout& rows, QWidget* parent, std::string_view title) {
    auto* box = new QComboBox(parent);
    box->setAccessibleName(qt(title));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rows.addRow(qt(title), box);
    return box;
}

void setChecked(QCheckBox* box, bool on) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

void select(QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

// A pane's view: it redraws from the model whenever the model announces.
class PaneView : public SettingsForm {
public:
    explicit PaneView(PresentationPanesModel& model) : model_(model) {}
    ~PaneView() override { model_.forget(observer_); }

protected:
    void follow() {
        observer_ = model_.observe([this] { refresh(); });
        refresh();
    }
    virtual void refresh() = 0;

    PresentationPanesModel& model_;

private:
    int observer_ = 0;
};

// Mouse

class MousePaneView final : public PaneView {
public:
    explicit MousePaneView(PresentationPanesModel& model) : PaneView(model) {
        setObjectName(QStringLiteral("mousePane"));
        using namespace PresentationCopy::Mouse;
        QFormLayout& clickRows = addSection(clicks);
        ripples_ = addToggle(clickRows, this, ripples, ripplesHelp);
        trail_ = addToggle(clickRows, this, trail);
        clicksInPill_ = addToggle(clickRows, this, clicksInPill);
        QFormLayout& pointerRows = addSection(pointer);
        halo_ = addToggle(pointerRows, this, halo, haloHelp);
        QFormLayout& spotlightRows = addSection(spotlight, {std::string(spotlightFooter)});
        spotlight_ = addToggle(spotlightRows, this, spotlight, spotlightHelp);
        size_ = addPicker(spotlightRows, this, PresentationCopy::Mouse::size);
        for (const auto& choice : PresentationPanesModel::sizeChoices())
            size_->addItem(qt(choice.title), choice.value);
        dim_ = addPicker(spotlightRows, this, PresentationCopy::Mouse::dim);
        for (const auto& choice : PresentationPanesModel::dimChoices())
            dim_->addItem(qt(choice.title), choice.value);
        shortcut_ = new ShortcutField(std::string(spotlightShortcut), false, this);
        spotlightRows.addRow(qt(spotlightShortcut), shortcut_);
        QFormLayout& previewRows = addSection(PresentationCopy::Mouse::preview, {footer()});
        preview_ = new MousePreview(this);
        preview_->setAccessibleName(qt(PresentationCopy::Mouse::preview));
        preview_->setObjectName(QStringLiteral("mousePreview"));
        previewRows.addRow(preview_);
        finish();

        auto edit = [this](QCheckBox* box, bool MouseSettings::*field) {
            connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
                MouseSettings mouse = model_.mouse();
                mouse.*field = on;
                model_.setMouse(mouse);
            });
        };
        edit(ripples_, &MouseSettings::ripples);
        edit(trail_, &MouseSettings::trail);
        edit(clicksInPill_, &MouseSettings::clicksInPill);
        edit(halo_, &MouseSettings::halo);
        connect(spotlight_, &QCheckBox::toggled, this, [this](bool on) { model_.setSpotlightOn(on); });
        connect(size_, &QComboBox::activated, this, [this](int) {
            MouseSettings mouse = model_.mouse();
            mouse.setSpotlightRadius(size_->currentData().toDouble());
            model_.setMouse(mouse);
        });
        connect(dim_, &QComboBox::activated, this, [this](int) {
            MouseSettings mouse = model_.mouse();
            mouse.setSpotlightDim(dim_->currentData().toDouble());
            model_.setMouse(mouse);
        });
        shortcut_->onRecord = [this](const std::optional<RecordedShortcut>& shortcut) {
            model_.setSpotlightShortcut(shortcut);
        };
        follow();
    }

private:
    void refresh() override {
        const MouseSettings mouse = model_.mouse();
        setChecked(ripples_, mouse.ripples);
        setChecked(trail_, mouse.trail);
        setChecked(clicksInPill_, mouse.clicksInPill);
        setChecked(halo_, mouse.halo);
        setChecked(spotlight_, model_.spotlightOn());
        select(size_, size_->findData(mouse.spotlightRadius()));
        select(dim_, dim_->findData(mouse.spotlightDim()));
        shortcut_->show(model_.spotlightField(), model_.legends(), model_.spotlightRefusalText(),
                        model_.spotlightWarning());
        preview_->show({mouse.ripples, mouse.halo, model_.mouseColours()});
    }

    QCheckBox* ripples_;
    QCheckBox* trail_;
    QCheckBox* clicksInPill_;
    QCheckBox* halo_;
    QCheckBox* spotlight_;
    QComboBox* size_;
    QComboBox* dim_;
    ShortcutField* shortcut_;
    MousePreview* preview_;
};

// Sounds

class SoundsPaneView final : public PaneView {
public:
    explicit SoundsPaneView(PresentationPanesModel& model) : PaneView(model) {
        setObjectName(QStringLiteral("soundsPane"));
        using namespace PresentationCopy::Sounds;
        QFormLayout& rows = addSection({}, {std::string(offNote)});
        footer_ = lastFooter();
        pack_ = addPicker(rows, this, sound);
        for (std::size_t i = 0; i < PresentationPanesModel::packChoices().size(); ++i)
            pack_->addItem(qt(PresentationPanesModel::packChoices()[i].title), static_cast<int>(i));
        volume_ = new QSlider(Qt::Horizontal, this);
        volume_->setRange(0, 100);
        volume_->setAccessibleName(qt(PresentationCopy::Sounds::volume));
        rows.addRow(qt(PresentationCopy::Sounds::volume), volume_);
        playWhen_ = addPicker(rows, this, playSounds);
        for (const auto& choice : PresentationPanesModel::playWhenChoices())
            playWhen_->addItem(qt(choice.title), static_cast<int>(choice.value));
        problem_ = new QLabel(this);
        problem_->setWordWrap(true);
        problem_->setObjectName(QStringLiteral("soundProblem"));
        rows.addRow(problem_);
        finish();

        connect(pack_, &QComboBox::activated, this, [this](int index) {
            SoundSettings sounds = model_.sounds();
            sounds.pack = PresentationPanesModel::packChoices().at(static_cast<std::size_t>(index)).value;
            model_.setSounds(sounds);
        });
        connect(volume_, &QSlider::valueChanged, this, [this](int value) {
            SoundSettings sounds = model_.sounds();
            sounds.setVolume(value / 100.0);
            model_.setSounds(sounds);
        });
        connect(playWhen_, &QComboBox::activated, this, [this](int) {
            SoundSettings sounds = model_.sounds();
            sounds.playWhen = static_cast<SoundPlayWhen>(playWhen_->currentData().toInt());
            model_.setSounds(sounds);
        });
        follow();
    }

private:
    void refresh() override {
        const SoundSettings sounds = model_.sounds();
        const auto& packs = PresentationPanesModel::packChoices();
        for (std::size_t i = 0; i < packs.size(); ++i)
            if (packs[i].value == sounds.pack)
                select(pack_, static_cast<int>(i));
        {
            const QSignalBlocker quiet(volume_);
            volume_->setValue(static_cast<int>(std::lround(sounds.volume() * 100)));
        }
        // Greyed while no pack plays, still showing the stored volume.
        volume_->setEnabled(sounds.pack.has_value());
        select(playWhen_, playWhen_->findData(static_cast<int>(sounds.playWhen)));
        const auto problem = model_.soundProblem();
        problem_->setText(problem ? QStringLiteral("⚠ ") + qt(*problem) : QString());
        problem_->setVisible(problem.has_value());
        std::vector<std::string> notes;
        for (std::string& note : model_.soundNotes())
            if (note != problem)
                notes.push_back(std::move(note));
        footer_->setLines(notes);
    }

    SettingsFooter* footer_;
    QComboBox* pack_;
    QSlider* volume_;
    QComboBox* playWhen_;
    QLabel* problem_;
};

AppListEditor* addAppList(QFormLayout& rows, QWidget* parent, PresentationPanesModel& model,
                          std::string_view emptyText, std::function<void(const AppCandidate&)> onAdd,
                          std::function<void(const std::set<std::string>&)> onRemove) {
    AppListEditor::Parts parts;
    parts.picker = model.apps();
    parts.emptyText = std::string(emptyText);
    parts.installed = [&model](const AppRef& ref) { return model.installedApp(ref); };
    parts.note = [&model](const AppRef& ref) { return model.listNote(ref); };
    parts.onAdd = std::move(onAdd);
    parts.onRemove = std::move(onRemove);
    auto* editor = new AppListEditor(std::move(parts), parent);
    rows.addRow(editor);
    return editor;
}

// Privacy

class PrivacyPaneView final : public PaneView {
public:
    explicit PrivacyPaneView(PresentationPanesModel& model) : PaneView(model) {
        setObjectName(QStringLiteral("privacyPane"));
        using namespace PresentationCopy::Privacy;
        QFormLayout& top = addSection();
        top.addRow(new QLabel(QStringLiteral("⊘ ") + qt(topNote), this));
        QFormLayout& password = addSection(passwordFields);
        auto* note = new QLabel(qt(passwordNote), this);
        note->setWordWrap(true);
        password.addRow(note);
        secureInput_ = new QLabel(this);
        secureInput_->setWordWrap(true);
        secureInput_->setObjectName(QStringLiteral("secureInputLine"));
        password.addRow(secureInput_);
        QFormLayout& apps = addSection(hiddenApps, {std::string(hiddenAppsFooter)});
        list_ = addAppList(
            apps, this, model_, hiddenAppsEmpty,
            [this](const AppCandidate& app) { model_.addHiddenApp(app); },
            [this](const std::set<std::string>& ids) { model_.removeHiddenApps(ids); });
        QFormLayout& letters = addSection();
        hideLetters_ = addToggle(letters, this, hideLetters, hideLettersHelp);
        QFormLayout& pauseRows = addSection(PresentationCopy::Privacy::pause, {pauseFooter()});
        shortcut_ = new ShortcutField(std::string(pauseShortcut), false, this);
        pauseRows.addRow(qt(pauseShortcut), shortcut_);
        finish();

        connect(hideLetters_, &QCheckBox::toggled, this, [this](bool on) {
            PrivacySettings privacy = model_.privacy();
            privacy.hideLetters = on;
            model_.setPrivacy(privacy);
        });
        shortcut_->onRecord = [this](const std::optional<RecordedShortcut>& shortcut) {
            model_.setPauseShortcut(shortcut);
        };
        follow();
    }

private:
    void refresh() override {
        const PrivacySettings privacy = model_.privacy();
        const auto line = model_.secureInputLine();
        secureInput_->setText(line ? QStringLiteral("⚠ ") + qt(*line) : QString());
        secureInput_->setVisible(line.has_value());
        list_->setApps(privacy.hiddenApps);
        setChecked(hideLetters_, privacy.hideLetters);
        shortcut_->show(model_.pauseField(), model_.legends(), model_.pauseRefusalText(),
                        model_.pauseWarning());
    }

    QLabel* secureInput_;
    AppListEditor* list_;
    QCheckBox* hideLetters_;
    ShortcutField* shortcut_;
};

// Recording

class RecordingPaneView final : public PaneView {
public:
    explicit RecordingPaneView(PresentationPanesModel& model) : PaneView(model) {
        setObjectName(QStringLiteral("recordingPane"));
        using namespace PresentationCopy::Recording;
        QFormLayout& top = addSection();
        show_ = addToggle(top, this, showWhenRecording, showWhenRecordingHelp);
        auto* status = new QWidget(this);
        auto* line = new QHBoxLayout(status);
        line->setContentsMargins(0, 0, 0, 0);
        icon_ = new QLabel(status);
        icon_->setAlignment(Qt::AlignTop);
        status_ = new QLabel(status);
        status_->setWordWrap(true);
        status_->setForegroundRole(QPalette::PlaceholderText);
        status_->setObjectName(QStringLiteral("recordingStatus"));
        line->addWidget(icon_);
        line->addWidget(status_, 1);
        top.addRow(status);
        QFormLayout& showRows = addSection(showIn, {std::string(showInFooter)});
        showIn_ = addAppList(
            showRows, this, model_, showInEmpty,
            [this](const AppCandidate& app) { model_.addShowInApp(app); },
            [this](const std::set<std::string>& ids) { model_.removeShowInApps(ids); });
        QFormLayout& neverRows = addSection(neverShowIn, {model_.neverShowInFooter()});
        neverFooter_ = lastFooter();
        neverShowIn_ = addAppList(
            neverRows, this, model_, neverShowInEmpty,
            [this](const AppCandidate& app) { model_.addNeverShowApp(app); },
            [this](const std::set<std::string>& ids) { model_.removeNeverShowApps(ids); });
        finish();

        connect(show_, &QCheckBox::toggled, this, [this](bool on) {
            RecordingSettings recording = model_.recording();
            recording.showWhenRecording = on;
            model_.setRecording(recording);
        });
        follow();
    }

private:
    void refresh() override {
        const RecordingSettings recording = model_.recording();
        const bool available = model_.recordingAvailable();
        setChecked(show_, available && recording.showWhenRecording);
        show_->setEnabled(available);
        using Kind = AutoShowController::Status::Kind;
        const Kind state = model_.recordingState().kind;
        const bool live = state == Kind::showing || state == Kind::dismissed || state == Kind::blocked;
        icon_->setText(state == Kind::unavailable ? QStringLiteral("⚠")
                       : state == Kind::off       ? QStringLiteral("◌")
                       : state == Kind::idle      ? QStringLiteral("◉")
                                                  : QStringLiteral("●"));
        icon_->setStyleSheet(live ? QStringLiteral("color: #d62d20;") : QString());
        icon_->setForegroundRole(QPalette::PlaceholderText);
        status_->setText(qt(model_.recordingStatus()));
        showIn_->setApps(recording.showIn);
        neverShowIn_->setApps(recording.neverShowIn);
        neverFooter_->setLines({model_.neverShowInFooter()});
    }

    QCheckBox* show_;
    QLabel* icon_;
    QLabel* status_;
    AppListEditor* showIn_;
    AppListEditor* neverShowIn_;
    SettingsFooter* neverFooter_;
};

}  // namespace

// The shortcut field

ShortcutField::ShortcutField(const std::string& title, bool refusalInRed, QWidget* parent)
    : QWidget(parent),
      recorder_(new ShortcutRecorder(this)),
      note_(new QLabel(this)),
      refusalInRed_(refusalInRed) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    recorder_->setLabel(title);
    column->addWidget(recorder_, 0, Qt::AlignLeading);
    note_->setWordWrap(true);
    note_->setVisible(false);
    column->addWidget(note_);
    recorder_->onRecord = [this](const std::optional<RecordedShortcut>& shortcut) {
        if (onRecord)
            onRecord(shortcut);
    };
}

void ShortcutField::show(const std::optional<RecordedShortcut>& shortcut, const LegendSet& legends,
                         const std::optional<std::string>& refusal,
                         const std::optional<std::string>& warning) {
    recorder_->setLegends(legends);
    if (!recorder_->isRecording())
        recorder_->setShortcut(shortcut);
    if (refusal) {
        note_->setText(QStringLiteral("⚠ ") + qt(*refusal));
        note_->setStyleSheet(refusalInRed_ ? QStringLiteral("color: #d62d20;") : QString());
        note_->setForegroundRole(QPalette::WindowText);
    } else if (warning) {
        note_->setText(qt(*warning));
        note_->setStyleSheet(QString());
        note_->setForegroundRole(QPalette::PlaceholderText);
    }
    note_->setVisible(refusal || warning);
}

// The mouse preview

MousePreview::MousePreview(QWidget* parent) : LayerPicture(parent) {
    setBackdrop(QColor(122, 134, 150));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(previewHeight);
    setMinimumWidth(200);
}

MousePreview::~MousePreview() = default;

void MousePreview::show(const MousePreviewContent& content) {
    content_ = content;
    draw();
}

void MousePreview::resizeEvent(QResizeEvent* event) {
    LayerPicture::resizeEvent(event);
    draw();
}

void MousePreview::draw() {
    if (!content_ || (width() == 0 && QWidget::height() == 0))
        return;
    if (drawn_ && drawn_->first == *content_ && drawn_->second == size())
        return;
    drawn_ = std::make_pair(*content_, size());
    ++draws_;
    const double scale = screenScale();
    // The preview is the same everywhere: no reduced motion or raised contrast.
    MouseEffectsRenderer renderer(content_->colours, scale, false, false, gfx::Scene::make());
    constexpr double at = 0.25;
    const MouseButton buttons[] = {MouseButton::left(), MouseButton::right(), MouseButton::middle()};
    std::vector<std::pair<double, double>> extents;
    if (content_->ripples)
        for (int i = 0; i < 3; ++i)
            extents.emplace_back(90.0 * i, MouseEffectsRenderer::rippleReach(buttons[i], at, false));
    if (content_->halo)
        extents.emplace_back(280.0, MouseEffectsRenderer::haloReach);
    double left = 0;
    double right = 0;
    if (!extents.empty()) {
        left = extents.front().first - extents.front().second;
        right = extents.front().first + extents.front().second;
        for (const auto& [x, reach] : extents) {
            left = std::min(left, x - reach);
            right = std::max(right, x + reach);
        }
    }
    const QSizeF area(width(), previewHeight);
    const double start = area.width() / 2 - (left + right) / 2;
    const double middle = area.height() / 2;
    renderer.layer()->setFrame(QRectF(QPointF(0, 0), area));
    if (content_->ripples)
        for (int i = 0; i < 3; ++i)
            renderer.ripple(buttons[i], QPointF(start + 90.0 * i, middle));
    if (content_->halo)
        renderer.setHalo(QPointF(start + 280, middle));
    renderer.pose(at);
    QImage picture = OffscreenRenderer::image(*renderer.layer(), area, scale);
    picture.setDevicePixelRatio(scale);
    setImage(std::move(picture));
}

// The pane

PresentationPane::PresentationPane(SettingsPane pane, std::shared_ptr<PresentationPanesModel> model)
    : pane_(pane), model_(std::move(model)) {}

std::unique_ptr<QWidget> PresentationPane::view(SettingsPane pane, PresentationPanesModel& model) {
    switch (pane) {
        case SettingsPane::mouse:
            return std::make_unique<MousePaneView>(model);
        case SettingsPane::sounds:
            return std::make_unique<SoundsPaneView>(model);
        case SettingsPane::privacy:
            return std::make_unique<PrivacyPaneView>(model);
        case SettingsPane::recording:
            return std::make_unique<RecordingPaneView>(model);
        default:
            return std::make_unique<QWidget>();
    }
}

std::unique_ptr<QWidget> PresentationPane::makeView(SettingsModel&) {
    return view(pane_, *model_);
}

}  // namespace orvanta
