#include <fmt/format.h>
#include <sodium.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "audio/player/key_sound_player.h"
#include "audio/synth/sound_bank.h"
#include "core/json/json_value.h"
#include "probe_support.h"

namespace {

using namespace orvanta;

constexpr const char* usage =
    "usage: orvanta-probe sound bank PACK RATE [--dump FILE]\n"
    "       orvanta-probe sound stats PACK RATE SLOT\n"
    "       orvanta-probe sound render PACK RATE FRAMES [--play STROKE:VARIANT:PAN ...] [--volume V] --out "
    "FILE\n"
    "       orvanta-probe sound devices\n";

int fail(std::string_view message) {
    std::fprintf(stderr, "orvanta-probe sound: %.*s\n", static_cast<int>(message.size()), message.data());
    return 1;
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> whole(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Rates a sound card could run at; anything else is a typing mistake, not a bank to build.
std::optional<double> rateOf(std::string_view text) {
    const std::optional<double> rate = number(text);
    return rate && *rate >= 1000 && *rate <= 768000 ? rate : std::nullopt;
}

std::string_view strokeName(KeyStroke stroke) {
    return stroke == KeyStroke::down ? "down" : "up";
}

std::string_view variantName(KeySoundVariant variant) {
    constexpr std::string_view names[] = {"normal", "space", "enter", "delete"};
    return names[rawValue(variant)];
}

std::string sha256(std::span<const float> samples) {
    // Float32 little-endian, as they lie in memory on every machine this builds for.
    static_assert(std::endian::native == std::endian::little);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(samples.data()), samples.size_bytes());
    std::string hex;
    for (unsigned char byte : digest) {
        hex += fmt::format("{:02x}", byte);
    }
    return hex;
}

bool writeFloats(const std::string& path, std::span<const float> samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size_bytes()));
    return static_cast<bool>(out);
}

float peakOf(std::span<const float> samples) {
    float peak = 0;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

int runBank(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--dump")) {
        std::fputs(usage, stderr);
        return 1;
    }
    const std::optional<SoundPack> pack = soundPackFromRawValue(argv[0]);
    const std::optional<double> rate = rateOf(argv[1]);
    if (!pack || !rate) {
        return fail(!pack ? "unknown pack" : "RATE must be a number of Hz from 1000 to 768000");
    }
    const SoundBank bank = SoundBank::make(*pack, *rate);
    for (KeyStroke stroke : allKeyStrokes()) {
        for (KeySoundVariant variant : allKeySoundVariants()) {
            for (int take = 0; take < SoundBank::takes; ++take) {
                const int slot = SoundBank::slotIndex(stroke, variant, take);
                const std::span<const float> samples = bank.slotSamples(slot);
                fmt::print(
                    "{{\"slot\":{},\"stroke\":\"{}\",\"variant\":\"{}\",\"take\":{},\"count\":{},\"peak\":{},"
                    "\"sha256\":\"{}\"}}\n",
                    slot, strokeName(stroke), variantName(variant), take, samples.size(), peakOf(samples),
                    sha256(samples));
            }
        }
    }
    fmt::print("{{\"scale\":{},\"samples\":{}}}\n", bank.scale, bank.storage.size());
    if (argc == 4 && !writeFloats(argv[3], bank.storage)) {
        return fail("cannot write the dump file");
    }
    return 0;
}

int runStats(int argc, char** argv) {
    if (argc != 3) {
        std::fputs(usage, stderr);
        return 1;
    }
    const std::optional<SoundPack> pack = soundPackFromRawValue(argv[0]);
    const std::optional<double> rate = rateOf(argv[1]);
    const std::optional<long> slot = whole(argv[2]);
    if (!pack || !rate || !slot || *slot < 0 || *slot >= SoundBank::slotCount) {
        return fail("PACK must name a pack, RATE be a rate in Hz and SLOT be 0 to 23");
    }
    const SoundBank bank = SoundBank::make(*pack, *rate);
    const SoundStats stats = SoundStats::measure(bank.slotSamples(static_cast<int>(*slot)), *rate);
    orvanta::probe::printJSONLine(toJSON(stats));
    return 0;
}

std::optional<KeySound> playOf(std::string_view text) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view stroke = text.substr(0, first);
    const std::string_view variant = text.substr(first + 1, second - first - 1);
    const std::optional<double> pan = number(text.substr(second + 1));
    KeySound sound;
    if (stroke == "down" || stroke == "up") {
        sound.stroke = stroke == "down" ? KeyStroke::down : KeyStroke::up;
    } else {
        return std::nullopt;
    }
    bool named = false;
    for (KeySoundVariant candidate : allKeySoundVariants()) {
        if (variantName(candidate) == variant) {
            sound.variant = candidate;
            named = true;
        }
    }
    if (!named || !pan) {
        return std::nullopt;
    }
    sound.pan = static_cast<float>(*pan);
    return sound;
}

