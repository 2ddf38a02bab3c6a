#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/keybindings/plist_readers.h"

namespace orvanta {
namespace {

std::vector<std::string> summary(const std::vector<FileBinding>& bindings) {
    std::vector<std::string> out;
    for (const auto& b : bindings)
        out.push_back((b.removes ? "-" : "") + KeySpec::format(b.keys) + "=" + b.command);
    return out;
}

// Writes binary property lists object by object (one-byte references, four-byte offsets).
class BinaryPlistWriter {
public:
    std::size_t ascii(const std::string& text) { return add(marker(0x5, text.size()) + text); }
    std::size_t utf16(const std::u16string& text) {
        std::string bytes = marker(0x6, text.size());
        for (char16_t unit : text) {
            bytes += static_cast<char>(unit >> 8);
            bytes += static_cast<char>(unit & 0xFF);
        }
        return add(bytes);
    }
    std::size_t integer(uint8_t value) { return add(std::string{'\x10', static_cast<char>(value)}); }
    std::size_t dict(const std::vector<std::pair<std::size_t, std::size_t>>& members) {
        std::string bytes = marker(0xD, members.size());
        for (const auto& m : members)
            bytes += static_cast<char>(m.first);
        for (const auto& m : members)
            bytes += static_cast<char>(m.second);
        return add(bytes);
    }
    std::size_t array(const std::vector<std::size_t>& elements) {
        std::string bytes = marker(0xA, elements.size());
        for (auto e : elements)
            bytes += static_cast<char>(e);
        return add(bytes);
    }
    // An array object that refers to objects not yet written (for cycles).
    std::size_t arrayOf(const std::vector<std::size_t>& elements) { return array(elements); }

    std::string build(std::size_t top, uint8_t offsetSize = 4) const {
        std::string out = "bplist00";
        std::vector<std::size_t> offsets;
        for (const auto& object : objects_) {
            offsets.push_back(out.size());
            out += object;
        }
        const std::size_t table = out.size();
        for (auto offset : offsets)
            for (int i = 3; i >= 0; --i)
                out += static_cast<char>((offset >> (8 * i)) & 0xFF);
        out += std::string(6, '\0');
        out += static_cast<char>(offsetSize);
        out += '\x01';
        for (uint64_t value : {uint64_t(objects_.size()), uint64_t(top), uint64_t(table)})
            for (int i = 7; i >= 0; --i)
                out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    }

private:
    static std::string marker(int type, std::size_t count) {
        if (count < 15)
            return std::string(1, static_cast<char>((type << 4) | static_cast<int>(count)));
        return std::string{static_cast<char>((type << 4) | 0xF), '\x11', static_cast<char>(count >> 8),
                           static_cast<char>(count & 0xFF)};
    }
    std::size_t add(std::string bytes) {
        objects_.push_back(std::move(bytes));
        return objects_.size() - 1;
    }
    std::vector<std::string> objects_;
};

const std::string key = "IDEKeyBindingCurrentPreferenceSet";
const std::string prefsPath = "/h/Library/Preferences/com.apple.dt.Xcode.plist";
const std::string setPath = "/h/Library/Developer/Xcode/UserData/KeyBindings/Mine.idekeybindings";

std::string binaryPreferences(const std::function<std::size_t(BinaryPlistWriter&)>& value) {
    BinaryPlistWriter w;
    const auto other = w.ascii("Other");
    const auto otherValue = w.ascii("x");
    const auto k = w.ascii(key);
    const auto v = value(w);
    return w.build(w.dict({{other, otherValue}, {k, v}}));
}

TEST(BinaryPlist, FindsTheCurrentSetNameWithoutAFullParse) {
    EXPECT_EQ(XcodeReader::currentSetName(
                  binaryPreferences([](auto& w) { return w.ascii("Mine.idekeybindings"); })),
              "Mine.idekeybindings");
    EXPECT_EQ(XcodeReader::currentSetName(binaryPreferences([](auto& w) { return w.utf16(u"Mine\u00e9"); })),
              "Mine\u00e9");
    EXPECT_EQ(XcodeReader::currentSetName(binaryPreferences([](auto& w) { return w.integer(5); })),
              std::nullopt);
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + key +
                            "</key><string>Mine</string></dict></plist>";
    EXPECT_EQ(BinaryPlist::topLevelString(key, xml), std::nullopt);
    EXPECT_EQ(XcodeReader::currentSetName(xml), "Mine");

    BinaryPlistWriter w;
    const auto k = w.utf16(u"IDEKeyBindingCurrentPreferenceSet");
    const auto v = w.ascii("Mine");
    const auto lookup = BinaryPlist::topLevelString(key, w.build(w.dict({{k, v}})));
    ASSERT_TRUE(lookup);
    EXPECT_FALSE(lookup->found);

    const std::string good = binaryPreferences([](auto& w) { return w.ascii("Mine"); });
    EXPECT_EQ(BinaryPlist::topLevelString(key, good.substr(0, 40)), std::nullopt);
    for (uint8_t size : {0, 9}) {
        BinaryPlistWriter bad;
        const auto a = bad.ascii(key);
        EXPECT_EQ(BinaryPlist::topLevelString(key, bad.build(bad.dict({{a, a}}), size)), std::nullopt);
    }
}

TEST(PropertyList, CyclesAndSharedObjectsStayBounded) {
    BinaryPlistWriter cycle;
    cycle.arrayOf({1});
    cycle.arrayOf({0});
    EXPECT_FALSE(PropertyList::parseBinary(cycle.build(0)));

    // Each array refers to the next one twice: a few dozen objects that unfold into billions.
    BinaryPlistWriter doubling;
    const int levels = 60;
    for (int i = 0; i < levels; ++i)
        doubling.arrayOf({static_cast<std::size_t>(i + 1), static_cast<std::size_t>(i + 1)});
    doubling.ascii("leaf");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(PropertyList::parseBinary(doubling.build(0)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    std::string deep = "<plist>";
    for (int i = 0; i < 100; ++i)
        deep += "<array>";
    EXPECT_FALSE(PropertyList::parseXML(deep));
}

TEST(XcodeReader, TextAndMenuBindingsOfTheCurrentSet) {
    const std::string set = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Text Key Bindings</key><dict><key>Key Bindings</key><dict>
    <key>^k</key><string>deleteToEndOfLine:</string>
    <key>@$k</key><array><string>first:</string><string>second:</string></array>
    <key>@j</key><array><integer>1</integer></array>
    <key>@m</key><string>menuWins:</string>
  </dict></dict>
  <key>Menu Key Bindings</key><dict><key>Key Bindings</key><array>
    <dict><key>CommandID</key><string>a.b.run</string><key>Title</key><string>Run</string><key>Keyboard Shortcut</key><string>@r</string></dict>
    <dict><key>Action</key><string>cleanup:</string><key>Keyboard Shortcut</key><string></string></dict>
    <dict><key>Command ID</key><string>x.noShortcut</string></dict>
    <dict><key>CommandID</key><string>x.menu</string><key>Keyboard Shortcut</key><string>@m</string></dict>
    <string>not a dictionary</string>
  </array></dict>
</dict></plist>)";
    const std::vector<LoadedFile> files{
        {prefsPath, binaryPreferences([](auto& w) { return w.ascii("Mine"); })}, {setPath, set}};
    XcodeReader reader;
    EXPECT_EQ(summary(reader.read(files)),
              (std::vector<std::string>{"shift+cmd+k=first:", "ctrl+k=deleteToEndOfLine:", "cmd+r=a.b.run",
                                        "-=cleanup:", "-=x.noShortcut", "cmd+m=x.menu"}));
    EXPECT_EQ(reader.filesUsed(files), (std::vector<std::string>{prefsPath, setPath}));
    EXPECT_TRUE(reader.parses({prefsPath, "not a property list"}));
    EXPECT_FALSE(reader.parses({setPath, "not a property list"}));
    EXPECT_EQ(reader.maxBytes(prefsPath), XcodeReader::maxPreferencesBytes);
}

TEST(XcodeReader, KeyEquivalents) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"$", "$"},
        {"@$", "cmd+$"},
        {"A", "shift+a"},
        {"@\r", "cmd+return"},
        {"@", "@"},
        {"ab", "none"},
        {"^~\xef\x9c\x80", "ctrl+opt+up"},
        {"#5", "5"},
    };
    for (const auto& c : cases) {
        auto made = XcodeReader::keyEquivalent(c.text);
        EXPECT_EQ(made ? KeySpec::format(std::vector<KeySignature>{*made}) : "none", c.expected) << c.text;
    }
}

