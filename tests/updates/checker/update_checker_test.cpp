#include "updates/update_checker.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "core/log/log.h"
#include "support/fixture_process.h"
#include "support/temporary_folder.h"
#include "system/files/atomic_file.h"
#include "updates/curl_update_transport.h"
#include "updates/update_copy.h"

namespace orvanta {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Everything in a folder, by name.
std::map<std::string, std::string> contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> all;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            all[entry.path().filename().string()] = readFile(entry.path());
    return all;
}

// A certificate authority and a certificate for the update host made with openssl, an Ed25519 key of
// the test's own that signs the packages, and a local HTTPS server that serves them: the checker and
// its live transport run as they do for the program, except that the update host is reached here.
class UpdateCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing::TemporaryFolder;
        const auto& dir = folder_->path();
        std::filesystem::create_directories(dir / "site");
        const std::string d = dir.string();
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d +
            "/ca.key -out " + d + "/ca.pem -days 2 -subj /CN=Test-CA");
        run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d +
            "/host.key -out " + d + "/host.csr -subj /CN=updates.brindlewick.com");
        writeFile(dir / "host.ext", "subjectAltName=DNS:updates.brindlewick.com\n");
        run("openssl x509 -req -in " + d + "/host.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -out " + d + "/host.pem -days 2 -extfile " + d + "/host.ext");
        run("openssl genpkey -algorithm ed25519 -out " + d + "/sign.key");
        run("openssl pkey -in " + d + "/sign.key -pubout -outform DER -out " + d + "/sign.der");
        const std::string der = readFile(dir / "sign.der");
        ASSERT_GE(der.size(), 32u);
        key_ = AppcastSignature::publicKey(AppcastSignature::encodeBase64(der.substr(der.size() - 32)));
        ASSERT_TRUE(key_);

        // The server says its port once it listens.
        server_ = new QProcess;
        const QString at = QString::fromStdString(d);
        ORVANTA_START_FIXTURE(*server_, "python3", ORVANTA_TEST_DATA "/updates/https_server.py", at + "/site",
                              at + "/host.pem", at + "/host.key", "300");
        port_ = QString::fromUtf8(server_->readLine()).trimmed().toInt();
        ASSERT_GT(port_, 0);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete folder_;
    }

    static const std::filesystem::path& dir() { return folder_->path(); }

    // A Debian package of the program at `version`, built as the package target builds one, for this
    // machine unless another architecture is given.
    static std::string package(const std::string& name, const std::string& version,
                               std::string architecture = UpdateChecker::machineArchitecture()) {
        const auto root = dir() / ("root-" + name);
        std::filesystem::create_directories(root / "DEBIAN");
        writeFile(root / "DEBIAN/control", "Package: orvanta\nVersion: " + version +
                                               "\nArchitecture: " + architecture +
                                               "\nMaintainer: Test <t@example.com>\n"
                                               "Description: test\n");
        std::filesystem::create_directories(root / "usr/lib/orvanta");
        writeFile(root / "usr/lib/orvanta/Orvanta", name);
        run("dpkg-deb --root-owner-group --build " + root.string() + " " + (dir() / "site" / name).string());
        return readFile(dir() / "site" / name);
    }

    static std::string signature(const std::string& name) {
        const auto file = (dir() / "site" / name).string();
        run("openssl pkeyutl -sign -rawin -inkey " + (dir() / "sign.key").string() + " -in " + file +
            " -out " + file + ".sig");
        return AppcastSignature::encodeBase64(readFile(file + ".sig"));
    }

    static std::string item(int build, const std::string& version, const std::string& url,
                            const std::string& signature, std::size_t length) {
        return "<item><title>Orvanta " + version + "</title><enclosure url=\"" + url + "\" length=\"" +
               std::to_string(length) + "\" sparkle:version=\"" + std::to_string(build) +
               "\" sparkle:shortVersionString=\"" + version + "\" sparkle:edSignature=\"" + signature +
               "\" type=\"application/vnd.debian.binary-package\"/></item>";
    }
    static void feed(const std::string& name, const std::string& items) {
        writeFile(dir() / "site" / name,
                  "<?xml version=\"1.0\"?><rss version=\"2.0\" "
                  "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>" +
                      items + "</channel></rss>");
    }

    UpdateChecker checker(const std::string& feedName,
                          std::string feedBase = "https://updates.brindlewick.com/") const {
        auto transport = std::make_shared<CurlUpdateTransport>(CurlUpdateTransport::TestRoute{
            (dir() / "ca.pem").string(), "127.0.0.1:" + std::to_string(port_)});
        return UpdateChecker(*WebAddress::parse(feedBase + feedName), 100, "1.4", {12, 0, 0, "debian"},
                             UpdateChecker::machineArchitecture(), transport, staging, key_);
    }

    // A signed 1.4.2 package made from `fixture`, staged as the checker stages it, with the item that
    // verifies it.
    struct Staged {
        std::string bytes;
        AppcastItem item;
        std::filesystem::path path;
    };
    Staged stagedPackage(const std::string& fixture) const {
        Staged staged{package(fixture, "1.4.2"), {}, staging / "Orvanta-1.4.2.deb"};
        staged.item.shortVersion = "1.4.2";
        staged.item.length = static_cast<int64_t>(staged.bytes.size());
        staged.item.edSignature = signature(fixture);
        std::filesystem::create_directories(staging);
        writeFile(staged.path, staged.bytes);
        return staged;
    }

    testing::TemporaryFolder stagingFolder;
    std::filesystem::path staging = stagingFolder / "Updates";

    static inline testing::TemporaryFolder* folder_ = nullptr;
    static inline std::optional<AppcastSignature::PublicKey> key_;
    static inline int port_ = 0;
    static inline QProcess* server_ = nullptr;
};

