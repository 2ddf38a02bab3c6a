#include "app/shell/system_settings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/xkb/key_repeat.h"

namespace orvanta {
namespace {

// A desktop that answers from a table, as the settings portal would.
class TableDesktop final : public DesktopSettingsReading {
public:
    std::map<std::pair<std::string, std::string>, std::uint32_t> uints;
    std::map<std::pair<std::string, std::string>, bool> bools;

    std::optional<std::uint32_t> readUInt(std::string_view nameSpace, std::string_view key) override {
        auto found = uints.find({std::string(nameSpace), std::string(key)});
        return found == uints.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<bool> readBool(std::string_view nameSpace, std::string_view key) override {
        auto found = bools.find({std::string(nameSpace), std::string(key)});
        return found == bools.end() ? std::nullopt : std::optional(found->second);
    }
};

const std::pair<std::string, std::string> contrast{"org.freedesktop.appearance", "contrast"};
const std::pair<std::string, std::string> reducedMotion{"org.freedesktop.appearance", "reduced-motion"};
const std::pair<std::string, std::string> highContrast{"org.gnome.desktop.a11y.interface", "high-contrast"};
const std::pair<std::string, std::string> animations{"org.gnome.desktop.interface", "enable-animations"};

TEST(AccessibilityDisplayOptions, FromTheDesktopsSettings) {
    const struct {
        const char* desktop;
        std::map<std::pair<std::string, std::string>, std::uint32_t> uints;
        std::map<std::pair<std::string, std::string>, bool> bools;
        AccessibilityDisplayOptions expected;
    } cases[] = {
        {"answers nothing", {}, {}, {false, false, false}},
        {"standard keys on", {{contrast, 1}, {reducedMotion, 1}}, {}, {true, true, false}},
        {"standard keys off", {{contrast, 0}, {reducedMotion, 0}}, {}, {false, false, false}},
        {"unknown values", {{contrast, 7}, {reducedMotion, 2}}, {}, {false, false, false}},
        {"older GNOME portal", {}, {{highContrast, true}, {animations, false}}, {true, true, false}},
        {"GNOME with animations", {}, {{highContrast, false}, {animations, true}}, {false, false, false}},
        {"standard keys win",
         {{contrast, 0}, {reducedMotion, 0}},
         {{highContrast, true}, {animations, false}},
         {false, false, false}},
    };
    for (const auto& c : cases) {
        TableDesktop desktop;
        desktop.uints = c.uints;
        desktop.bools = c.bools;
        EXPECT_EQ(AccessibilityDisplayOptions::from(desktop), c.expected) << c.desktop;
    }
}

TEST(AccessibilityDisplayOptions, ReadAnewOnEveryCall) {
    TableDesktop desktop;
    EXPECT_EQ(AccessibilityDisplayOptions::from(desktop), AccessibilityDisplayOptions{});
    desktop.uints[reducedMotion] = 1;
    EXPECT_EQ(AccessibilityDisplayOptions::from(desktop), (AccessibilityDisplayOptions{false, true, false}));
}

TEST(AccessibilityDisplayOptions, WithoutASessionBusAllAreOffAtOnce) {
    // The first use of the session bus in this program: point it nowhere.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus", 1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(AccessibilityDisplayOptions::live(), AccessibilityDisplayOptions{});
    EXPECT_LT(clock.elapsed(), 1000);
}

class FixedKeyRepeat final : public KeyRepeatReading {
public:
    explicit FixedKeyRepeat(std::optional<KeyRepeatTiming> timing) : timing_(timing) {}
    std::optional<KeyRepeatTiming> keyRepeat() override { return timing_; }

private:
    std::optional<KeyRepeatTiming> timing_;
};

// Work handed to the reader's two queues, run when the test says.
struct TwoQueues {
    std::vector<std::function<void()>> offMain, toMain;
    static void runAll(std::vector<std::function<void()>>& queue) {
        auto work = std::exchange(queue, {});
        for (auto& item : work)
            item();
    }
};

TEST(DisplayOptionsReader, AnswersComeLaterAndOnlyAChangeIsTold) {
    TwoQueues queues;
    AccessibilityDisplayOptions desktop{true, false, false};
    int reads = 0;
    auto reader = std::make_unique<DisplayOptionsReader>(
        [&] { return ++reads, desktop; }, [&](std::function<void()> work) { queues.offMain.push_back(work); },
        [&](std::function<void()> work) { queues.toMain.push_back(work); });
    reader->refresh();
    EXPECT_EQ(reader->current(), AccessibilityDisplayOptions{});  // nothing read on the caller's thread
    EXPECT_EQ(reads, 0);

    // An answer that changed the options before anyone listened is told when someone does.
    TwoQueues::runAll(queues.offMain);
    TwoQueues::runAll(queues.toMain);
    EXPECT_EQ(reader->current(), desktop);
    int told = 0;
    reader->observe([&] { ++told; });
    EXPECT_EQ(told, 1);

    reader->refresh();  // the same answer: nothing to tell
    TwoQueues::runAll(queues.offMain);
    TwoQueues::runAll(queues.toMain);
    EXPECT_EQ(told, 1);

    desktop.reduceMotion = true;
    reader->refresh();
    TwoQueues::runAll(queues.offMain);
    TwoQueues::runAll(queues.toMain);
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(reader->current().reduceMotion);

    // An answer that comes after the reader is gone reaches nothing.
    reader->refresh();
    TwoQueues::runAll(queues.offMain);
    reader.reset();
    TwoQueues::runAll(queues.toMain);
    EXPECT_EQ(told, 2);
}

TEST(TypingSettings, RepeatTimingFromTheKeyboardAndFnKeysNeverStandard) {
    FixedKeyRepeat fast(KeyRepeatTiming{0.25, 0.03125});
    EXPECT_EQ(TypingSettings::from(fast), (TypingSettings{0.25, 0.03125, false}));
    FixedKeyRepeat silent(std::nullopt);
    EXPECT_EQ(TypingSettings::from(silent), (TypingSettings{TypingSettings::defaultRepeatDelay,
                                                            TypingSettings::defaultRepeatInterval, false}));
}

}  // namespace
}  // namespace orvanta
