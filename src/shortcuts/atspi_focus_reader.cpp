#include "shortcuts/atspi_focus_reader.h"

#include <atspi/atspi-constants.h>
#include <glib.h>

#include <utility>
#include <vector>

#include "shortcuts/ax_watcher.h"
#include "system/accessibility/accessibility_link.h"

namespace orvanta {
namespace {

constexpr const char* focusEventName = "object:state-changed:focused";

FocusRole focusRoleOf(uint32_t role) {
    switch (role) {
        case ATSPI_ROLE_ENTRY:
        case ATSPI_ROLE_PASSWORD_TEXT:
        case ATSPI_ROLE_SPIN_BUTTON:
            return FocusRole::textField;
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_DOCUMENT_TEXT:
        case ATSPI_ROLE_TERMINAL:
            return FocusRole::textArea;
        case ATSPI_ROLE_COMBO_BOX:
            return FocusRole::comboBox;
        default:
            return FocusRole::other;
    }
}

}  // namespace

// Shared by the reader and its thread, which the end of the program may leave behind.
struct AtspiFocusReader::Thread {
    Report report;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::atomic<uint64_t> generation{0};

    ~Thread() {
        g_main_loop_unref(loop);
        // Work still queued is dropped with the context.
        g_main_context_unref(context);
    }

    // The reader's thread only.
    std::unique_ptr<AccessibilityLink> link;
    std::optional<int32_t> pid;

    void post(std::function<void()> work) {
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(work)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    bool connect() {
        if (!link) {
            link = std::make_unique<AccessibilityLink>(context);
            link->connect();
            link->listen({{focusEventName},
                          [this](const AccessibilityLink::Event& event) { focusEvent(event); },
                          // A bus came, or a new bus or registry: the focus is read again, as events may
                          // have gone.
                          [this] { reread(); }});
        }
        return link->connect();
    }

    bool takesText(const AccessibleRef& element) {
        const std::vector<uint32_t> states = link->states(element);
        return AXWatcher::isTextInput(focusRoleOf(link->role(element).value_or(ATSPI_ROLE_INVALID)),
                                      AccessibilityLink::hasState(states, ATSPI_STATE_EDITABLE));
    }

    void reread() {
        if (pid)
            watch(pid, generation.load());
    }

    void watch(std::optional<int32_t> process, uint64_t generation) {
        pid = process;
        // A later watch is queued behind this one: its answer is the one that counts.
        if (!process || generation != this->generation.load() || !connect())
            return;
        const std::optional<AccessibleRef> focused = link->focusedIn(*process);
        const bool text = focused && takesText(*focused);
        if (pid == process && generation == this->generation.load())
            report(text);
    }

    void focusEvent(const AccessibilityLink::Event& event) {
        // The element losing the focus says so too; the one gaining it answers.
        if (!pid || event.detail1 == 0 || link->processOf(event.source.name) != *pid)
            return;
        report(takesText(event.source));
    }
};

AtspiFocusReader::AtspiFocusReader(Report report) : thread_(std::make_shared<Thread>()) {
    thread_->report = std::move(report);
    thread_->context = g_main_context_new();
    thread_->loop = g_main_loop_new(thread_->context, FALSE);
    std::shared_ptr<Thread> state = thread_;
    worker_.emplace(
        "ax-focus",
        [state] {
            g_main_context_push_thread_default(state->context);
            g_main_loop_run(state->loop);
            state->link.reset();
            g_main_context_pop_thread_default(state->context);
        },
        // The thread holds the state while it runs, which is when the quit is dispatched.
        [raw = state.get()] { raw->post([raw] { g_main_loop_quit(raw->loop); }); });
}

AtspiFocusReader::~AtspiFocusReader() {
    worker_.reset();
}

void AtspiFocusReader::watch(std::optional<int32_t> pid) {
    const uint64_t generation = ++thread_->generation;
    Thread* state = thread_.get();
    state->post([state, pid, generation] { state->watch(pid, generation); });
}

}  // namespace orvanta
