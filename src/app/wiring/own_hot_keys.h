#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/overlay/overlay_surfaces.h"
#include "app/shell/hot_keys.h"
#include "system/defaults/user_defaults.h"

namespace orvanta {

// The wiring's own two hot keys, registered when no product wiring brings the command hot keys.
class OwnHotKeys final {
public:
    struct Row {
        HotKeyCombo combo;
        const char* failure;  // the log line when it cannot be registered
    };
    static const std::vector<Row>& table();

    // Registers every row's hot key, which runs `showHide` or `clickToType`; one that cannot be
    // registered is logged.
    void registerAll(const RegisterHotKey& registerHotKey, const std::function<void()>& showHide,
                     const std::function<void()>& clickToType);
    void clear() { keys_.clear(); }
    // The combinations registered now.
    std::vector<HotKeyCombo> registered() const;

private:
    std::vector<std::pair<HotKeyCombo, std::unique_ptr<HotKey>>> keys_;
};

// The board's Click to Type as the defaults keep it across launches, and its one-time explanation.
class KeptClickToType final {
public:
    // The defaults key of the choice, a truth value.
    static constexpr std::string_view key = "clickToType.on";
    static constexpr double noticeSeconds = 5.0;
    // The one-time explanation when Click to Type is turned on; none names the front application.
    static std::string notice(const std::optional<std::string>& appName);

    // `defaults` none: it starts off every time.
    KeptClickToType(OverlaySurface& board, UserDefaults* defaults) : board_(board), defaults_(defaults) {}

    // At the start: as the person left it, where typing is `allowed`.
    void restore(bool allowed);
    // The person turned it on or off; the first time on explains it, naming the application in front.
    void toggle(bool allowed, const std::function<std::optional<std::string>()>& frontAppName);
    // The entry was changed by hand.
    void reload(bool allowed);
    // Writes a change made on the board.
    void keep();
    bool hasExplained() const { return explained_; }

private:
    OverlaySurface& board_;
    UserDefaults* defaults_;
    // The board's Click to Type as the entry accounts for it: as the start or a hand edit of the entry
    // made it, or as last written.
    bool kept_ = false;
    bool explained_ = false;
};

}  // namespace orvanta
