#include "system/defaults/file_user_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>

#include <cmath>
#include <functional>
#include <limits>

#include "support/cannot_run.h"
#include "support/fixtures.h"
#include "support/recording_log_sink.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

// Every file name in the folder that starts with `prefix`.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder,
                                                     std::string_view prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class FileUserDefaultsTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;
    testing::ScopedRecordingLog log;
    const std::filesystem::path path = folder / "orvanta" / "com.brindlewick.orvanta.json";
};

TEST_F(FileUserDefaultsTest, EveryKindReadsBackAsItWasWritten) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<std::string, DefaultsValue>> values = {
        {"overlay.v1", DefaultsData{std::string("{\"unit\": 64}\0\xff\xfe", 16)}},
        {"empty.data", DefaultsData{}},
        {"theme", std::string("space-black")},
        {"empty.text", std::string()},
        {"unicode", std::string("Ω ⌘ 🎹 \"quoted\" \\ /")},
        {"size", 64.5},
        {"negative", -0.375},
        {"huge", 1e300},
        {"positiveInfinity", inf},
        {"negativeInfinity", -inf},
        {"pinned", true},
        {"hidden", false},
        {"codenameMigration.v1", DefaultsDate{1767323045.25}},
    };
    {
        auto domain = FileUserDefaults::open(path);
        for (const auto& [key, value] : values) {
            domain->set(key, value);
        }
        domain->set("notANumber", nan);
    }
    auto reopened = FileUserDefaults::open(path);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(reopened->value(key), value) << key;
    }
    ASSERT_TRUE(reopened->number("notANumber"));
    EXPECT_TRUE(std::isnan(*reopened->number("notANumber")));
    EXPECT_EQ(reopened->text("size"), std::nullopt) << "a number stays a number";
    EXPECT_EQ(reopened->truth("pinned"), true);
    const auto keys = reopened->keys();
    EXPECT_EQ(keys.size(), values.size() + 1);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(FileUserDefaultsTest, ChangesAndRemovalsReachTheFileAtOnce) {
    auto domain = FileUserDefaults::open(path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "opening writes nothing";
    domain->set("theme", std::string("paper"));
    EXPECT_EQ(testing::fileContents(path), "{\n  \"theme\": {\n    \"text\": \"paper\"\n  }\n}\n");
    domain->set("unit", 48.0);
    domain->remove("theme");
    domain->remove("never-there");
    auto reopened = FileUserDefaults::open(path);
    EXPECT_EQ(reopened->keys(), std::vector<std::string>{"unit"});
    EXPECT_EQ(reopened->number("unit"), 48.0);
}

// Every save puts a new file in place, so the file's inode tells whether it was written.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

TEST_F(FileUserDefaultsTest, SettingAValueAlreadyHeldWritesNothing) {
    const std::vector<std::pair<std::string, DefaultsValue>> values = {
        {"overlay.v1", DefaultsData{"{\"unit\": 64}"}},
        {"theme", std::string("paper")},
        {"size", 64.5},
        {"clickToType.on", false},
        {"codenameMigration.v1", DefaultsDate{1767323045.25}},
    };
    auto domain = FileUserDefaults::open(path);
    for (const auto& [key, value] : values) {
        domain->set(key, value);
    }
    const ino_t written = inodeOf(path);
    const std::string text = testing::fileContents(path);
    for (const auto& [key, value] : values) {
        domain->set(key, value);
        EXPECT_EQ(inodeOf(path), written) << key;
    }
    // A fresh start of the same domain, as every launch makes.
    auto reopened = FileUserDefaults::open(path);
    for (const auto& [key, value] : values) {
        reopened->set(key, value);
    }
    EXPECT_EQ(inodeOf(path), written);
    EXPECT_EQ(testing::fileContents(path), text);

    reopened->set("clickToType.on", true);
    EXPECT_NE(inodeOf(path), written) << "a changed value is written";
    EXPECT_EQ(FileUserDefaults::open(path)->truth("clickToType.on"), true);
}

TEST_F(FileUserDefaultsTest, AChangeTheFileMissedIsWrittenWhenTheValueIsSetAgain) {
    auto domain = FileUserDefaults::open(path);
    domain->set("theme", std::string("paper"));
    // A file where the folder was: the next save cannot put its file in place.
    const std::filesystem::path folderPath = path.parent_path();
    const std::filesystem::path kept = folder / "kept";
    std::filesystem::rename(folderPath, kept);
    testing::writeFile(folderPath, "in the way");
    std::vector<bool> told;
    domain->onSaveProblem = [&told](bool failing) { told.push_back(failing); };
    domain->set("theme", std::string("ink"));
    EXPECT_TRUE(log.sink().logged("could not be saved"));
    EXPECT_FALSE(domain->holdsEveryChange());
    EXPECT_EQ(told, std::vector<bool>{true});
    // Every further change that is lost is told too; a store setting the same value again is not.
    domain->set("overlay.unit", 40.0);
    domain->set("overlay.unit", 40.0);
    EXPECT_EQ(told, (std::vector<bool>{true, true}));
    std::filesystem::remove(folderPath);
    std::filesystem::rename(kept, folderPath);
    EXPECT_EQ(FileUserDefaults::open(path)->text("theme"), "paper");

    domain->set("theme", std::string("ink"));
    EXPECT_EQ(FileUserDefaults::open(path)->text("theme"), "ink");
    EXPECT_TRUE(domain->holdsEveryChange());
    EXPECT_EQ(told, (std::vector<bool>{true, true, false}));
}

// A settings value of any size the file may hold stays JSON (base64 would make it a third larger), and
// a change that would make the file larger than it may be is not written: the file keeps what it had
// and reads back whole, and the change is told as not saved.
TEST_F(FileUserDefaultsTest, TheFileIsNeverWrittenLargerThanItIsRead) {
    // A JSON value of a little over 1 MB.
    const auto large = [](char fill) {
        return DefaultsData{"{\"note\":\"" + std::string(1'100'000, fill) + "\"}"};
    };
    auto domain = FileUserDefaults::open(path);
    for (const char fill : {'a', 'b', 'c'})
        domain->set(std::string("large.") + fill, large(fill));
    EXPECT_TRUE(domain->holdsEveryChange());
    const auto written = JSONValue::parse(testing::fileContents(path), FileUserDefaults::maxFileBytes);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("large.a")->find("json"), nullptr);
    domain->set("large.d", large('d'));
    EXPECT_FALSE(domain->holdsEveryChange());
    EXPECT_LE(std::filesystem::file_size(path), FileUserDefaults::maxFileBytes);

    auto reopened = FileUserDefaults::open(path);
    EXPECT_FALSE(reopened->keptAside());
    EXPECT_EQ(reopened->keys(), (std::vector<std::string>{"large.a", "large.b", "large.c"}));
    EXPECT_TRUE(reopened->data("large.c") == large('c'));
}