int runRenderSound(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(usage, stderr);
        return 1;
    }
    const std::optional<SoundPack> pack = soundPackFromRawValue(argv[0]);
    const std::optional<double> rate = rateOf(argv[1]);
    const std::optional<long> frames = whole(argv[2]);
    if (!pack || !rate || !frames || *frames < 0 || *frames > 100'000'000) {
        return fail("PACK must name a pack, RATE be a rate in Hz and FRAMES a count of frames");
    }
    std::vector<KeySound> plays;
    std::optional<double> volume;
    std::string out;
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            std::fputs(usage, stderr);
            return 1;
        }
        const std::string_view value = argv[++i];
        if (option == "--play") {
            const std::optional<KeySound> sound = playOf(value);
            if (!sound) {
                return fail("--play takes STROKE:VARIANT:PAN, such as down:enter:0.3");
            }
            plays.push_back(*sound);
        } else if (option == "--volume") {
            volume = number(value);
            if (!volume) {
                return fail("--volume takes a number");
            }
        } else if (option == "--out") {
            out = value;
        } else {
            std::fputs(usage, stderr);
            return 1;
        }
    }
    if (out.empty()) {
        return fail("--out FILE is required");
    }

    KeySoundPlayer player(KeySoundPlayer::Offline{*rate, nullptr}, "probe.sounds",
                          [] { return uint64_t{0}; });
    std::promise<bool> started;
    player.perform({PlayerLifecycle::Start{}}, [&](bool ok) { started.set_value(ok); });
    if (!started.get_future().get()) {
        return fail("the offline output did not start");
    }
    player.load(SoundBank::make(*pack, *rate));
    if (volume) {
        player.setVolume(*volume);
    }
    // Presses and releases each go through the takes, as typing does.
    int takes[2] = {0, 0};
    for (const KeySound& sound : plays) {
        int& take = takes[rawValue(sound.stroke)];
        player.play(sound, take, 1.0f);
        take = (take + 1) % SoundBank::takes;
    }
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<std::size_t>(*frames) * 2);
    for (long done = 0; done < *frames;) {
        const int chunk = static_cast<int>(std::min<long>(*frames - done, 4096));
        const auto rendered = player.renderOffline(chunk, 0);
        if (!rendered) {
            return fail("the offline render failed");
        }
        for (int k = 0; k < chunk; ++k) {
            interleaved.push_back(rendered->left[static_cast<std::size_t>(k)]);
            interleaved.push_back(rendered->right[static_cast<std::size_t>(k)]);
        }
        done += chunk;
    }
    if (!writeFloats(out, interleaved)) {
        return fail("cannot write the output file");
    }
    return 0;
}

std::string jsonText(std::string_view text) {
    return JSONValue(text).write(JSONStyle::compact).value_or("\"\"");
}

int runDevices(int argc, char**) {
    if (argc != 0) {
        std::fputs(usage, stderr);
        return 1;
    }
    std::optional<std::string> defaultName;
    for (const OutputDevice::Listed& device : OutputDevice::all()) {
        fmt::print("{{\"name\":{},\"transport\":\"{}\",\"sampleRate\":{},\"default\":{}}}\n",
                   jsonText(device.info.name), OutputDevice::caseName(device.info.transport),
                   device.info.sampleRate, device.isDefault);
        if (device.isDefault) {
            defaultName = device.info.name;
        }
    }
    fmt::print("{{\"default\":{}}}\n", defaultName ? jsonText(*defaultName) : "null");
    return 0;
}

}  // namespace

// sound bank|stats|render|devices: key sound banks, their measures, the offline player and outputs.
int runSound(int argc, char** argv) {
    using orvanta::probe::Subcommand;
    static constexpr std::array verbs{
        Subcommand{"bank", "PACK RATE [--dump FILE]", "every slot of a bank: count, peak, SHA-256", runBank},
        Subcommand{"stats", "PACK RATE SLOT", "the measures of one slot", runStats},
        Subcommand{"render", "PACK RATE FRAMES [--play S:V:PAN ...] [--volume V] --out FILE",
                   "the offline player's stereo float32 output", runRenderSound},
        Subcommand{"devices", "", "the output devices and the default one", runDevices},
    };
    return orvanta::probe::dispatch(verbs, usage, "sound command", argc, argv);
}
