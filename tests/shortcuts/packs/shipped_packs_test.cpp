#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/combos/key_spec.h"
#include "shortcuts/packs/pack_codec.h"
#include "shortcuts/packs/pack_library.h"

namespace orvanta {
namespace {

const std::filesystem::path shippedPacks =
    std::filesystem::path(ORVANTA_TEST_DATA) / ".." / ".." / "resources" / "Packs";

TEST(ShippedPacks, TwentyPacksLoadAndEachServesItsOwnApplications) {
    const PackLibrary library = PackLibrary::fromDirectory(shippedPacks);
    for (const auto& skipped : library.skipped())
        ADD_FAILURE() << skipped.file << ": " << skipped.error.description();
    ASSERT_EQ(library.all().size(), 20u);

    std::map<std::string, std::string> claimedBy;
    for (const Pack& pack : library.all()) {
        SCOPED_TRACE(pack.app);
        EXPECT_FALSE(pack.app.empty());
        EXPECT_FALSE(pack.bundleIDs.empty());
        EXPECT_TRUE(pack.source.starts_with("https://"));
        EXPECT_FALSE(pack.groups.empty());
        for (const std::string& id : pack.bundleIDs) {
            auto [at, fresh] = claimedBy.emplace(id, pack.app);
            EXPECT_TRUE(fresh) << id << " is also claimed by " << at->second;
            ASSERT_NE(library.pack(id), nullptr) << id;
            EXPECT_EQ(library.pack(id)->app, pack.app) << id;
        }
        // One key combination means one thing within an application.
        std::map<std::string, std::string> byKeys;
        for (const PackEntry& entry : pack.entries()) {
            EXPECT_FALSE(entry.name.empty());
            const std::string keys = KeySpec::format(entry.keys);
            auto [at, fresh] = byKeys.emplace(keys, entry.name);
            EXPECT_TRUE(fresh) << keys << " is both " << at->second << " and " << entry.name;
        }
        auto written = PackCodec::encode(pack);
        ASSERT_TRUE(written);
        auto again = PackCodec::decode(*written);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, pack);
    }
    for (std::string_view id :
         {"org.gnome.Nautilus", "firefox-esr", "org.mozilla.firefox", "libreoffice-writer",
          "org.gnome.TextEditor", "org.kde.konsole", "gimp", "thunderbird", "vlc"})
        EXPECT_NE(library.pack(id), nullptr) << id;
}

TEST(ShippedPacks, KeysAreTheOnesTheApplicationsShip) {
    // Spot checks against the applications' own accelerator configuration, shortcut windows and action
    // definitions, where the packs once were wrong.
    const PackLibrary library = PackLibrary::fromDirectory(shippedPacks);
    const struct {
        std::string_view app, name, keys;
    } cases[] = {
        {"org.kde.konsole", "Reset Font Size", "ctrl+alt+0"},
        {"org.kde.konsole", "Split View Top-Bottom", "ctrl+)"},
        {"org.kde.konsole", "Maximize Current View", "ctrl+shift+e"},
        {"org.kde.konsole", "Expand View", "ctrl+shift+]"},
        {"org.kde.konsole", "Full Screen", "f11"},
        {"libreoffice-impress", "Enter Group", "f3"},
        {"libreoffice-impress", "Exit Group", "ctrl+f3"},
        {"org.gnome.TextEditor", "Next Document", "ctrl+pagedown"},
        {"org.gnome.gedit", "New Window", "ctrl+n"},
        {"org.gnome.gedit", "New Document", "ctrl+t"},
        {"thunar", "Close Window", "ctrl+q"},
        {"thunar", "Close All Windows", "ctrl+shift+w"},
        {"xfce4-terminal", "Undo Close Tab", "ctrl+shift+d"},
        {"thunderbird", "Get All New Messages", "shift+f5"},
        {"org.gnome.Totem", "Take Screenshot", "ctrl+alt+s"},
        {"org.gnome.Totem", "Go Back 5 Seconds", "shift+left"},
    };
    for (const auto& [app, name, keys] : cases) {
        const Pack* pack = library.pack(app);
        ASSERT_NE(pack, nullptr) << app;
        std::vector<std::string> found;
        for (const PackEntry& entry : pack->entries())
            if (entry.name == name)
                found.push_back(KeySpec::format(entry.keys));
        EXPECT_EQ(found, std::vector<std::string>{KeySpec::format(*KeySpec::parse(keys))})
            << app << " " << name;
    }
    // Zoom In on Ctrl+plus is Ctrl+Shift+= on most layouts; these applications take Ctrl+= as well.
    for (std::string_view app : {"firefox-esr", "chromium", "org.gnome.TextEditor"}) {
        std::set<std::string> zoomIn;
        for (const PackEntry& entry : library.pack(app)->entries())
            if (entry.name == "Zoom In")
                zoomIn.insert(KeySpec::format(entry.keys));
        EXPECT_TRUE(zoomIn.contains(KeySpec::format(*KeySpec::parse("ctrl+plus")))) << app;
        EXPECT_TRUE(zoomIn.contains(KeySpec::format(*KeySpec::parse("ctrl+=")))) << app;
    }
    // Shortcuts the applications do not have.
    for (const auto& [app, keys] : {std::pair{"libreoffice-impress", "ctrl+shift+j"},
                                    {"libreoffice-calc", "alt+="},
                                    {"org.gnome.gedit", "ctrl+plus"},
                                    {"org.kde.konsole", "ctrl+shift+o"},
                                    {"thunar", "ctrl+i"},
                                    {"xfce4-terminal", "ctrl+shift+m"},
                                    {"org.gnome.Totem", "r"}}) {
        const std::string wanted = KeySpec::format(*KeySpec::parse(keys));
        for (const PackEntry& entry : library.pack(app)->entries())
            EXPECT_NE(KeySpec::format(entry.keys), wanted) << app << " has " << entry.name;
    }
}

}  // namespace
}  // namespace orvanta
