// orvanta-probe coordinator: drives one overlay coordinator from the line form of `replay`, with
// surfaces that note what they are told, a manual clock and timer, and settings in memory.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/overlay/coordinator.h"
#include "commands.h"
#include "core/catalogue/built_in_themes.h"
#include "core/text/unicode.h"
#include "replay_input.h"
#include "replay_lines.h"

namespace {

using nlohmann::json;
using namespace orvanta;

constexpr const char* usage =
    "usage: orvanta-probe coordinator [--mode board|pill|both] [--settings JSON] [--fn-triple-tap]\n";

class MemoryDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> value(std::string_view key) const override {
        auto found = values_.find(std::string(key));
        return found == values_.end() ? std::nullopt : std::optional<DefaultsValue>(found->second);
    }
    void set(std::string_view key, DefaultsValue value) override {
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    void remove(std::string_view key) override { values_.erase(std::string(key)); }
    std::vector<std::string> keys() const override {
        std::vector<std::string> all;
        for (const auto& entry : values_)
            all.push_back(entry.first);
        return all;
    }

private:
    std::map<std::string, DefaultsValue> values_;
};

// Fires only when a tick line says the time has come.
class LineTimer final : public OneShotScheduler {
public:
    void schedule(double seconds, std::function<void()> action) override {
        delay = (std::isnan(seconds) || seconds < 0) ? 0 : seconds;
        armedAt = now;
        action_ = std::move(action);
    }
    void cancel() override { action_ = nullptr; }
    bool isArmed() const override { return static_cast<bool>(action_); }
    void fire() {
        if (auto action = std::exchange(action_, nullptr))
            action();
    }
    std::optional<double> deadline() const {
        return action_ ? std::optional<double>(armedAt + delay) : std::nullopt;
    }

    double now = 0;
    double delay = 0;
    double armedAt = 0;

private:
    std::function<void()> action_;
};

class NoTransactions final : public DrawingTransactions {
public:
    void begin() override {}
    void commit() override {}
    void measure(uint64_t) override {}
    void setPresentedHandler(std::function<void(uint64_t)>) override {}
};

// What the surfaces were told while one line was handled.
struct Told {
    std::optional<KeyStateSnapshot> board;
    std::optional<std::vector<PillItem>> pill;
    json sounds = json::array();
    bool shownChanged = false;

    void clear() { *this = Told(); }
};

class Board final : public BoardSurface {
public:
    explicit Board(Told& told) : told_(told) {}
    void show() override { setShown(true); }
    void hide() override { setShown(false); }
    bool isShown() const override { return shown; }
    void render(const KeyStateSnapshot& snapshot) override { told_.board = snapshot; }
    void apply(const Theme&, const KeyboardGeometry&, const LegendSet&, double) override {}
    void showPermissionNotice(bool) override {}
    void escapePressed() override {}
    void apply(const std::optional<FaceLabels>&) override {}
    void showNotice(std::string_view, double) override {}
    bool shown = false;

private:
    void setShown(bool now) {
        told_.shownChanged = told_.shownChanged || now != shown;
        shown = now;
    }
    Told& told_;
};

class Pill final : public PillSurface {
public:
    explicit Pill(Told& told) : told_(told) {}
    void show() override { setShown(true); }
    void hide() override { setShown(false); }
    bool isShown() const override { return shown; }
    void render(const std::vector<PillItem>& items) override { told_.pill = items; }
    void apply(PillStyle, double) override {}
    void apply(PillTextFace) override {}
    void apply(PillGlassInk) override {}
    void dock(const std::optional<ScreenRect>&) override {}
    bool shown = false;

private:
    void setShown(bool now) {
        told_.shownChanged = told_.shownChanged || now != shown;
        shown = now;
    }
    Told& told_;
};

std::string_view typingName(TypingVisibility typing) {
    switch (typing) {
        case TypingVisibility::shown:
            return "shown";
        case TypingVisibility::dots:
            return "dots";
        case TypingVisibility::hidden:
            return "hidden";
    }
    return "shown";
}

json eventJSON(const KeyEvent& event) {
    if (const auto* down = std::get_if<KeyDown>(&event))
        return {{"keyDown",
                 {{"key", rawValue(down->key)}, {"isRepeat", down->isRepeat}, {"flags", down->flags}}}};
    if (const auto* up = std::get_if<KeyUp>(&event))
        return {{"keyUp", {{"key", rawValue(up->key)}, {"flags", up->flags}}}};
    if (const auto* flags = std::get_if<FlagsChanged>(&event)) {
        json body = {{"flags", flags->flags}};
        if (flags->key)
            body["key"] = rawValue(*flags->key);
        return {{"flagsChanged", std::move(body)}};
    }
    if (const auto* unplaced = std::get_if<UnplacedKeyDown>(&event))
        return {{"unplacedKeyDown",
                 {{"character", unicode::encodeUTF8(unplaced->character)},
                  {"isRepeat", unplaced->isRepeat},
                  {"flags", unplaced->flags}}}};
    const auto& media = std::get<MediaKeyEvent>(event);
    return {{"media", {{"key", caseName(media.key)}, {"isDown", media.isDown}}}};
}

class Sounds final : public KeySoundSink {
public:
    explicit Sounds(Told& told) : told_(told) {}
    void key(const KeyEvent& event, TypingVisibility typing) override {
        json heard = eventJSON(event);
        heard["typing"] = typingName(typing);
        told_.sounds.push_back(std::move(heard));
    }

private:
    Told& told_;
};

}  // namespace

