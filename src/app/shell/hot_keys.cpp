#include "app/shell/hot_keys.h"

#include <cassert>

namespace orvanta {
namespace {

using namespace HotKeyModifiers;

// Set only while a hold hot key's action runs.
std::optional<double>& currentEventTime() {
    static std::optional<double> time;
    return time;
}

}  // namespace

const HotKeyCombo HotKeyCombo::showHide{40, control | option | command};
const HotKeyCombo HotKeyCombo::clickToType{17, control | option | command};

std::string_view caseName(HotKeyResult::Kind kind) {
    switch (kind) {
        case HotKeyResult::Kind::ok:
            return "ok";
        case HotKeyResult::Kind::cleared:
            return "cleared";
        case HotKeyResult::Kind::needsModifier:
            return "needsModifier";
        case HotKeyResult::Kind::fnNotAllowed:
            return "fnNotAllowed";
        case HotKeyResult::Kind::takenBySystem:
            return "takenBySystem";
        case HotKeyResult::Kind::takenByOrvanta:
            return "takenByOrvanta";
        case HotKeyResult::Kind::takenByAnotherApp:
            return "takenByAnotherApp";
    }
    return {};
}

X11HotKeyPlatform::X11HotKeyPlatform(std::shared_ptr<X11Connection> connection)
    : hotKeys_(X11HotKeys::make(std::move(connection))) {}

std::expected<std::shared_ptr<void>, HotKeyGrabError> X11HotKeyPlatform::registerCombo(
    const HotKeyCombo& combo, std::function<void(const HotKeyEvent&)> handler) {
    auto grab = hotKeys_->grab(combo.keyCode, combo.modifiers, std::move(handler));
    if (!grab)
        return std::unexpected(grab.error());
    return std::shared_ptr<void>(std::move(*grab));
}

std::unique_ptr<HotKey> HotKey::make(HotKeyPlatform& platform, uint32_t keyCode, uint32_t modifiers,
                                     std::function<void()> action) {
    const uint32_t id = platform.takeID();
    const std::thread::id mainThread = std::this_thread::get_id();
    auto registration = platform.registerCombo(
        HotKeyCombo{keyCode, modifiers}, [action = std::move(action), mainThread](const HotKeyEvent& event) {
            assert(std::this_thread::get_id() == mainThread);
            (void)mainThread;
            if (event.isPress && action)
                action();
        });
    if (!registration)
        return nullptr;
    return std::unique_ptr<HotKey>(new HotKey(id, std::move(*registration)));
}

std::unique_ptr<HoldHotKey> HoldHotKey::make(HotKeyPlatform& platform, const HotKeyCombo& combo,
                                             std::function<void()> onPress, std::function<void()> onRelease) {
    const uint32_t id = platform.takeID();
    auto registration = platform.registerCombo(
        combo, [onPress = std::move(onPress), onRelease = std::move(onRelease)](const HotKeyEvent& event) {
            // X server time is milliseconds of the system's monotonic clock.
            const std::optional<double> time =
                event.serverTime > 0 ? std::optional<double>(event.serverTime / 1000.0) : std::nullopt;
            const std::optional<double> outer = std::exchange(currentEventTime(), time);
            if (event.isPress) {
                if (onPress)
                    onPress();
            } else if (onRelease) {
                onRelease();
            }
            currentEventTime() = outer;
        });
    if (!registration)
        return nullptr;
    return std::unique_ptr<HoldHotKey>(new HoldHotKey(id, std::move(*registration)));
}

std::optional<double> HoldHotKey::eventTime() {
    return currentEventTime();
}

RegisterHotKey registerHotKeyWith(std::shared_ptr<HotKeyPlatform> platform) {
    return [platform = std::move(platform)](const HotKeyCombo& combo, std::function<void()> action) {
        return HotKey::make(*platform, combo, std::move(action));
    };
}

RegisterHoldHotKey registerHoldHotKeyWith(std::shared_ptr<HotKeyPlatform> platform) {
    return [platform = std::move(platform)](const HotKeyCombo& combo, std::function<void()> onPress,
                                            std::function<void()> onRelease) {
        return HoldHotKey::make(*platform, combo, std::move(onPress), std::move(onRelease));
    };
}

}  // namespace orvanta
