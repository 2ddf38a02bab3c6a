#include "shortcuts/atspi_focus_reader.h"

#include <atspi/atspi-constants.h>
#include <glib.h>

#include <array>
#include <deque>
#include <utility>
#include <vector>

#include "shortcuts/ax_watcher.h"
#include "system/accessibility/accessibility_events.h"
#include "system/accessibility/accessibility_link.h"

namespace orvanta {
namespace {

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
        cancelRecheck();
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
            link->listen({AccessibilityEvents::focus(),
                          [this](const AccessibilityLink::Event& event) { focusEvent(event); },
                          // A bus came, or a new bus or registry: the focus is read again, as events may
                          // have gone.
                          [this] { reread(); }});
        }
        return link->connect();
    }

    static bool takesText(AccessibilityLink& link, const AccessibleRef& element,
                          const std::vector<uint32_t>& states) {
        return AXWatcher::isTextInput(focusRoleOf(link.role(element).value_or(ATSPI_ROLE_INVALID)),
                                      AccessibilityLink::hasState(states, ATSPI_STATE_EDITABLE));
    }
    AccessibilityLink::Sought textInput() {
        return [link = link.get()](const AccessibleRef& element, const std::vector<uint32_t>& states) {
            return takesText(*link, element, states);
        };
    }
    bool takesText(const AccessibleRef& element) { return takesText(*link, element, link->states(element)); }

    void reread() {
        if (pid)
            watch(pid, generation.load());
    }

    void watch(std::optional<int32_t> process, uint64_t generation) {
        cancelRecheck();
        pid = process;
        // A later watch is queued behind this one: its answer is the one that counts.
        if (!process || generation != this->generation.load() || !connect())
            return;
        const std::optional<AccessibleRef> focused = link->focusedIn(*process, textInput());
        const bool text = focused && takesText(*focused);
        if (pid == process && generation == this->generation.load())
            report(text);
    }

    void focusEvent(const AccessibilityLink::Event& event) {
        // The element losing the focus says so too; the one gaining it answers.
        if (!pid || event.detail1 == 0 || link->processOf(event.source.name) != *pid)
            return;
        cancelRecheck();
        if (takesText(event.source)) {
            report(true);
            return;
        }
        const bool text = textBelow(event.source);
        report(text);
        if (!text)
            scheduleRecheck(event.source, 0);
    }

    // A window's pane may take the focus while the caret sits in a paragraph inside it (a writer's
    // document after its menu closed): the focused element beneath it answers. The application's own
    // search leaves out what a document that manages its descendants holds: where it finds no text
    // field, the walk looks.
    bool textBelow(const AccessibleRef& element) {
        if (const std::optional<AccessibleRef> asked = link->focusedBelow(element).value_or(std::nullopt);
            asked && takesText(*asked))
            return true;
        std::vector<AccessibleRef> children = link->children(element);
        const std::optional<AccessibleRef> inside =
            link->focusedWithin({std::deque<AccessibleRef>(children.begin(), children.end())}, textInput());
        return inside && takesText(*inside);
    }

    // A writer gives its window the focus first and moves it into its document a moment later without
    // a word: the pane that took the focus is looked into again then, twice at most, until the next
    // focus event or watch.
    static constexpr std::array<guint, 2> recheckMs{400, 1600};
    GSource* recheck = nullptr;

    void cancelRecheck() {
        if (recheck == nullptr)
            return;
        g_source_destroy(recheck);
        g_source_unref(recheck);
        recheck = nullptr;
    }

    void scheduleRecheck(const AccessibleRef& element, std::size_t round) {
        if (round >= recheckMs.size())
            return;
        struct Look {
            Thread* thread;
            AccessibleRef element;
            std::size_t round;
        };
        recheck = g_timeout_source_new(recheckMs[round]);
        g_source_set_callback(
            recheck,
            [](gpointer data) -> gboolean {
                const auto* look = static_cast<Look*>(data);
                Thread* thread = look->thread;
                // Called from the source itself: it is finished with once this returns.
                g_source_unref(thread->recheck);
                thread->recheck = nullptr;
                if (thread->textBelow(look->element))
                    thread->report(true);
                else
                    thread->scheduleRecheck(look->element, look->round + 1);
                return G_SOURCE_REMOVE;
            },
            new Look{this, element, round}, [](gpointer data) { delete static_cast<Look*>(data); });
        g_source_attach(recheck, context);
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