int runCoordinator(int argc, char** argv) {
    std::optional<OverlayMode> mode;
    std::optional<OverlaySettings> settings;
    bool fnTripleTap = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--fn-triple-tap") {
            fnTripleTap = true;
        } else if (option == "--mode" && i + 1 < argc) {
            const std::string_view name = argv[++i];
            if (name == "board")
                mode = OverlayMode::keyboard;
            else if (name == "pill")
                mode = OverlayMode::pill;
            else if (name == "both")
                mode = OverlayMode::both;
            else
                return std::fputs(usage, stderr), 1;
        } else if (option == "--settings" && i + 1 < argc) {
            auto tree = JSONValue::parse(argv[++i]);
            std::optional<OverlaySettings> decoded;
            if (tree)
                if (auto read = overlaySettingsFromJSON(*tree))
                    decoded = std::move(*read);
            if (!decoded) {
                std::fputs("orvanta-probe: --settings is not an overlay.v1 value\n", stderr);
                std::fputs(usage, stderr);
                return 1;
            }
            settings = std::move(*decoded);
        } else {
            return std::fputs(usage, stderr), 1;
        }
    }
    OverlaySettings initial = settings.value_or(OverlaySettings());
    if (mode)
        initial.mode = *mode;

    MemoryDefaults defaults;
    SettingsStore store(defaults);
    store.setValue(initial);
    LineTimer timer;
    NoTransactions transactions;
    Told told;
    auto board = std::make_shared<Board>(told);
    auto pill = std::make_shared<Pill>(told);
    KeySet reallyDown;

    CoordinatorParts parts;
    parts.surface = board;
    parts.settings = &store;
    parts.scheduler = &timer;
    parts.transactions = &transactions;
    parts.clock = [&timer] { return timer.now; };
    parts.isKeyDown = [&reallyDown](KeyID key) { return reallyDown.contains(key); };
    parts.legendsProvider = [] { return LegendSet(); };  // no layout: characters from the US table
    parts.standardProvider = [] { return PhysicalStandard::ansi; };
    parts.isLaptop = true;
    parts.capsLockOn = [] { return false; };
    parts.uptimeNs = [&timer] { return static_cast<uint64_t>(std::llround(timer.now * 1e9)); };
    parts.secureInputOn = [] { return false; };
    parts.resolveTheme = [](const std::string& id) -> std::optional<Theme> {
        if (const Theme* theme = BuiltInThemes::theme(id))
            return *theme;
        return std::nullopt;
    };
    Coordinator coordinator(std::move(parts));
    coordinator.fnTripleTapEnabled = fnTripleTap;
    coordinator.attach(
        pill, std::make_shared<EmptyShortcutBookReader>(), [] { return false; },
        [] { return TopRowMode::media; });
    coordinator.attach(std::make_shared<Sounds>(told));

    int status = 0;
    std::string text;
    for (int number = 1; std::getline(std::cin, text); ++number) {
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        auto line = probe::readReplayLine(text);
        if (!line) {
            std::fprintf(stderr, "orvanta-probe: line %d: %s\n", number, line.error().c_str());
            std::puts(json({{"error", line.error()}}).dump().c_str());
            status = 1;
            continue;
        }
        told.clear();
        const BoardFace faceBefore = coordinator.face();
        timer.now = line->t;
        reallyDown = line->down;
        if (line->event)
            coordinator.handle(*line->event);
        else
            timer.fire();

        json out = {{"next", probe::deadline(timer.deadline())}, {"sounds", told.sounds}};
        if (told.board)
            out["board"] = {{"pressed", probe::keySetJSON(told.board->pressed)},
                            {"capsLock", told.board->capsLockOn},
                            {"layer", probe::layerName(told.board->layer)}};
        if (coordinator.face() != faceBefore)
            out["face"] = probe::faceJSON(coordinator.face());
        if (told.pill)
            out["pill"] = probe::pillItemsJSON(*told.pill);
        if (told.shownChanged)
            out["shown"] = {{"board", board->shown}, {"pill", pill->shown}};
        std::puts(out.dump().c_str());
    }
    return status;
}