TEST_F(UpdateCheck, AGoodUpdateIsStagedUnderItsVersionAndOlderOnesPruned) {
    const std::string bytes = package("good-1.4.2.deb", "1.4.2");
    feed("good.xml", item(142, "1.4.2", "https://updates.brindlewick.com/redirect/good-1.4.2.deb",
                          signature("good-1.4.2.deb"), bytes.size()) +
                         item(120, "1.4.1", "https://updates.brindlewick.com/old.deb", "", 1));
    std::filesystem::create_directories(staging);
    for (const char* name : {"Orvanta-1.4.1.deb", "Orvanta-1.5.deb", "Orvanta-1.4.2.deb", "notes.txt"})
        writeFile(staging / name, name);

    const UpdateResult result = checker("good.xml").check();
    const auto* ready = std::get_if<UpdateReady>(&result);
    ASSERT_TRUE(ready) << (std::holds_alternative<UpdateFailed>(result) ? std::get<UpdateFailed>(result).text
                                                                        : "up to date");
    EXPECT_EQ(ready->item.shortVersion, "1.4.2");
    EXPECT_EQ(ready->package, staging / "Orvanta-1.4.2.deb");
    EXPECT_EQ(readFile(ready->package), bytes);
    const auto left = contents(staging);
    EXPECT_EQ(left.size(), 3u);
    EXPECT_FALSE(left.contains("Orvanta-1.4.1.deb"));
    EXPECT_TRUE(left.contains("Orvanta-1.5.deb") && left.contains("notes.txt"));
    EXPECT_TRUE(UpdateChecker::stagedPackageIsIntact(ready->package, ready->item, key_));
}