// Whatever stands at the settings path is neither waited on nor read past the limit: a pipe, a link to
// an endless device and a file over the limit are set aside, and the domain starts empty at once.
TEST_F(FileUserDefaultsTest, APipeADeviceOrAnOversizeFileIsSetAsideUnread) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"pipe", [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"link to /dev/zero",
         [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
        {"oversize file",
         [](const std::filesystem::path& at) {
             testing::writeFile(at, "{");
             std::filesystem::resize_file(at, FileUserDefaults::maxFileBytes * 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder here;
        const auto file = here / "com.brindlewick.orvanta.json";
        c.make(file);
        auto domain = FileUserDefaults::open(file);
        EXPECT_TRUE(domain->keys().empty());
        ASSERT_TRUE(domain->keptAside());
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(*domain->keptAside())));
        domain->set("theme", std::string("paper"));
        EXPECT_EQ(FileUserDefaults::open(file)->text("theme"), "paper");
    }
}

// One entry of an unexpected form costs only itself: every readable entry is read, and the odd one
// stays in the file as it was, through later changes.
TEST_F(FileUserDefaultsTest, AnEntryOfAnotherFormIsKeptAsItIs) {
    const char* odd[] = {
        R"("keep me")",
        R"({"truth": "yes"})",
        R"({"text": 1})",
        R"({"text": "a", "number": 1})",
        R"({"number": "twelve"})",
        R"({"data": "***not base64***"})",
        R"({"calendar": 3})",
    };
    for (const char* entry : odd) {
        SCOPED_TRACE(entry);
        testing::TemporaryFolder here;
        const auto file = here / "com.brindlewick.orvanta.json";
        testing::writeFile(file, std::string(R"({"a.first": {"text": "kept"}, "myNote": )") + entry +
                                     R"(, "z.last": {"number": 2}})");
        auto domain = FileUserDefaults::open(file);
        EXPECT_FALSE(domain->keptAside());
        EXPECT_EQ(domain->keys(), (std::vector<std::string>{"a.first", "z.last"}));
        EXPECT_EQ(domain->text("a.first"), "kept");
        domain->set("theme", std::string("paper"));
        const JSONValue written = testing::parsedJSON(testing::fileContents(file));
        ASSERT_NE(written.find("myNote"), nullptr);
        EXPECT_EQ(*written.find("myNote"), testing::parsedJSON(entry));
        EXPECT_EQ(FileUserDefaults::open(file)->number("z.last"), 2.0);
    }
}

// An entry nested deeper than any tree is read (a hand edit, another program's) costs only itself: the
// others are read, and it goes back into the file as the very text it was, without a recursion over it
// that could run out of stack.
TEST_F(FileUserDefaultsTest, AnEntryNestedTooDeeplyIsKeptAsItsText) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const std::string odd[] = {deep, R"({"json": )" + deep + "}", "{\n  \"json\": {\"a\": " + deep + "}}"};
    for (const auto& entry : odd) {
        SCOPED_TRACE(entry.substr(0, 20));
        testing::TemporaryFolder here;
        const auto file = here / "com.brindlewick.orvanta.json";
        testing::writeFile(
            file, R"({"a.first": {"text": "kept"}, "x": )" + entry + R"(, "z.last": {"number": 2}})");
        auto domain = FileUserDefaults::open(file);
        EXPECT_FALSE(domain->keptAside());
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(domain->keys(), (std::vector<std::string>{"a.first", "z.last"}));
        EXPECT_EQ(domain->text("a.first"), "kept");
        domain->set("theme", std::string("paper"));
        const std::string written = testing::fileContents(file);
        EXPECT_NE(written.find("\"x\": " + entry + ",\n"), std::string::npos);
        auto reopened = FileUserDefaults::open(file);
        EXPECT_FALSE(reopened->keptAside());
        EXPECT_EQ(reopened->keys(), (std::vector<std::string>{"a.first", "theme", "z.last"}));
        // Set by the program, the entry is a value of its own again.
        reopened->set("x", 1.5);
        EXPECT_EQ(FileUserDefaults::open(file)->number("x"), 1.5);
        EXPECT_EQ(testing::fileContents(file).find("[[["), std::string::npos);
    }
}

