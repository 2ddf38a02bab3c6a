// orvanta-probe replay: drives one key state, face state, pill repeat filter, classifier and pill model
// from JSON lines, the way the overlay's coordinator drives them, and prints what each would show.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "core/faces/face_state.h"
#include "core/keys/key_event.h"
#include "core/keys/key_state.h"
#include "core/legends/legend_set.h"
#include "core/pill/pill_classifier.h"
#include "core/pill/pill_model.h"
#include "core/pill/pill_repeats.h"
#include "replay_input.h"
#include "replay_lines.h"

namespace {

using nlohmann::json;
using namespace orvanta;

constexpr double holdDelay = 0.4;
constexpr double sweepAfter = 1.5;

// What the sweep asks about: the keys a line names as really down, nothing else.
class ListedKeys final : public LiveKeyState {
public:
    KeySet down;
    bool isDown(KeyID key) const override { return down.contains(key); }
};

json keyStateJSON(const KeyState& state) {
    return {{"pressed", probe::keySetJSON(state.snapshot().pressed)},
            {"capsLock", state.snapshot().capsLockOn},
            {"layer", probe::layerName(state.snapshot().layer)},
            {"next", probe::deadline(state.nextDeadline())}};
}

json faceJSON(const FaceState& state) {
    json out = probe::faceJSON(state.face());
    out["next"] = probe::deadline(state.nextDeadline());
    return out;
}

json pillJSON(const PillModel& pill) {
    return {{"items", probe::pillItemsJSON(pill.items())}, {"next", probe::deadline(pill.nextDeadline())}};
}

}  // namespace

int runReplay(int argc, char**) {
    if (argc != 0) {
        std::fputs("usage: orvanta-probe replay < lines\n", stderr);
        return 1;
    }
    KeyState keyState(holdDelay, sweepAfter);
    FaceState faceState{CheatsheetSettings()};
    PillRepeats repeats;
    PillModel pill{PillSettings()};
    const LegendSet legends;  // no layout: the classifier falls back to the US characters
    const KeySet noLatches;
    ListedKeys live;

    auto noName = [](const Combo&) -> std::optional<std::string> { return std::nullopt; };
    auto noChord = [](const Combo&, const Combo&) -> std::optional<std::string> { return std::nullopt; };
    auto noCompose = [](KeyID, KeyModifiers) -> std::optional<ComposedText> { return std::nullopt; };
    auto notInTextField = [] { return false; };
    auto noKeypad = [](KeyID, bool, bool) -> std::optional<KeypadLevel> { return std::nullopt; };

    int status = 0;
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        auto fail = [&](const std::string& why) {
            std::fprintf(stderr, "orvanta-probe: line %d: %s\n", number, why.c_str());
            std::puts(json({{"error", why}}).dump().c_str());
            status = 1;
        };
        auto read = probe::readReplayLine(line);
        if (!read) {
            fail(read.error());
            continue;
        }
        const double now = read->t;
        live.down = read->down;

        if (const std::optional<KeyEvent>& decoded = read->event) {
            keyState.apply(*decoded, now);
            const KeySet& held = keyState.snapshot().pressed;
            faceState.apply(*decoded, held, noLatches, now);
            bool repeated = repeats.isRepeat(*decoded, held);
            if (auto accent = PillClassifier::accent(*decoded, held, true, noCompose))
                pill.apply(PillInput::typed(*accent), now);
            // Keys named as on the PC board Linux desktops get by default.
            auto classified = PillClassifier::classify(
                *decoded, held, keyState.snapshot().capsLockOn, legends, true, TopRowMode::media, noName,
                noName, true, repeated, notInTextField, std::nullopt, noChord, noCompose,
                faceState.levelThreeKeys(), legends.composeKeys, noKeypad);
            if (classified)
                pill.apply(std::move(*classified), now);
        } else {
            // A sweep that drops keys whose releases were missed changes what the face sees as held.
            if (keyState.tick(now, live))
                faceState.latchesChanged(noLatches, keyState.snapshot().pressed, now);
            faceState.tick(now);
            pill.tick(now);
        }
        json out = {
            {"keyState", keyStateJSON(keyState)}, {"face", faceJSON(faceState)}, {"pill", pillJSON(pill)}};
        std::puts(out.dump().c_str());
    }
    return status;
}