TEST_F(UpdateCheck, EachRefusalGivesItsSentenceAndLeavesTheUpdatesFolderAsItWas) {
    const std::string good = package("pkg-1.4.2.deb", "1.4.2");
    const std::string goodSignature = signature("pkg-1.4.2.deb");
    const std::string other = package("other-1.4.2.deb", "1.4.2");
    const std::string otherSignature = signature("other-1.4.2.deb");
    const std::string older = package("pkg-1.3.deb", "1.3");
    const std::string olderSignature = signature("pkg-1.3.deb");
    const std::string wrong = package("pkg-1.4.1.deb", "1.4.1");
    const std::string wrongSignature = signature("pkg-1.4.1.deb");
    const std::string foreignArchitecture =
        UpdateChecker::machineArchitecture() == "s390x" ? "amd64" : "s390x";
    const std::string foreign = package("foreign-1.4.2.deb", "1.4.2", foreignArchitecture);
    const std::string foreignSignature = signature("foreign-1.4.2.deb");
    const std::string host = "https://updates.brindlewick.com/";
    const struct {
        const char* name;
        std::string items;
        std::string sentence;
        std::string feedBase = "https://updates.brindlewick.com/";
    } cases[] = {
        {"longer than it says", item(142, "1.4.2", host + "longer/pkg-1.4.2.deb", goodSignature, good.size()),
         UpdateCopy::tooLarge()},
        {"longer than it says, no length announced",
         item(142, "1.4.2", host + "unannounced/longer/pkg-1.4.2.deb", goodSignature, good.size()),
         UpdateCopy::tooLarge()},
        {"redirect to another host",
         item(142, "1.4.2", host + "away/pkg-1.4.2.deb", goodSignature, good.size()),
         UpdateCopy::unreachable()},
        {"bad signature", item(142, "1.4.2", host + "pkg-1.4.2.deb", otherSignature, good.size()),
         UpdateCopy::didNotVerify()},
        {"downgrade", item(200, "1.3", host + "pkg-1.3.deb", olderSignature, older.size()),
         UpdateCopy::notTheVersion()},
        {"not the version named", item(142, "1.4.2", host + "pkg-1.4.1.deb", wrongSignature, wrong.size()),
         UpdateCopy::notTheVersion()},
        {"package on another host",
         item(142, "1.4.2", "https://elsewhere.example/pkg-1.4.2.deb", goodSignature, good.size()),
         UpdateCopy::untrusted()},
        {"declared above the limit", item(142, "1.4.2", host + "pkg-1.4.2.deb", goodSignature, 104'857'601),
         UpdateCopy::tooLarge()},
        {"feed address not trusted", item(142, "1.4.2", host + "pkg-1.4.2.deb", goodSignature, good.size()),
         UpdateCopy::unreachable(), "https://updates.brindlewick.com:8443/"},
        {"feed not valid", "<item>", UpdateCopy::unreachable()},
        {"cut off halfway", item(142, "1.4.2", host + "cut/pkg-1.4.2.deb", goodSignature, good.size()),
         UpdateCopy::unfinished()},
        {"cut off halfway, no length announced",
         item(142, "1.4.2", host + "unannounced/cut/pkg-1.4.2.deb", goodSignature, good.size()),
         UpdateCopy::unfinished()},
        {"another architecture",
         item(142, "1.4.2", host + "foreign-1.4.2.deb", foreignSignature, foreign.size()),
         UpdateCopy::otherArchitecture()},
    };
    std::filesystem::create_directories(staging);
    writeFile(staging / "Orvanta-1.4.1.deb", "kept");
    const auto before = contents(staging);
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "refusal-" + std::to_string(n++) + ".xml";
        feed(name, c.items);
        const UpdateResult result = checker(name, c.feedBase).check();
        const auto* failed = std::get_if<UpdateFailed>(&result);
        ASSERT_TRUE(failed) << c.name;
        EXPECT_EQ(failed->text, c.sentence) << c.name;
        EXPECT_EQ(contents(staging), before) << c.name;
    }
}