// A person edits the file while the program runs: the next change the program writes keeps the edit, a
// new entry and a removal, and only the entry the program changes takes the program's value.
TEST_F(FileUserDefaultsTest, AnEditMadeOnDiskMeanwhileIsKeptByTheNextChange) {
    testing::writeFile(path, R"({"edited": {"text": "old"}, "removed": {"number": 1}, "both": {"number": 1},
                                 "same": {"truth": true}})");
    auto domain = FileUserDefaults::open(path);
    domain->set("mine", std::string("first"));
    auto file = testing::parsedJSON(testing::fileContents(path));
    file.asObject()->erase("removed");
    file.set("edited", JSONValue(JSONObject{{"text", "by hand"}}));
    file.set("added", JSONValue(JSONObject{{"number", 7}}));
    file.set("both", JSONValue(JSONObject{{"number", 2}}));
    file.set("odd", "keep me");
    testing::writeFile(path, *file.write(JSONStyle::pretty));

    domain->set("both", 3.0);
    auto reopened = FileUserDefaults::open(path);
    EXPECT_EQ(reopened->keys(), (std::vector<std::string>{"added", "both", "edited", "mine", "same"}));
    EXPECT_EQ(reopened->text("edited"), "by hand");
    EXPECT_EQ(reopened->number("added"), 7.0);
    EXPECT_EQ(reopened->number("both"), 3.0);
    EXPECT_EQ(reopened->text("mine"), "first");
    EXPECT_EQ(*testing::parsedJSON(testing::fileContents(path)).find("odd"), JSONValue("keep me"));
    // The running domain reads what the person wrote, too.
    EXPECT_EQ(domain->text("edited"), "by hand");
    EXPECT_FALSE(domain->value("removed"));
}

