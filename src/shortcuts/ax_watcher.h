#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/shortcuts/app_watching.h"
#include "shortcuts/atspi_focus_reader.h"
#include "system/accessibility/accessibility_link.h"

namespace orvanta {

class AccessibilityBus;

// What the focused element is, as far as taking text goes.
enum class FocusRole : uint8_t { textField, textArea, comboBox, other };

// Follows one process, the front application, through the accessibility bus's events: whether the
// focused element takes text, and when its menus may have changed: its number of windows changed, or a
// top menu of its menu bar got items (toolkits that build a menu when it first opens). Events within a
// second share one check, and only a changed window count is reported; they are followed on the
// accessibility bus thread, where the callback is called. A new bus is reported too: what was read of
// the application on the former one may be gone. The focus has a reader of its own, which no menu read
// holds up.
class AXWatcher final : public AppWatching {
public:
    static constexpr double checkDelay = 1.0;

    AXWatcher(std::shared_ptr<AccessibilityBus> bus, std::function<void(int32_t pid)> onWindowsChanged);
    ~AXWatcher() override;
    AXWatcher(const AXWatcher&) = delete;
    AXWatcher& operator=(const AXWatcher&) = delete;

    void watch(std::optional<int32_t> pid) override;
    bool isTextInputFocused() const override { return focus_.load(); }

    // An editable element takes text; so do text fields, text areas and combo boxes.
    static bool isTextInput(FocusRole role, bool editable);

    struct Session;

    // Bus thread only: the events of top menus getting their items are listened to, or no more.
    void listenForMenuFill(bool listen);

private:
    // The focus reader's thread.
    void focusRead(bool textInput);

    std::shared_ptr<AccessibilityBus> bus_;
    std::function<void(int32_t)> onWindowsChanged_;
    std::atomic<bool> focus_{false};
    AtspiFocusReader focusReader_{[this](bool textInput) { focusRead(textInput); }};
    // Bus thread only.
    void startSession(int32_t pid);
    std::unique_ptr<Session> session_;
    std::optional<int32_t> watched_;
    std::optional<AccessibilityLink::ListenerID> windowListener_;
    std::optional<AccessibilityLink::ListenerID> menuFillListener_;
    // The watcher's two listeners: the window events, and the menu events.
    std::vector<AccessibilityLink::Listener> listeners();
    // The view of the bus was built again.
    void rebuilt();
};

}  // namespace orvanta
