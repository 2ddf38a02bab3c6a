#include "updates/installer_package.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvanta {
namespace {

std::string zlibCompressed(std::string_view bytes) {
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    out.resize(size);
    return out;
}

std::string bigEndianBytes(uint64_t value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return out;
}

// One member of a test archive: its path parts, bytes, and how its table-of-contents entry reads.
struct Member {
    Member(std::vector<std::string> path, std::string bytes, bool compressed = false,
           std::string offsetText = {}, std::string sizeText = {})
        : path(std::move(path)),
          bytes(std::move(bytes)),
          compressed(compressed),
          offsetText(std::move(offsetText)),
          sizeText(std::move(sizeText)) {}
    std::vector<std::string> path;  // enclosing names then its own
    std::string bytes;
    bool compressed;
    std::string offsetText;  // overrides the real offset when set
    std::string sizeText;    // overrides the real size when set
};

struct Xar {
    std::string toc;
    std::string heap;
    uint64_t headerSize = 28;
    int64_t extraUncompressed = 0;
    std::optional<uint64_t> compressedLength;
};

Xar layout(const std::vector<Member>& members) {
    Xar xar;
    std::string files;
    for (const auto& m : members) {
        const std::string stored = m.compressed ? zlibCompressed(m.bytes) : m.bytes;
        const std::string offset = m.offsetText.empty() ? std::to_string(xar.heap.size()) : m.offsetText;
        xar.heap += stored;
        std::string open, close;
        for (std::size_t i = 0; i + 1 < m.path.size(); ++i) {
            open += "<file><name>" + m.path[i] + "</name>";
            close += "</file>";
        }
        files += open + "<file><name>" + m.path.back() + "</name><data><offset>" + offset +
                 "</offset><length>" + std::to_string(stored.size()) + "</length><size>" +
                 (m.sizeText.empty() ? std::to_string(m.bytes.size()) : m.sizeText) + "</size>" +
                 (m.compressed ? "<encoding style=\"application/x-gzip\"/>" : "<encoding style=\"none\"/>") +
                 "</data></file>" + close;
    }
    xar.toc = "<?xml version=\"1.0\"?><xar><toc>" + files + "</toc></xar>";
    return xar;
}

std::string bytesOf(const Xar& xar) {
    const std::string toc = zlibCompressed(xar.toc);
    std::string out =
        "xar!" + bigEndianBytes(xar.headerSize, 2) + bigEndianBytes(1, 2) +
        bigEndianBytes(xar.compressedLength.value_or(toc.size()), 8) +
        bigEndianBytes(static_cast<uint64_t>(static_cast<int64_t>(xar.toc.size()) + xar.extraUncompressed),
                       8) +
        bigEndianBytes(1, 4);
    out.resize(xar.headerSize, '\0');
    return out + toc + xar.heap;
}

constexpr std::string_view id = "com.brindlewick.orvanta";

std::string pkgInfo(std::string_view identifier, std::string_view version) {
    return "<pkg-info identifier=\"" + std::string(identifier) + "\" version=\"" + std::string(version) +
           "\"/>";
}

TEST(InstallerPackage, FindsTheVersionByDistributionThenPackageInfo) {
    const std::string distribution =
        "<installer-gui-script><pkg-ref id=\"com.brindlewick.orvanta\" version=\"\"/>"
        "<pkg-ref id=\"other\" version=\"9\"/></installer-gui-script>";
    const struct {
        const char* name;
        std::vector<Member> members;
        std::optional<std::string> version;
    } cases[] = {
        {"distribution",
         {{{"Distribution"}, "<x><pkg-ref id=\"com.brindlewick.orvanta\" version=\"1.4.2\"/></x>", true}},
         "1.4.2"},
        {"empty distribution version falls through",
         {{{"Distribution"}, distribution, true}, {{"app.pkg", "PackageInfo"}, pkgInfo(id, "1.4.1")}},
         "1.4.1"},
        {"first path in text order wins",
         {{{"b.pkg", "PackageInfo"}, pkgInfo(id, "2.0")},
          {{"a.pkg", "PackageInfo"}, pkgInfo(id, "1.0"), true}},
         "1.0"},
        {"another identifier first is passed over",
         {{{"PackageInfo"}, "<r>" + pkgInfo("other", "3") + pkgInfo(id, "1.5") + "</r>"}},
         "1.5"},
        {"the first match decides even with an empty version",
         {{{"PackageInfo"}, "<r>" + pkgInfo(id, "") + pkgInfo(id, "1.5") + "</r>"}},
         std::nullopt},
        {"a member declared above the limit is skipped",
         {{{"PackageInfo"}, pkgInfo(id, "1.6"), false, "", "2000000"}},
         std::nullopt},
        {"an offset that is no integer never reads",
         {{{"PackageInfo"}, pkgInfo(id, "1.6"), false, "12x"}},
         std::nullopt},
        {"an offset far past the heap",
         {{{"PackageInfo"}, pkgInfo(id, "1.6"), false, "9223372036854775807"}},
         std::nullopt},
        {"a negative offset", {{{"PackageInfo"}, pkgInfo(id, "1.6"), false, "-1"}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallerPackage::version(bytesOf(layout(c.members)), id), c.version) << c.name;
}

TEST(InstallerPackage, RefusesBrokenHeaders) {
    const Xar good = layout({{{"PackageInfo"}, pkgInfo(id, "1.0")}});
    ASSERT_EQ(InstallerPackage::version(bytesOf(good), id), "1.0");
    const std::string bytes = bytesOf(good);

    std::string wrongMagic = bytes;
    wrongMagic[3] = '?';
    Xar shortHeader = good;
    shortHeader.headerSize = 20;
    Xar oneMore = good;
    oneMore.extraUncompressed = 1;
    // Lengths that a sum would wrap around: read as signed they are negative or near the top.
    Xar hugeCompressed = good;
    hugeCompressed.compressedLength = UINT64_MAX - 10;
    Xar nearTop = good;
    nearTop.compressedLength = INT64_MAX;
    for (const std::string& broken : {bytes.substr(0, 27), wrongMagic, bytesOf(shortHeader), bytesOf(oneMore),
                                      bytesOf(hugeCompressed), bytesOf(nearTop), bytes.substr(0, 40)})
        EXPECT_EQ(InstallerPackage::version(broken, id), std::nullopt);
}

TEST(InstallerPackage, InflateFillsExactlyTheSize) {
    const std::string data = zlibCompressed("hello");
    EXPECT_EQ(InstallerPackage::inflateZlib(data, 5), "hello");
    EXPECT_EQ(InstallerPackage::inflateZlib(data, 6), std::nullopt);
    EXPECT_EQ(InstallerPackage::inflateZlib(data, 0), std::nullopt);
    EXPECT_EQ(InstallerPackage::inflateZlib("xx", 1), std::nullopt);
}

// --- Debian packages, made by dpkg-deb the way a package build makes them, and by hand for defects.

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string builtDeb(const std::filesystem::path& scratch, std::string_view compression,
                     std::string_view control) {
    const auto root = scratch / ("root-" + std::string(compression));
    std::filesystem::create_directories(root / "DEBIAN");
    std::filesystem::create_directories(root / "usr/lib/orvanta");
    std::ofstream(root / "DEBIAN/control") << control;
    std::ofstream(root / "usr/lib/orvanta/Orvanta") << "payload";
    const auto deb = scratch / ("p-" + std::string(compression) + ".deb");
    const std::string command = "dpkg-deb --root-owner-group -Z" + std::string(compression) + " --build " +
                                root.string() + " " + deb.string() + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readAll(deb);
}

std::string arMember(std::string name, std::string_view body, std::string sizeText = {}) {
    if (sizeText.empty())
        sizeText = std::to_string(body.size());
    name.resize(16, ' ');
    sizeText.resize(10, ' ');
    std::string header = name + "0           0     0     100644  " + sizeText + "`\n";
    std::string out = header + std::string(body);
    if (body.size() % 2)
        out += '\n';
    return out;
}

TEST(DebianPackage, ReadsTheControlVersionOfRealPackages) {
    const auto scratch = std::filesystem::path(::testing::TempDir()) / "deb-reader";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    const std::string control =
        "Package: orvanta\nVersion: 1.4.2\nArchitecture: amd64\nMaintainer: Brindlewick "
        "<support@brindlewick.com>\n"
        "Description: keys on screen\n a longer line\n";
    for (std::string_view compression : {"xz", "gzip", "none"}) {
        const std::string deb = builtDeb(scratch, compression, control);
        EXPECT_EQ(InstallerPackage::debianVersion(deb, "orvanta"), "1.4.2") << compression;
        EXPECT_EQ(InstallerPackage::anyVersion(deb, id, "orvanta"), "1.4.2") << compression;
        // Another package's version is never taken for ours.
        EXPECT_EQ(InstallerPackage::debianVersion(deb, "orvanta-extra"), std::nullopt) << compression;
    }
    std::filesystem::remove_all(scratch);
}

TEST(DebianPackage, RefusesDefects) {
    const std::string head = "!<arch>\n" + arMember("debian-binary", "2.0\n");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no magic", arMember("debian-binary", "2.0\n")},
        {"first member not the format", "!<arch>\n" + arMember("control.tar", "x")},
        {"member longer than the file", head + arMember("control.tar.gz", "abc", "999999")},
        {"size near the top of 64 bits", head + arMember("control.tar.gz", "abc", "9999999999")},
        {"size not a number", head + arMember("control.tar.gz", "abc", "12x")},
        {"control archive that does not decode", head + arMember("control.tar.gz", "not gzip")},
        {"compression not read", head + arMember("control.tar.zst", "abc")},
        {"no control archive", head + arMember("data.tar.xz", "abc")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallerPackage::debianVersion(c.bytes, "orvanta"), std::nullopt) << c.name;
}

}  // namespace
}  // namespace orvanta