// A store that writes its whole value again as it held it before a person's edit of that entry writes a
// copy from before the edit: the file's stays, and the owner hears that the entry changed. An object both
// sides changed keeps the person's members and the program's own change.
TEST_F(FileUserDefaultsTest, AnEditOfAnEntryIsNotUndoneByACopyFromBeforeIt) {
    auto domain = FileUserDefaults::open(path);
    std::vector<std::vector<std::string>> told;
    domain->onOutsideChange = [&told](const std::vector<std::string>& keys) { told.push_back(keys); };
    domain->set("clickToType.on", false);
    domain->set("overlay.v1", DefaultsData{R"({"themeID":"ink","unit":40})"});
    auto file = testing::parsedJSON(testing::fileContents(path));
    file.set("clickToType.on", JSONValue(JSONObject{{"truth", true}}));
    testing::writeFile(path, *file.write(JSONStyle::pretty));

    domain->set("clickToType.on", false);
    EXPECT_EQ(domain->truth("clickToType.on"), true);
    EXPECT_EQ(FileUserDefaults::open(path)->truth("clickToType.on"), true);
    EXPECT_EQ(told, std::vector<std::vector<std::string>>{{"clickToType.on"}});

    file = testing::parsedJSON(testing::fileContents(path));
    file.set("overlay.v1",
             JSONValue(JSONObject{{"json", JSONValue(JSONObject{{"themeID", "paper"}, {"unit", 40}})}}));
    testing::writeFile(path, *file.write(JSONStyle::pretty));
    domain->set("overlay.v1", DefaultsData{R"({"themeID":"ink","unit":48})"});
    EXPECT_EQ(told.back(), std::vector<std::string>{"overlay.v1"});
    const auto overlay = JSONValue::parse(FileUserDefaults::open(path)->data("overlay.v1")->bytes);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(*overlay->find("themeID"), JSONValue("paper"));
    EXPECT_EQ(*overlay->find("unit"), JSONValue(48));

    // An edit taken in when the owner asks, before any write.
    file = testing::parsedJSON(testing::fileContents(path));
    file.set("added", JSONValue(JSONObject{{"text", "by hand"}}));
    testing::writeFile(path, *file.write(JSONStyle::compact));
    EXPECT_EQ(domain->takeInOutsideChanges(), std::vector<std::string>{"added"});
    EXPECT_EQ(domain->text("added"), "by hand");
    EXPECT_TRUE(domain->takeInOutsideChanges().empty());
}

