#include "app/shell/root_copies.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "app/shell/toolkit_connection.h"

namespace orvanta::RootCopies {
namespace {

class Keeper final : public QAbstractNativeEventFilter {
public:
    explicit Keeper(xcb_connection_t* c) : c_(c) {
        const xcb_screen_t* first = nullptr;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
            roots_.push_back(it.data->root);
            first = first != nullptr ? first : it.data;
        }
        const char name[] = "RANDR";
        if (auto* randr =
                xcb_query_extension_reply(c, xcb_query_extension(c, std::strlen(name), name), nullptr)) {
            if (randr->present)
                randrEvent_ = randr->first_event;
            std::free(randr);
        }
        // A window of its own on the root, never shown, whose configure comes back as the root's copy
        // that the toolkit is let to see after the outputs changed.
        if (first != nullptr) {
            nudge_ = xcb_generate_id(c);
            const std::uint32_t values[] = {1};
            xcb_create_window(c, 0, nudge_, first->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
            xcb_flush(c);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        // The outputs changed: the toolkit reads the screens on the root's next configure, which without
        // a change of the screen's size never comes. One is brought: the nudge window's, let through.
        // The server tells its last change again each time the screens are read, as the toolkit does on
        // that copy; only a change of the times the screen's event carries is new, or the nudge would
        // answer its own echo for as long as the program runs.
        if (randrEvent_ != 0 && kind == randrEvent_) {
            if (isNewChange(static_cast<const std::uint8_t*>(message)) && !screensChanged_ && nudge_ != 0) {
                nudged_ = !nudged_;
                const std::uint32_t width = nudged_ ? 2 : 1;
                xcb_configure_window(c_, nudge_, XCB_CONFIG_WINDOW_WIDTH, &width);
                xcb_flush(c_);
                screensChanged_ = true;
            }
            return false;
        }
        if (kind != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        if (std::ranges::find(roots_, configure->event) == roots_.end() ||
            configure->window == configure->event)
            return false;
        if (screensChanged_) {
            screensChanged_ = false;
            return false;
        }
        return true;
    }

private:
    // A screen-change event: its root's times (of the last change asked for, and of the last one the
    // server found) differ from the last such event's.
    bool isNewChange(const std::uint8_t* event) {
        std::uint32_t words[3];
        std::memcpy(words, event + 4, sizeof words);
        const Times times{words[0], words[1]};
        const xcb_window_t root = words[2];
        auto seen = std::ranges::find(changes_, root, &Change::root);
        if (seen == changes_.end()) {
            changes_.push_back({root, times});
            return true;
        }
        if (seen->times == times)
            return false;
        seen->times = times;
        return true;
    }

    using Times = std::pair<std::uint32_t, std::uint32_t>;
    struct Change {
        xcb_window_t root;
        Times times;
    };

    xcb_connection_t* c_;
    std::vector<xcb_window_t> roots_;
    std::uint8_t randrEvent_ = 0;
    xcb_window_t nudge_ = 0;
    bool nudged_ = false;
    bool screensChanged_ = false;
    std::vector<Change> changes_;
};

}  // namespace

void keepFromToolkit() {
    static Keeper* installed = nullptr;
    xcb_connection_t* c = toolkitConnection();
    if (installed != nullptr || c == nullptr || QCoreApplication::instance() == nullptr)
        return;
    auto* keeper = new Keeper(c);
    installed = keeper;
    QCoreApplication::instance()->installNativeEventFilter(keeper);
    // Gone with the application, whose filters go with it; a later application gets one of its own.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [keeper] {
        delete keeper;
        installed = nullptr;
    });
}

}  // namespace orvanta::RootCopies
