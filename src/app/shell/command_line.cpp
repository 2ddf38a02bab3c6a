#include "app/shell/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/shell/launch_reason.h"
#include "app/shell/self_check.h"
#include "core/brand.h"

namespace orvanta::CommandLine {

std::string usage() {
    const std::string name(Brand::executable);
    return "Usage: " + name + " [OPTION]... [LINK|FILE]...\n" +
           "Shows on screen the keys you press: a keyboard whose keys light up and a pill that spells "
           "what you type.\n"
           "\n"
           "  -h, --help        print this help and exit\n"
           "      --version     print the version and exit\n"
           "      " +
           std::string(SelfCheck::flag) +
           "  check this copy without a display and print the result as one line of JSON\n"
           "\n"
           "Links (" +
           std::string(Brand::urlScheme) + "://...) and " + name +
           " documents are opened by the running copy; starting it again while it runs\n"
           "hands them over and brings the overlay back. Ctrl+C, SIGTERM and SIGHUP quit it cleanly.\n";
}

std::string version(const AppBundle& bundle) {
    const JSONObject info = bundle.info();
    std::string text(Brand::name);
    const std::string shortVersion = AppBundle::string(info, "CFBundleShortVersionString");
    const std::string build = AppBundle::string(info, "CFBundleVersion");
    if (!shortVersion.empty())
        text += " " + shortVersion;
    if (!build.empty())
        text += " (" + build + ")";
    return text + "\n";
}

std::optional<std::string> unknownOption(int argc, char** argv) {
    // The toolkit's own options, which it takes from the command line itself; the first group is
    // followed by a value unless it is joined with "=".
    static const std::array<std::string_view, 11> withValue{
        "platform",   "platformpluginpath", "platformtheme", "plugin",      "display", "style",
        "stylesheet", "qwindowgeometry",    "qwindowtitle",  "qwindowicon", "session"};
    static const std::array<std::string_view, 5> alone{"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            return std::nullopt;  // what follows are links and files
        if (argument.size() < 2 || argument.front() != '-')
            continue;
        if (argument == "-h" || argument == "--help" || argument == "--version" ||
            argument == SelfCheck::flag || argument == LaunchReasons::installerFlag ||
            argument == LaunchReasons::loginItemFlag)
            continue;
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        const bool joined = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (std::ranges::find(withValue, name) != withValue.end()) {
            if (!joined)
                ++i;
            continue;
        }
        if (!joined && std::ranges::find(alone, name) != alone.end())
            continue;
        return std::string(argument);
    }
    return std::nullopt;
}

std::optional<int> main(int argc, char** argv, const AppBundle& bundle, std::FILE* out, std::FILE* err) {
    bool help = false, showVersion = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            break;
        help = help || argument == "--help" || argument == "-h";
        showVersion = showVersion || argument == "--version";
    }
    if (!help && !showVersion) {
        const auto unknown = unknownOption(argc, argv);
        if (!unknown)
            return std::nullopt;
        const std::string text =
            std::string(Brand::executable) + ": unknown option " + *unknown + "\n" + usage();
        std::fwrite(text.data(), 1, text.size(), err);
        std::fflush(err);
        return 2;
    }
    const std::string text = help ? usage() : version(bundle);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    return 0;
}

}  // namespace orvanta::CommandLine
