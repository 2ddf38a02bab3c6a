#include "input/secure/atspi_secure_input.h"

#include <atspi/atspi.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "core/log/log.h"

namespace orvanta {

struct AtspiSecureInput::Loop {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
};

namespace {

// The object library comes in with the accessibility library, but our link line does not name it; its
// two calls we need are looked up at run time until it does.
void freeEvent(AtspiEvent* event) {
    using BoxedFree = void (*)(GType, gpointer);
    static const auto boxedFree = reinterpret_cast<BoxedFree>(dlsym(RTLD_DEFAULT, "g_boxed_free"));
    if (boxedFree != nullptr)
        boxedFree(ATSPI_TYPE_EVENT, event);
}

void unrefObject(gpointer object) {
    using Unref = void (*)(gpointer);
    static const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (unref != nullptr)
        unref(object);
}

void onFocus(AtspiEvent* event, void* data) {
    auto* state = static_cast<FocusSecureInput*>(data);
    if (event == nullptr)
        return;
    if (event->source == nullptr) {
        freeEvent(event);
        return;
    }
    FocusChange change;
    change.focused = event->detail1 != 0;
    change.isPasswordField = atspi_accessible_get_role(event->source, nullptr) == ATSPI_ROLE_PASSWORD_TEXT;
    GError* error = nullptr;
    change.pid = atspi_accessible_get_process_id(event->source, &error);
    if (error != nullptr) {
        change.pid = 0;
        g_error_free(error);
    }
    state->focusChanged(change);
    freeEvent(event);
}

}  // namespace

AtspiSecureInput::AtspiSecureInput() : loop_(std::make_unique<Loop>()) {
    loop_->context = g_main_context_new();
    loop_->loop = g_main_loop_new(loop_->context, FALSE);
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "secure-input");
        g_main_context_push_thread_default(loop_->context);
        const bool haveBus = atspi_init() <= 1 && atspi_get_a11y_bus() != nullptr;
        AtspiEventListener* listener = nullptr;
        if (haveBus) {
            atspi_set_main_context(loop_->context);
            listener = atspi_event_listener_new(onFocus, &state_, nullptr);
            GError* error = nullptr;
            if (listener != nullptr &&
                atspi_event_listener_register(listener, "object:state-changed:focused", &error)) {
                listening_.store(true);
            } else if (error != nullptr) {
                static const Logger log(LogCategory::app);
                log.notice("secure input stand-in: {}", error->message);
                g_error_free(error);
            }
        }
        settled_.store(true);
        if (listening_.load())
            g_main_loop_run(loop_->loop);
        if (listener != nullptr) {
            atspi_event_listener_deregister(listener, "object:state-changed:focused", nullptr);
            unrefObject(listener);
        }
        state_.clear();
        g_main_context_pop_thread_default(loop_->context);
    });
}

AtspiSecureInput::~AtspiSecureInput() {
    GMainLoop* loop = loop_->loop;
    // Quitting from the loop's own context, so a quit that comes before the loop runs is not lost.
    g_main_context_invoke(
        loop_->context,
        [](gpointer data) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop);
    if (thread_.joinable())
        thread_.join();
    g_main_loop_unref(loop_->loop);
    g_main_context_unref(loop_->context);
}

bool AtspiSecureInput::waitUntilSettled(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!settled_.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace orvanta
