#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/automation/export_path.h"

namespace orvanta {
namespace {

// A disk of a few folders, links and identities, enough to show each check.
struct FakeDisk {
    std::set<std::string> folders{"/",
                                  "/home",
                                  "/home/ada",
                                  "/home/ada/Documents",
                                  "/home/ada/.ssh",
                                  "/opt/Orvanta",
                                  "/home/ada/.local/share/Orvanta",
                                  "/mnt/usb",
                                  "/srv/alias",
                                  "/home/ada/box"};
    // /home/ada/box is an sshfs mount.
    std::set<std::string> network{"/home/ada/box"};
    std::set<std::string> files{"/home/ada/Documents/taken.orvantatheme"};
    std::map<std::string, std::string> links{{"/home/ada/Documents/link", "/home/ada/.local/share/Orvanta"},
                                             {"/home/ada/docs", "/home/ada/.ssh"}};
    // /srv/alias is the support folder under another name (a bind mount).
    std::map<std::string, FileIdentity> identities{
        {"/home/ada/.local/share/Orvanta", {1, 42}}, {"/srv/alias", {1, 42}}, {"/opt/Orvanta", {1, 7}}};

    ExportPath::Disk disk() const {
        ExportPath::Disk d;
        d.fileExists = [this](const std::string& path) { return files.contains(path); };
        d.isDirectory = [this](const std::string& path) { return folders.contains(real(path)); };
        d.realPath = [this](const std::string& path) { return real(path); };
        d.onNetwork = [this](const std::string& path) { return network.contains(real(path)); };
        d.identities = [this](const std::string& path) {
            std::vector<FileIdentity> out;
            if (auto found = identities.find(real(path)); found != identities.end())
                out.push_back(found->second);
            out.push_back({1, 2});
            return out;
        };
        return d;
    }
    std::string real(const std::string& path) const {
        for (const auto& [from, to] : links)
            if (path == from || path.starts_with(from + "/"))
                return to + path.substr(from.size());
        return path;
    }
};

TEST(ExportPath, ChecksInOrder) {
    const FakeDisk disk;
    const ExportPath::Places places{"/opt/Orvanta", "/home/ada/.local/share/Orvanta", "/home/ada"};
    const struct {
        std::string path;
        ExportKind kind;
        std::expected<std::string, ExportRefusal> result;
    } cases[] = {
        {"/home/ada/Documents/a.orvantatheme", ExportKind::theme, "/home/ada/Documents/a.orvantatheme"},
        {"/home/ada/Documents/x/../a.JSON", ExportKind::layers, "/home/ada/Documents/a.JSON"},
        {"Documents/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::notAbsolute)},
        {"/../a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::notAbsolute)},
        {"/home/ada/Documents/", ExportKind::theme, std::unexpected(ExportRefusal::wrongExtension)},
        {"/home/ada/Documents/.orvantatheme", ExportKind::theme,
         std::unexpected(ExportRefusal::wrongExtension)},
        {"/home/ada/Documents/a.json", ExportKind::theme, std::unexpected(ExportRefusal::wrongExtension)},
        {"/NET/host/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::onNetwork)},
        {"/Network/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::onNetwork)},
        {"/mnt/usb/a.orvantatheme", ExportKind::theme, "/mnt/usb/a.orvantatheme"},
        {"/home/ada/box/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::onNetwork)},
        {"/home/ada/box/taken.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::onNetwork)},
        {"/OPT/orvanta/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::insideOrvanta)},
        {"/opt/Orvanta/Resources/a.orvantatheme", ExportKind::theme,
         std::unexpected(ExportRefusal::insideOrvanta)},
        {"/home/ada/Documents/link/a.orvantatheme", ExportKind::theme,
         std::unexpected(ExportRefusal::insideOrvanta)},
        {"/srv/alias/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::insideOrvanta)},
        {"/home/ada/.ssh/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::hiddenFolder)},
        {"/home/ada/.config/x/a.orvantatheme", ExportKind::theme,
         std::unexpected(ExportRefusal::hiddenFolder)},
        {"/home/ada/docs/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::hiddenFolder)},
        {"/home/ada/Missing/a.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::noFolder)},
        {"/home/ada/Documents/taken.orvantatheme", ExportKind::theme, std::unexpected(ExportRefusal::exists)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportPath::check(c.path, c.kind, places, disk.disk()), c.result) << c.path;
}

TEST(ExportPath, DecomposedAccentsCompareAsComposed) {
    FakeDisk disk;
    disk.folders.insert("/home/ada/Caf\u00E9");
    const ExportPath::Places places{"/opt/Orvanta", "/home/ada/Caf\u00E9", "/home/ada"};
    EXPECT_EQ(
        ExportPath::check("/home/ada/Cafe\u0301/a.orvantatheme", ExportKind::theme, places, disk.disk()),
        std::unexpected(ExportRefusal::insideOrvanta));
}

}  // namespace
}  // namespace orvanta
