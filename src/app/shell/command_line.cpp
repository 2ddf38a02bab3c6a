#include "app/shell/command_line.h"

#include <string_view>

#include "app/shell/self_check.h"
#include "core/brand.h"

namespace orvanta::CommandLine {

std::string usage() {
    const std::string name(Brand::executable);
    return "Usage: " + name + " [OPTION]... [LINK|FILE]...\n" +
           "Shows on screen the keys you press: a keyboard whose keys light up and a pill that spells "
           "what you type.\n"
           "\n"
           "  -h, --help      print this help and exit\n"
           "      --version   print the version and exit\n"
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

std::optional<int> main(int argc, char** argv, const AppBundle& bundle, std::FILE* out) {
    bool help = false, showVersion = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        help = help || argument == "--help" || argument == "-h";
        showVersion = showVersion || argument == "--version";
    }
    if (!help && !showVersion)
        return std::nullopt;
    const std::string text = help ? usage() : version(bundle);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    return 0;
}

}  // namespace orvanta::CommandLine
