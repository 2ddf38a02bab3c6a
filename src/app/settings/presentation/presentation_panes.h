#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "app/settings/frame/settings_model.h"
#include "app/settings/pickers/layer_picture.h"
#include "app/settings/presentation/presentation_panes_model.h"
#include "app/settings/recorder/shortcut_recorder.h"

class QLabel;

namespace orvanta {

class MouseEffectsRenderer;

// A settings row that records one global shortcut: the recorder, and under it one note line, a refusal
// (with a warning sign, in red where asked) or a warning in the secondary style.
class ShortcutField final : public QWidget {
public:
    ShortcutField(const std::string& title, bool refusalInRed, QWidget* parent = nullptr);

    // Told what the recorder produced; none: the person cleared it.
    std::function<void(const std::optional<RecordedShortcut>&)> onRecord;
    void show(const std::optional<RecordedShortcut>& shortcut, const LegendSet& legends,
              const std::optional<std::string>& refusal, const std::optional<std::string>& warning);

    ShortcutRecorder& recorder() const { return *recorder_; }
    QLabel& note() const { return *note_; }

private:
    ShortcutRecorder* recorder_;
    QLabel* note_;
    bool refusalInRed_;
};

// What the mouse preview shows: the three click ripples and the halo, each in the theme's colours.
struct MousePreviewContent {
    bool ripples = true;
    bool halo = false;
    MouseColours colours;
    bool operator==(const MousePreviewContent&) const = default;
};

// A still picture of the click ripples, frozen a quarter second in, and the halo, by the pointer
// effects' own renderer; drawn again only when the content or the size changed.
class MousePreview final : public LayerPicture {
public:
    static constexpr int previewHeight = 150;

    explicit MousePreview(QWidget* parent = nullptr);
    ~MousePreview() override;
    void show(const MousePreviewContent& content);
    int draws() const { return draws_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw();

    std::optional<MousePreviewContent> content_;
    std::optional<std::pair<MousePreviewContent, QSize>> drawn_;
    int draws_ = 0;
};

// One of the four presentation panes of the settings window, over the one shared model: the window
// tells it when it is shown or left, and the model follows.
class PresentationPane final : public SettingsPaneModel {
public:
    PresentationPane(SettingsPane pane, std::shared_ptr<PresentationPanesModel> model);

    // The pane's view for any of the four panes; an empty one for any other.
    static std::unique_ptr<QWidget> view(SettingsPane pane, PresentationPanesModel& model);

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
    void paneAppeared() override { model_->paneAppeared(pane_); }
    void paneDisappeared() override { model_->paneDisappeared(pane_); }
    void windowActivated() override { model_->announce(); }

private:
    SettingsPane pane_;
    std::shared_ptr<PresentationPanesModel> model_;
};

}  // namespace orvanta
