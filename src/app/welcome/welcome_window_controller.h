#pragma once
#include <QDialog>
#include <QImage>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/welcome/welcome_model.h"
#include "core/overlay/screen_geometry.h"

namespace orvanta {

class WelcomeView;

// Which layout the first-run pages use; the controller sets it when it places the window.
struct WelcomeLayout {
    bool compact = false;
};

// The first-run window: closes on Escape like on its close button, and cannot be minimised.
class WelcomeWindow final : public QDialog {
public:
    WelcomeWindow();
    std::function<void()> onCancel;
    std::function<void()> onClosed;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// Owns the first-run window: builds it once, places it beside the overlay so that the board stays in
// sight (or in the middle of the screen when there is no overlay to avoid), brings it forward again when
// keys start arriving, and turns its closing into the model's early close and `onClose`. Main thread.
class WelcomeWindowController final {
public:
    struct Placement {
        ScreenRect visible;
        std::optional<ScreenRect> board;
    };
    using Present = std::function<void(QWidget&)>;
    using PlacementSource = std::function<std::optional<Placement>()>;

    WelcomeWindowController(std::shared_ptr<WelcomeModel> model, Present present, PlacementSource placement,
                            std::function<bool()> reduceMotion = {});
    ~WelcomeWindowController();
    WelcomeWindowController(const WelcomeWindowController&) = delete;
    WelcomeWindowController& operator=(const WelcomeWindowController&) = delete;

    // The default way to bring the window forward.
    static void presentLive(QWidget& window);
    // The visible frame of the screen that holds most of `rect`, else the first screen's.
    static std::optional<ScreenRect> liveScreen(const std::optional<ScreenRect>& rect);

    void show();
    void trustChanged(bool trusted);
    bool isOpen() const { return isOpen_; }
    bool isBuilt() const { return window_ != nullptr; }
    // The window once built; none before.
    const QWidget* builtWindow() const { return window_.get(); }
    const WelcomeLayout& layout() const { return layout_; }
    WelcomeModel& model() { return *model_; }
    // Builds the window on first use.
    WelcomeWindow& window();

    std::function<void()> onClose;

private:
    void build();
    void drawNextTile(std::size_t index);
    void place();
    void windowWillClose();

    std::shared_ptr<WelcomeModel> model_;
    Present present_;
    PlacementSource placement_;
    std::function<bool()> reduceMotion_;
    WelcomeLayout layout_;
    bool isOpen_ = false;
    std::unique_ptr<WelcomeWindow> window_;
    WelcomeView* view_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvanta
