#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/geometry/physical_standard.h"
#include "core/legends/key_layout_data.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_session.h"
#include "input/xkb/xkb_layout.h"
#include "system/loop/main_loop.h"

struct xkb_context;

namespace orvanta {

// The shell's hook for changes of the selected keyboard layout; the callback runs on the main thread.
class InputSourceWatching {
public:
    virtual ~InputSourceWatching() = default;
    std::function<void()> onChange;
};

using LayoutReader = std::function<std::shared_ptr<const KeyLayoutData>()>;

// The standard a keyboard type code stands for: 41 ISO, 42 JIS, any other ANSI.
PhysicalStandard physicalStandardForKeyboardType(uint32_t keyboardType);

class KeyboardWatcher;

// The person's keyboard layouts: the current one (falling back to an ASCII-capable one), an ASCII-capable
// one for shortcuts, and the notice that the selection changed. Nothing is cached: every read asks the
// readers again.
class InputSource final : public InputSourceWatching {
public:
    // Layouts from the two readers, without change notices (recorded layouts in tests).
    InputSource(LayoutReader current, LayoutReader asciiCapable);
    // The live source: layouts read from the shared connection's keymap, changes noticed on `loop`
    // (the connection's) and told to `onChange` once a burst of keymap notices has settled.
    static std::expected<std::unique_ptr<InputSource>, X11Error> open(
        MainLoop& loop, std::shared_ptr<X11Connection> connection);
    ~InputSource() override;
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    std::shared_ptr<const KeyLayoutData> currentLayout() const;
    std::shared_ptr<const KeyLayoutData> asciiCapableLayout() const;
    // The standard of the keyboard the current layout is typed on.
    PhysicalStandard physicalStandard() const;

    // A layout by input-source id, without a display.
    static std::shared_ptr<const KeyLayoutData> layout(std::string_view id);

private:
    LayoutReader current_;
    LayoutReader asciiCapable_;
    std::unique_ptr<KeyboardWatcher> watcher_;
};

// The live keymap reader and change watcher behind InputSource.open, on the shared connection. It
// reads the connection's keyboard notices and tells a new keymap once its quiet period, a timer on the
// loop, has run out. A switch of group is one notice that needs no quiet: it is told while its notice
// is read, before any key the server sent after it, and the layout read then is the group it names.
class KeyboardWatcher final : public X11EventHandler {
public:
    // How long the keymap must stay quiet before a change is told: loading a layout sends a burst of
    // notices.
    static constexpr uint64_t settleNs = 150'000'000;

    static std::expected<std::unique_ptr<KeyboardWatcher>, X11Error> open(
        MainLoop& loop, std::shared_ptr<X11Connection> connection, std::function<void()> onChange);
    ~KeyboardWatcher() override;
    KeyboardWatcher(const KeyboardWatcher&) = delete;
    KeyboardWatcher& operator=(const KeyboardWatcher&) = delete;

    void handleEvent(XEvent& event) override;
    void eventsRead() override;

    // Absent when the server's keymap cannot be read.
    std::shared_ptr<const XkbLayout> currentLayout() const;
    // The current group when it types ASCII, else another group of the keymap that does, else the US
    // layout by id, else an empty layout.
    std::shared_ptr<const XkbLayout> asciiCapableLayout() const;

private:
    KeyboardWatcher(MainLoop& loop, std::shared_ptr<X11Connection> connection,
                    std::function<void()> onChange);
    bool setUp();
    void settled();
    std::shared_ptr<const XkbLayout> layoutOfGroup(bool current, uint32_t group) const;

    MainLoop& loop_;
    std::shared_ptr<X11Connection> connection_;
    Display* display_ = nullptr;
    std::function<void()> onChange_;
    ::xkb_context* context_ = nullptr;
    int32_t device_ = -1;
    int timerFd_ = -1;
    bool watchingTimer_ = false;
    bool sawKeymap_ = false;  // map or new-keyboard notices since the last look
    bool sawChange_ = false;  // new rules names since the last look
    // The group the last group notice named; none until one comes, and again after a new keymap.
    std::optional<uint32_t> group_;
    unsigned long rulesAtom_ = 0;
    int xkbEventBase_ = 0;
    uint64_t loansSeen_ = 0;  // keymap loans of the text poster already accounted for
};

}  // namespace orvanta