TEST_F(UpdateCheck, NothingNewerIsUpToDate) {
    feed("none.xml", item(100, "1.4", "https://updates.brindlewick.com/x.deb", "", 1) +
                         item(150, "1.5 beta", "https://updates.brindlewick.com/x.deb", "", 1));
    EXPECT_EQ(checker("none.xml").check(), UpdateResult(UpdateUpToDate{}));
}

// What is handed to the installer is a private copy of the bytes that verified: a staged file changed
// after the check gives no copy, and a copy, once made, is the staged bytes in a folder of its own.
TEST_F(UpdateCheck, TheInstallerGetsAPrivateCopyOfWhatVerified) {
    const auto [bytes, item, staged] = stagedPackage("copy-1.4.2.deb");
    const auto privateRoot = stagingFolder / "private";
    std::filesystem::create_directories(privateRoot);

    const auto copy = UpdateChecker::verifiedPrivateCopy(staged, item, key_, privateRoot);
    ASSERT_TRUE(copy);
    EXPECT_EQ(readFile(*copy), bytes);
    EXPECT_EQ(copy->filename(), "Orvanta-1.4.2.deb");
    EXPECT_EQ(copy->parent_path().parent_path(), privateRoot);
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(copy->parent_path()).permissions() & perms::all, perms::owner_all);
    EXPECT_EQ(std::filesystem::status(*copy).permissions() & perms::all, perms::owner_read);

    std::string altered = bytes;
    altered.back() ^= 1;
    writeFile(staged, altered);
    EXPECT_FALSE(UpdateChecker::verifiedPrivateCopy(staged, item, key_, privateRoot));
    writeFile(staged, bytes + "x");
    EXPECT_FALSE(UpdateChecker::verifiedPrivateCopy(staged, item, key_, privateRoot));
    std::filesystem::remove(staged);
    EXPECT_FALSE(UpdateChecker::verifiedPrivateCopy(staged, item, key_, privateRoot));
    // Only the first copy's folder was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(privateRoot), {}), 1);

    // A copy goes with its folder; a start sweeps what an earlier run left, and nothing else: not a
    // copy a running program still holds.
    UpdateChecker::removePrivateCopy(*copy);
    EXPECT_FALSE(std::filesystem::exists(copy->parent_path()));
    writeFile(staged, bytes);
    const auto held = UpdateChecker::verifiedPrivateCopy(staged, item, key_, privateRoot);
    ASSERT_TRUE(held);
    const auto earlier = privateRoot / "orvanta-update-Ab12cd";
    std::filesystem::create_directories(earlier);
    writeFile(earlier / "Orvanta-1.4.1.deb", "left by a run that ended");
    std::filesystem::create_directories(privateRoot / "orvanta-update-other");
    writeFile(privateRoot / "orvanta-update-notes1", "kept");
    std::filesystem::create_directory_symlink(stagingFolder.path(), privateRoot / "orvanta-update-linked");
    UpdateChecker::sweepPrivateCopies(privateRoot);
    EXPECT_FALSE(std::filesystem::exists(earlier));
    EXPECT_TRUE(readFile(*held) == bytes) << "held by this program";
    UpdateChecker::removePrivateCopy(*held);
    EXPECT_FALSE(std::filesystem::exists(held->parent_path()));
    EXPECT_TRUE(std::filesystem::exists(privateRoot / "orvanta-update-other")) << "not a name of ours";
    EXPECT_EQ(readFile(privateRoot / "orvanta-update-notes1"), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(privateRoot / "orvanta-update-linked"));
    EXPECT_TRUE(std::filesystem::exists(staged)) << "a link is not followed";
}

