// The path resolver follows links that other programs' folders may hold. The input is a path on its
// first line and then links, one "path\ttarget" a line, seen through a probe: whatever they form
// (cycles, long chains, links out of the home folder), the walk ends, and what it allows lies strictly
// below the real home folder and outside the protected folders.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/keybinding_reader.h"
#include "shortcuts/keybindings/path_policy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view path = text.substr(0, text.find('\n'));
    std::map<std::string, std::string> links;
    std::size_t at = path.size() + 1;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        const std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos)
            links[PathPolicy::joined(PathPolicy::components(line.substr(0, tab)))] =
                std::string(line.substr(tab + 1));
        at = end + 1;
    }
    std::size_t probes = 0;
    const PathPolicy::ProbeFunction probe = [&](const std::string& p) {
        if (++probes > 1'000'000)
            __builtin_trap();
        auto it = links.find(p);
        if (it == links.end())
            return PathPolicy::Probe::present();
        if (it->second == "!")
            return PathPolicy::Probe::changed();
        return PathPolicy::Probe::link(it->second);
    };
    const PathPolicy::Home home = PathPolicy::home("/home/a", probe);
    if (auto resolved = PathPolicy::file(path, home, probe)) {
        const auto parts = PathPolicy::components(*resolved);
        if (parts.size() <= home.real.size() || !PathPolicy::mayStandOn(parts, home))
            __builtin_trap();
    }
    (void)IncludePath::resolve(path, "/home/a/.config/k/k.conf");
    (void)PathPolicy::key(path);
    return 0;
}
