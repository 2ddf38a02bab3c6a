#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/layers/layer_editor_host.h"
#include "system/desktop/desktop_entries.h"

namespace orvanta {

// The installed applications as their desktop entries name them, read when first asked and again on
// refresh. Main thread only.
class DesktopApplications final : public LayerApplications {
public:
    explicit DesktopApplications(std::vector<std::string> folders = applicationFolders());

    std::optional<std::string> name(const std::string& bundleID) const override;
    std::optional<std::string> bundleName(const std::string& bundleID) const override;
    void refresh() override;

private:
    const DesktopEntries& entries() const;

    std::vector<std::string> folders_;
    mutable std::optional<DesktopEntries> entries_;
};

}  // namespace orvanta
