#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "core/combos/key_spec.h"
#include "core/keys/key_event.h"
#include "core/text/unicode.h"
#include "input/posting/xtest_key_poster.h"
#include "input/posting/xtest_text_poster.h"
#include "input/x11/evdev_keys.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_session.h"

namespace {

using namespace orvanta;

void printUsage() {
    std::fputs("usage: orvanta-probe post --text TEXT | --keys SPEC\n", stderr);
}

}  // namespace

int runPost(int argc, char** argv) {
    if (argc != 2 || (std::string_view(argv[0]) != "--text" && std::string_view(argv[0]) != "--keys")) {
        printUsage();
        return 1;
    }
    auto x11 = X11Connection::open(nullptr);
    if (!x11) {
        std::fprintf(stderr, "orvanta-probe post: %s\n", std::string(message(x11.error())).c_str());
        return 1;
    }
    auto connection = XTestConnection::open(*x11, {std::make_shared<SyntheticLedger>()});
    if (!connection) {
        std::fprintf(stderr, "orvanta-probe post: %s\n", std::string(describe(connection.error())).c_str());
        return 1;
    }
    XTestTextPoster text(*connection);
    if (std::string_view(argv[0]) == "--text") {
        if (auto posted = text.post(argv[1]); !posted) {
            std::fprintf(stderr, "orvanta-probe post: %s\n", describe(posted.error()).c_str());
            return 1;
        }
        return 0;
    }

    const auto steps = KeySpec::parse(argv[1]);
    if (!steps) {
        std::fprintf(stderr, "orvanta-probe post: \"%s\" is not a key spec\n", argv[1]);
        return 1;
    }
    // The ISO section key and the grave key trade places on ISO layouts, so characters are looked up
    // for the board the layout implies.
    Display* display = (*connection)->display();
    const PhysicalStandard standard =
        currentPhysicalStandard(XGetXCBConnection(display), DefaultRootWindow(display));
    std::vector<KeyPost> requests;
    for (const KeySignature& step : *steps) {
        uint64_t flags = step.modifiers.eventFlags();
        std::optional<uint16_t> code = step.keyCode;
        if (!code && step.character) {
            // A character names the key that types it on the layout in use, with its level's shift.
            const std::u32string scalars = unicode::decodeUTF8(*step.character);
            const auto spot = scalars.size() == 1 ? text.spotFor(scalars.front()) : std::nullopt;
            const auto key = spot ? keyIDForXKeycode(spot->xKeycode, standard) : std::nullopt;
            code = key ? macKeyCode(*key) : std::nullopt;
            if (spot && (spot->xModifiers & ShiftMask))
                flags |= EventFlags::shift | DeviceModifierBits::leftShift;
        }
        if (!code) {
            std::fprintf(stderr, "orvanta-probe post: the keyboard layout has no key for \"%s\"\n", argv[1]);
            return 1;
        }
        requests.push_back(KeyCodePost{.code = *code, .isDown = true, .flags = flags});
        requests.push_back(KeyCodePost{.code = *code, .isDown = false, .flags = flags});
    }
    XTestKeyPoster keys(*connection);
    if (!keys.post(requests).empty()) {
        std::fprintf(stderr, "orvanta-probe post: the X server has no key for \"%s\"\n", argv[1]);
        return 1;
    }
    return 0;
}
