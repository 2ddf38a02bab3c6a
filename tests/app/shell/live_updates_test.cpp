#include "app/shell/live_updates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/app_preferences_store.h"
#include "support/memory_user_defaults.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {
namespace {

// The update host as the live updater reaches it, answering every fetch with a feed whose one item is
// older than the copy running; it counts what it was asked and remembers each check's cancel.
struct AnsweringHost {
    std::mutex mutex;
    std::vector<std::string> fetched;
    std::vector<CurlUpdateTransport::Cancel> cancels;
};

class AnsweringTransport final : public UpdateTransport {
public:
    explicit AnsweringTransport(std::shared_ptr<AnsweringHost> host) : host_(std::move(host)) {}
    std::expected<std::string, UpdateTransportError> fetch(const WebAddress& url, std::size_t) override {
        std::lock_guard lock(host_->mutex);
        host_->fetched.push_back(url.text);
        return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
               "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
               "<title>Orvanta 1.0</title><enclosure "
               "url=\"https://updates.brindlewick.com/orvanta/Orvanta-1.0.deb\" length=\"10\" "
               "sparkle:version=\"50\" sparkle:shortVersionString=\"1.0\" sparkle:edSignature=\"AA==\" "
               "type=\"application/vnd.debian.binary-package\"/></item></channel></rss>";
    }

private:
    std::shared_ptr<AnsweringHost> host_;
};

// A check after a check that answered runs and answers too, from the menu's Check for Updates… as from the
// daily schedule: each check has its own cancel, which letting the last check's thread go does not set.
TEST(LiveUpdates, ASecondCheckAnswersAsTheFirstDid) {
    ensureCoreApplication();
    TemporaryFolder folder;
    // The staging folder and the private copies live in the test's own folders.
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", (folder / "data").c_str());
    environment.set("XDG_RUNTIME_DIR", folder.path().c_str());
    MemoryUserDefaults defaults;
    AppPreferencesStore preferences{defaults};
    auto host = std::make_shared<AnsweringHost>();
    auto updates = makeLiveUpdateController(preferences, defaults, 100, "1.4", {},
                                            [host](CurlUpdateTransport::Cancel cancel) {
                                                std::lock_guard lock(host->mutex);
                                                host->cancels.push_back(cancel);
                                                return std::make_shared<AnsweringTransport>(host);
                                            });
    std::vector<UpdateState::Kind> seen;
    updates->onChange = [&seen](const UpdateState& state) { seen.push_back(state.kind); };

    for (int check = 1; check <= 3; ++check) {
        updates->checkNow();
        ASSERT_TRUE(runEventsUntil([&] { return updates->state().kind == UpdateState::Kind::upToDate; }))
            << "check " << check << " never answered; it stays " << static_cast<int>(updates->state().kind)
            << " " << updates->state().text;
        std::lock_guard lock(host->mutex);
        EXPECT_EQ(host->fetched.size(), static_cast<std::size_t>(check));
        ASSERT_EQ(host->cancels.size(), static_cast<std::size_t>(check));
        EXPECT_FALSE(host->cancels.back()->load()) << "check " << check << " started cancelled";
    }
    EXPECT_EQ(seen,
              (std::vector<UpdateState::Kind>{UpdateState::Kind::checking, UpdateState::Kind::upToDate,
                                              UpdateState::Kind::checking, UpdateState::Kind::upToDate,
                                              UpdateState::Kind::checking, UpdateState::Kind::upToDate}));
    EXPECT_EQ(host->fetched.front(), "https://updates.brindlewick.com/orvanta/appcast.xml");
    EXPECT_TRUE(defaults.date(UpdateController::lastCheckKey).has_value());
}

}  // namespace
}  // namespace orvanta::testing