// Everything that makes files a sweep of ours may take, each made over and over while a sweep, as a
// second program of ours starting in the same home or beside this one runs it, goes on beside it: no
// making fails, nothing made is taken while it is in use, and nothing is left once each is let go.
TEST_F(UpdateCheck, ASweepNeverTakesWhatIsInUse) {
    const auto [bytes, item, staged] = stagedPackage("swept-1.4.2.deb");
    const auto settings = stagingFolder / "settings";
    const auto privateRoot = stagingFolder / "private";
    std::filesystem::create_directories(settings);
    std::filesystem::create_directories(privateRoot);

    struct Maker {
        const char* what;
        std::filesystem::path folder;
        std::function<void()> sweep;
        // Makes the i-th, waits while sweeps pass over it in use, and answers whether it was whole.
        std::function<bool(int, const std::function<void()>&)> makeAndUse;
        std::vector<std::string> left;
    };
    const std::vector<Maker> makers = {
        {"a settings file's write",
         settings,
         [&] {
             sweepWriteLeftovers(settings, [](std::string_view target) { return target == "settings.json"; });
         },
         [&](int i, const std::function<void()>&) {
             return writeFileAtomically(settings / "settings.json", std::to_string(i)) &&
                    readFile(settings / "settings.json") == std::to_string(i);
         },
         {"settings.json"}},
        {"an update's private copy",
         privateRoot,
         [&] { UpdateChecker::sweepPrivateCopies(privateRoot); },
         [&](int, const std::function<void()>& sweepsPass) {
             const auto copy = UpdateChecker::verifiedPrivateCopy(staged, item, key_, privateRoot);
             if (!copy)
                 return false;
             sweepsPass();
             const bool whole = readFile(*copy) == bytes;
             UpdateChecker::removePrivateCopy(*copy);
             return whole;
         },
         {}},
    };
    for (const Maker& maker : makers) {
        SCOPED_TRACE(maker.what);
        std::atomic<bool> making = true;
        std::atomic<int> sweeps = 0;
        std::thread sweeper([&] {
            while (making.load()) {
                maker.sweep();
                ++sweeps;
            }
        });
        // Two whole sweeps after this moment: one that began before it may have read the folder earlier.
        auto sweepsPass = [&] {
            const int from = sweeps.load();
            while (sweeps.load() < from + 2)
                std::this_thread::yield();
        };
        int failed = 0;
        for (int i = 0; i < 200; ++i)
            failed += maker.makeAndUse(i, sweepsPass) ? 0 : 1;
        making = false;
        sweeper.join();
        EXPECT_EQ(failed, 0);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(maker.folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, maker.left);
    }
}

// The log lines of the updates, as a sink gets them.
class CapturedLog final : public LogSink {
public:
    void write(const LogRecord& record) override { lines.push_back(record.message); }
    std::vector<std::string> lines;
};

// A check the quit cancels, while it reads the feed (through the live transport, cancelled before it
// connects) or downloads the package, says it was cancelled: it is no failure to read the feed.
TEST_F(UpdateCheck, ACancelledCheckSaysSoAndNotThatTheFeedFailed) {
    const std::string bytes = package("cancel-1.4.2.deb", "1.4.2");
    feed("cancel.xml", item(142, "1.4.2", "https://updates.brindlewick.com/cancel-1.4.2.deb",
                            signature("cancel-1.4.2.deb"), bytes.size()));
    const auto route =
        CurlUpdateTransport::TestRoute{(dir() / "ca.pem").string(), "127.0.0.1:" + std::to_string(port_)};
    // Cancels the transfers from the `cancelledFrom`-th on, as the quit does between two.
    class CancellingTransport final : public UpdateTransport {
    public:
        CancellingTransport(CurlUpdateTransport::TestRoute route, int cancelledFrom)
            : live_(std::move(route), cancel_), cancelledFrom_(cancelledFrom) {}
        std::expected<std::string, UpdateTransportError> fetch(const WebAddress& url,
                                                               std::size_t limit) override {
            if (++fetches_ >= cancelledFrom_)
                cancel_->store(true);
            return live_.fetch(url, limit);
        }

    private:
        std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
        CurlUpdateTransport live_;
        int cancelledFrom_;
        int fetches_ = 0;
    };
    for (int cancelledFrom : {1, 2}) {
        auto captured = std::make_shared<CapturedLog>();
        auto before = Logging::installSink(captured);
        const UpdateChecker checker(*WebAddress::parse("https://updates.brindlewick.com/cancel.xml"), 100,
                                    "1.4", {12, 0, 0, "debian"}, UpdateChecker::machineArchitecture(),
                                    std::make_shared<CancellingTransport>(route, cancelledFrom), staging,
                                    key_);
        const UpdateResult result = checker.check();
        Logging::installSink(before);
        EXPECT_FALSE(std::holds_alternative<UpdateReady>(result)) << cancelledFrom;
        EXPECT_EQ(captured->lines, std::vector<std::string>{"the update check was cancelled"})
            << cancelledFrom;
        EXPECT_TRUE(contents(staging).empty()) << cancelledFrom;
    }
}