// Whatever the domain could read it writes back: laid out when that fits, compact when it does not. A value
// that alone is larger than the file may be goes to a file of its own beside it, the rest is written, and
// the change is told as not saved for its size.
TEST_F(FileUserDefaultsTest, AFileThatReadsIsAlwaysWrittenBack) {
    std::string many = "[";
    for (int i = 0; i < 600'000; ++i)
        many += i == 0 ? "1" : ",1";
    many += "]";
    testing::writeFile(path, R"({"overlay.v1":{"json":{"themeID":"paper","notes":)" + many + "}}}");
    ASSERT_LT(std::filesystem::file_size(path), FileUserDefaults::maxFileBytes);
    auto domain = FileUserDefaults::open(path);
    ASSERT_TRUE(domain->data("overlay.v1"));
    domain->set("theme", std::string("ink"));
    EXPECT_TRUE(domain->holdsEveryChange());
    EXPECT_EQ(FileUserDefaults::open(path)->text("theme"), "ink");
    EXPECT_TRUE(FileUserDefaults::open(path)->data("overlay.v1") == domain->data("overlay.v1"));

    domain->set("huge", DefaultsData{std::string(FileUserDefaults::maxFileBytes, 'h')});
    EXPECT_FALSE(domain->holdsEveryChange());
    EXPECT_EQ(domain->saveProblem(), SaveProblem::tooLarge);
    EXPECT_FALSE(domain->value("huge"));
    auto reopened = FileUserDefaults::open(path);
    EXPECT_FALSE(reopened->keptAside());
    EXPECT_EQ(reopened->keys(), (std::vector<std::string>{"overlay.v1", "theme"}));
    EXPECT_EQ(filesStartingWith(path.parent_path(), "com.brindlewick.orvanta.json.huge.bad-").size(), 1u);
}

// Settings values are JSON text; the file keeps them as plain JSON a person can read and edit.
TEST_F(FileUserDefaultsTest, JSONDataIsKeptAsPlainJSONInTheFile) {
    auto domain = FileUserDefaults::open(path);
    domain->set("overlay.v1", DefaultsData{"{\"unit\":64,\"theme\":\"paper\"}"});
    EXPECT_EQ(testing::fileContents(path),
              "{\n  \"overlay.v1\": {\n    \"json\": {\n      \"theme\": \"paper\",\n      \"unit\": 64\n"
              "    }\n  }\n}\n");
    const ino_t written = inodeOf(path);
    // The same tree in other spacing is the value already held.
    domain->set("overlay.v1", DefaultsData{"{ \"unit\": 64, \"theme\": \"paper\" }"});
    EXPECT_EQ(inodeOf(path), written);
    EXPECT_EQ(FileUserDefaults::open(path)->data("overlay.v1"),
              DefaultsData{"{\"theme\":\"paper\",\"unit\":64}"});
}

// A file of an earlier release keeps JSON text as base64 data: it is read, and rewritten once with
// those values as plain JSON; bytes that are not JSON and every other value stay as they were.
TEST_F(FileUserDefaultsTest, TheEarlierBase64FormIsRewrittenOnceLosingNothing) {
    const std::string earlier = testing::fixture("settings/defaults_earlier_form.json");
    auto earlierJSON = [&](std::string_view key) {
        const JSONValue file = testing::parsedJSON(earlier);
        const std::string* base64 = file.find(key)->find("data")->asString();
        return testing::parsedJSON(QByteArray::fromBase64(QByteArray::fromStdString(*base64)).toStdString());
    };
    testing::writeFile(path, earlier);
    auto readOnly = FileUserDefaults::open(path, FileUserDefaults::Access::readOnly);
    EXPECT_EQ(testing::fileContents(path), earlier) << "a read-only domain is never rewritten";

    auto domain = FileUserDefaults::open(path);
    const std::string rewritten = testing::fileContents(path);
    ASSERT_NE(rewritten, earlier);
    const JSONValue file = testing::parsedJSON(rewritten);
    for (const char* key : {"app.v1", "overlay.v1", "overlay.v1.bad-20261213-181500"}) {
        SCOPED_TRACE(key);
        ASSERT_NE(file.find(key), nullptr);
        EXPECT_EQ(*file.find(key), JSONValue(JSONObject{{"json", earlierJSON(key)}}));
        EXPECT_EQ(testing::parsedJSON(domain->data(key)->bytes), earlierJSON(key));
        EXPECT_EQ(readOnly->data(key), domain->data(key));
    }
    EXPECT_EQ(*file.find("app.v1")->find("json")->find("flags")->asNumber()->uint64(), UINT64_MAX);
    EXPECT_EQ(testing::compactJSON(*file.find("sound.bytes")), R"({"data":"AP/+IG5vdCBqc29u"})");
    EXPECT_EQ(domain->data("sound.bytes"), DefaultsData{std::string("\0\xff\xfe not json", 12)});
    EXPECT_EQ(domain->text("theme"), "paper");
    EXPECT_EQ(domain->number("size"), 64.5);
    EXPECT_EQ(domain->truth("pinned"), true);
    EXPECT_EQ(domain->keys(), readOnly->keys());

    // Once is enough: the next start reads today's form and writes nothing.
    const ino_t written = inodeOf(path);
    auto again = FileUserDefaults::open(path);
    for (const auto& key : again->keys()) {
        again->set(key, *domain->value(key));
    }
    EXPECT_EQ(inodeOf(path), written);
    EXPECT_EQ(testing::fileContents(path), rewritten);
}

TEST_F(FileUserDefaultsTest, AFileThatCannotBeReadIsMovedAsideAndTheDomainStartsEmpty) {
    // Entries of an unexpected form in a readable file are kept instead (AnEntryOfAnotherFormIsKeptAsItIs).
    const std::string bad[] = {
        "not json at all",
        "[1, 2]",
        "{\"theme\": {\"text\": \"paper\"}",
        std::string("{\"theme\": {\"text\": \"\xff\"}}"),
        // Deep, but not JSON either.
        "{\"x\": " + std::string(100'000, '[') + "}",
    };
    for (const auto& text : bad) {
        testing::TemporaryFolder here;
        testing::ScopedRecordingLog records;
        const auto file = here / "com.brindlewick.orvanta.json";
        testing::writeFile(file, text);
        auto domain = FileUserDefaults::open(file);
        EXPECT_TRUE(domain->keys().empty()) << text;
        EXPECT_FALSE(std::filesystem::exists(file)) << text;
        const auto aside = filesStartingWith(here.path(), "com.brindlewick.orvanta.json.bad-");
        ASSERT_EQ(aside.size(), 1u) << text;
        EXPECT_EQ(testing::fileContents(aside[0]), text);
        EXPECT_EQ(domain->keptAside(), aside[0]) << text;
        // The copy is named where a person reading the log finds it.
        EXPECT_TRUE(records.sink().logged("moved aside to " + aside[0].filename().string())) << text;

        // Later changes write a new file and leave the moved one alone.
        domain->set("theme", std::string("paper"));
        EXPECT_EQ(FileUserDefaults::open(file)->text("theme"), "paper") << text;
        EXPECT_EQ(testing::fileContents(aside[0]), text);
    }
}

TEST_F(FileUserDefaultsTest, TwoBadFilesInTheSameSecondAreBothKept) {
    testing::writeFile(path, "first bad");
    FileUserDefaults::open(path);
    testing::writeFile(path, "second bad");
    FileUserDefaults::open(path);
    auto aside = filesStartingWith(path.parent_path(), "com.brindlewick.orvanta.json.bad-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> kept{testing::fileContents(aside[0]), testing::fileContents(aside[1])};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST_F(FileUserDefaultsTest, AReadOnlyDomainNeverWritesNorMovesItsFile) {
    testing::writeFile(path, "{\"theme\": {\"text\": \"paper\"}}");
    auto domain = FileUserDefaults::open(path, FileUserDefaults::Access::readOnly);
    EXPECT_EQ(domain->text("theme"), "paper");
    domain->set("theme", std::string("ink"));
    EXPECT_EQ(domain->text("theme"), "ink") << "kept in memory";
    EXPECT_EQ(testing::fileContents(path), "{\"theme\": {\"text\": \"paper\"}}");

    testing::writeFile(path, "broken");
    auto broken = FileUserDefaults::open(path, FileUserDefaults::Access::readOnly);
    EXPECT_TRUE(broken->keys().empty());
    EXPECT_EQ(testing::fileContents(path), "broken");
    EXPECT_TRUE(filesStartingWith(path.parent_path(), "com.brindlewick.orvanta.json.bad-").empty());
}

TEST_F(FileUserDefaultsTest, AFileThatCannotBeMovedAsideIsNeverOverwritten) {
    if (::geteuid() == 0) {
        ORVANTA_PERMISSIONS_DO_NOT_BIND("permissions do not bind root");
    }
    testing::writeFile(path, "broken");
    std::filesystem::permissions(path.parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto domain = FileUserDefaults::open(path);
    EXPECT_FALSE(domain->writesToFile());
    domain->set("theme", std::string("paper"));
    EXPECT_EQ(domain->text("theme"), "paper");
    // Held in memory only is not saved: the change says so, with the cause.
    EXPECT_FALSE(domain->holdsEveryChange());
    EXPECT_EQ(domain->failedSaves(), 1u);
    EXPECT_EQ(domain->saveProblem(), SaveProblem::notWritable);
    std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(testing::fileContents(path), "broken");
    EXPECT_TRUE(log.sink().logged("could not be moved aside"));
    // Once the folder can be written, the file is moved aside and the values written.
    EXPECT_TRUE(domain->writePending());
    EXPECT_EQ(FileUserDefaults::open(path)->text("theme"), "paper");
    ASSERT_EQ(filesStartingWith(path.parent_path(), "com.brindlewick.orvanta.json.bad-").size(), 1u);
    EXPECT_EQ(
        testing::fileContents(filesStartingWith(path.parent_path(), "com.brindlewick.orvanta.json.bad-")[0]),
        "broken");
}

TEST(FileUserDefaultsPlaces, OneFilePerDomainInTheConfigurationFolder) {
    testing::ScopedEnvironment environment;
    environment.set("HOME", "/home/ada");
    environment.set("XDG_CONFIG_HOME", "/config");
    EXPECT_EQ(FileUserDefaults::fileFor("com.brindlewick.orvanta"),
              "/config/orvanta/com.brindlewick.orvanta.json");
    EXPECT_EQ(FileUserDefaults::fileFor("com.brindlewick.fennick"),
              "/config/fennick/com.brindlewick.fennick.json");
    environment.set("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(FileUserDefaults::fileFor("com.brindlewick.orvanta"),
              "/home/ada/.config/orvanta/com.brindlewick.orvanta.json");
}

TEST(FileUserDefaultsPlaces, TheStandardAndFormerDomainsUseTheirFiles) {
    testing::TemporaryFolder folder;
    testing::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", folder.path().c_str());
    testing::writeFile(folder / "fennick" / "com.brindlewick.fennick.json",
                       "{\"theme\": {\"text\": \"old\"}}");
    auto former = FileUserDefaults::former();
    EXPECT_EQ(former->text("theme"), "old");
    EXPECT_FALSE(former->writesToFile());
    auto standard = FileUserDefaults::standard();
    standard->set("theme", std::string("new"));
    EXPECT_TRUE(std::filesystem::exists(folder / "orvanta" / "com.brindlewick.orvanta.json"));
}

}  // namespace
}  // namespace orvanta
