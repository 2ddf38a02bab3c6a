#include "updates/update_copy.h"

#include "core/brand.h"
#include "updates/update_controller.h"

namespace orvanta::UpdateCopy {
namespace {

std::string named(std::string_view before, std::string_view after = {}) {
    return std::string(before) + std::string(Brand::name) + std::string(after);
}

}  // namespace

const std::string& idle() {
    static const std::string text = named("", " checks for updates once a day.");
    return text;
}
const std::string& upToDate() {
    static const std::string text = named("", " is up to date.");
    return text;
}
const std::string& unreachable() {
    static const std::string text = named("", " could not check for updates. Try again later.");
    return text;
}
const std::string& untrusted() {
    static const std::string text = named("The update came from somewhere ", " does not trust.");
    return text;
}
const std::string& didNotVerify() {
    static const std::string text = named("The update did not verify, so ", " did not keep it.");
    return text;
}
const std::string& changed() {
    static const std::string text =
        named("The update changed after ", named(" checked it, so ", " did not open it."));
    return text;
}
const std::string& tooLarge() {
    static const std::string text =
        named("The update was larger than it should be, so ", " did not keep it. Try again later.");
    return text;
}
const std::string& notTheVersion() {
    static const std::string text =
        named("The update was not the version it said it was, so ", " did not keep it.");
    return text;
}

const std::string& unfinished() {
    static const std::string text =
        named("The update did not finish downloading, so ", " did not keep it. Try again later.");
    return text;
}
const std::string& otherArchitecture() {
    static const std::string text =
        named("The update was made for another kind of computer, so ", " did not keep it.");
    return text;
}

std::string ready(std::string_view version) {
    return "Version " + std::string(version) + " is ready to install.";
}
std::string installButton(std::string_view version) {
    return "Install Version " + std::string(version) + "…";
}
std::string installMenu(std::string_view version) {
    return named("Install ", " " + std::string(version) + "…");
}
std::string installerDidNotOpen(std::string_view file, std::string_view folder) {
    return "The package installer did not open. Open " + std::string(file) + " in " + std::string(folder) +
           " to install the update.";
}

std::string line(const UpdateState& state, bool automatic) {
    switch (state.kind) {
        case UpdateState::Kind::idle:
            return automatic ? idle() : std::string(off);
        case UpdateState::Kind::checking:
            return std::string(checking);
        case UpdateState::Kind::upToDate:
            return upToDate();
        case UpdateState::Kind::ready:
            return ready(state.version);
        case UpdateState::Kind::failed:
            return state.text;
    }
    return {};
}

}  // namespace orvanta::UpdateCopy