TEST(UpdateChecker, VersionsSystemsAndStagedNames) {
    const struct {
        const char* a;
        const char* b;
        bool older;
    } orders[] = {{"1.9", "1.10", true},   {"1.10", "1.9", false},   {"1.2", "1.2.0", false},
                  {"1.2.0", "1.2", false}, {"1.4.1", "1.4.2", true}, {"2.0a", "2.0b", true},
                  {"1.3", "1.4", true}};
    for (const auto& o : orders)
        EXPECT_EQ(UpdateChecker::isOlder(o.a, o.b), o.older) << o.a << " " << o.b;

    // A minimum compares only within the distribution it names.
    const OperatingSystemVersion system{14, 6, 0, "debian"};
    EXPECT_TRUE(UpdateChecker::runs(std::nullopt, system));
    for (const char* met : {"debian 14", "debian 14.6.0", "Debian 12"})
        EXPECT_TRUE(UpdateChecker::runs(std::string(met), system)) << met;
    for (const char* never : {"debian 15", "debian 14.6.0.1", "debian 14.x", "debian 14..1", "debian -1",
                              "14", "ubuntu 13", " 13", "debian", "debian  13"})
        EXPECT_FALSE(UpdateChecker::runs(std::string(never), system)) << never;
    EXPECT_FALSE(UpdateChecker::runs(std::string("debian 13"), OperatingSystemVersion{24, 4, 0, "ubuntu"}))
        << "Ubuntu 24.04 is no later Debian";
    EXPECT_FALSE(UpdateChecker::runs(std::string("debian 12"), OperatingSystemVersion{12, 0, 0, ""}));

    for (const char* plain : {"1.4.2", "2.0b3"})
        EXPECT_TRUE(UpdateChecker::isPlainVersion(plain)) << plain;
    for (const char* notPlain : {"", "1..2", ".1", "1.", "1.4 beta", "1_2"})
        EXPECT_FALSE(UpdateChecker::isPlainVersion(notPlain)) << notPlain;

    EXPECT_EQ(UpdateChecker::stagedVersion("Orvanta-1.4.2.deb"), "1.4.2");
    for (const char* other :
         {"Orvanta-.deb", "Orvanta-1.4.2.pkg", "orvanta-1.4.2.deb", "Orvanta-1..2.deb", "notes.txt"})
        EXPECT_EQ(UpdateChecker::stagedVersion(other), std::nullopt) << other;

    for (const char* trusted :
         {"https://updates.brindlewick.com/a.deb", "HTTPS://UPDATES.brindlewick.com:443/a"})
        EXPECT_TRUE(UpdateChecker::isTrusted(std::string_view(trusted))) << trusted;
    for (const char* refused :
         {"http://updates.brindlewick.com/a", "https://other.example/a",
          "https://u@updates.brindlewick.com/a", "https://updates.brindlewick.com:8443/a"})
        EXPECT_FALSE(UpdateChecker::isTrusted(std::string_view(refused))) << refused;
}

}  // namespace
}  // namespace orvanta
