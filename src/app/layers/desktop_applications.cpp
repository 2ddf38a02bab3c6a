#include "app/layers/desktop_applications.h"

namespace orvanta {

DesktopApplications::DesktopApplications(std::vector<std::string> folders) : folders_(std::move(folders)) {}

const DesktopEntries& DesktopApplications::entries() const {
    if (!entries_)
        entries_ = DesktopEntries::load(folders_);
    return *entries_;
}

std::optional<std::string> DesktopApplications::name(const std::string& bundleID) const {
    const DesktopEntry* entry = entries().byID(bundleID);
    if (!entry || entry->name.empty())
        return std::nullopt;
    return entry->name;
}

std::optional<std::string> DesktopApplications::bundleName(const std::string& bundleID) const {
    // The program an entry starts is the nearest thing to a bundle's own name.
    const DesktopEntry* entry = entries().byID(bundleID);
    if (!entry)
        return std::nullopt;
    const std::string program = entry->program();
    return program.empty() ? std::nullopt : std::optional(program);
}

void DesktopApplications::refresh() {
    entries_.reset();
}

}  // namespace orvanta