TEST(ITerm2Reader, KeyTexts) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0x61-0x100000", "cmd+a"},
        {"0x61-0x100000-0x0", "cmd+[KeyA]"},
        {"0x62-0x100000-0x0", "cmd+b"},
        {"0x62-0x100000-0x0-0x0", "cmd+[KeyA]"},
        {"0xf700-0x300000-0x7e", "cmd+up"},
        {"0x61-0x100000-0x37", "cmd+a"},
        {"0x61-0x1100000", "none"},
        {"0x61", "none"},
        {"1-2-3-4-5", "none"},
        {"61-100000", "cmd+a"},
        {"0x10000000000000000-0x0", "none"},
        {"0xd800-0x100000", "none"},
        {"0x110000-0x0", "none"},
    };
    for (const auto& c : cases) {
        auto made = ITerm2Reader::keys(c.text);
        EXPECT_EQ(made ? KeySpec::format(std::vector<KeySignature>{*made}) : "none", c.expected) << c.text;
    }
}

TEST(ITerm2Reader, GlobalMapThenTheDefaultProfile) {
    const std::string prefs = R"(<?xml version="1.0"?><plist version="1.0"><dict>
  <key>GlobalKeyMap</key><dict>
    <key>0x61-0x100000</key><dict><key>Action</key><integer>12</integer><key>Text</key><string>hi</string></dict>
    <key>0x62-0x100000</key><dict><key>Action</key><integer>99</integer></dict>
    <key>0x63-0x100000</key><dict><key>Action</key><integer>0</integer></dict>
    <key>0x64-0x100000</key><dict><key>Action</key><integer>-1</integer></dict>
    <key>0x65-0x100000</key><dict><key>Action</key><string>1</string></dict>
  </dict>
  <key>Default Bookmark Guid</key><string>B</string>
  <key>New Bookmarks</key><array>
    <dict><key>Guid</key><string>A</string><key>Keyboard Map</key><dict>
      <key>0x66-0x100000</key><dict><key>Action</key><integer>1</integer></dict></dict></dict>
    <dict><key>Guid</key><string>B</string><key>Keyboard Map</key><dict>
      <key>0x61-0x100000</key><dict><key>Action</key><integer>1</integer></dict>
      <key>0x63-0x100000</key><dict><key>Action</key><integer>13</integer></dict></dict></dict>
  </array>
</dict></plist>)";
    ITerm2Reader reader;
    EXPECT_EQ(summary(reader.read({{"/h/Library/Preferences/com.googlecode.iterm2.plist", prefs}})),
              (std::vector<std::string>{"cmd+b=KEY_ACTION_99", "cmd+a=KEY_ACTION_NEXT_WINDOW", "-cmd+c="}));
    EXPECT_TRUE(reader.read({{"/x", "not a plist"}}).empty());
}

}  // namespace
}  // namespace orvanta
