#include <gtest/gtest.h>

#include "app/automation/automation_exports.h"
#include "core/automation/trigger_text.h"
#include "core/catalogue/built_in_themes.h"
#include "core/layers/layer_codec.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"

namespace orvanta {
namespace {

using testing::ManualMainThreadQueue;
using testing::ManualTaskQueue;

class Exports : public ::testing::Test {
protected:
    Exports() {
        AutomationExports::Parts parts;
        parts.layers = [this] { return layers; };
        parts.ownThemes = [] { return std::optional(std::vector<Theme>{}); };
        parts.sheet = [](const std::string&) { return std::optional<SheetOverrides>(); };
        parts.themeInUse = [] { return std::optional(BuiltInThemes::all().front().id); };
        parts.places = {"/opt/orvanta", "/home/p/.local/share/Orvanta", "/home/p"};
        parts.queue = queue;
        parts.mainQueue = &mainQueue;
        parts.write = [this](const std::string& path, ExportKind, const ExportPath::Places&,
                             const std::string& bytes) -> AutomationExports::Written {
            written.emplace_back(path, bytes);
            if (writeFails)
                return std::unexpected(ExportRefusal::exists);
            return path;
        };
        exports = std::make_unique<AutomationExports>(std::move(parts));
    }

    std::optional<std::vector<Layer>> layers = std::vector<Layer>{};
    std::shared_ptr<ManualTaskQueue> queue = std::make_shared<ManualTaskQueue>();
    ManualMainThreadQueue mainQueue;
    std::vector<std::pair<std::string, std::string>> written;
    bool writeFails = false;
    std::unique_ptr<AutomationExports> exports;
};

TEST_F(Exports, RefusedAtOnceWithoutTouchingTheDisk) {
    int told = 0;
    auto done = [&](AutomationExports::Written) { ++told; };
    EXPECT_EQ(
        exports->exportFile(ExportKind::layers, "relative.orvantalayer", std::nullopt, std::nullopt, done),
        std::unexpected(ExportRefusal::notAbsolute));
    EXPECT_EQ(
        exports->exportFile(ExportKind::layers, "/tmp/x.orvantalayer", std::nullopt, std::nullopt, done),
        std::unexpected(ExportRefusal::nothingToExport));  // no layers at all
    EXPECT_EQ(exports->exportFile(ExportKind::sheet, "/tmp/x.orvantasheet", std::string("Mail"), std::nullopt,
                                  done),
              std::unexpected(ExportRefusal::nothingToExport));  // a sheet needs its app
    EXPECT_EQ(exports->exportFile(ExportKind::layers, "/opt/orvanta/x.orvantalayer", std::nullopt,
                                  std::nullopt, done),
              std::unexpected(ExportRefusal::insideOrvanta));
    queue->runAll();
    mainQueue.drain();
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(told, 0);
}

TEST_F(Exports, WritesOnItsQueueWhatTheRequestFound) {
    layers->push_back(
        Layer(UUID::random(), "Nav", false, LayerKind::custom, *TriggerText::parse("cmd+ctrl")));
    std::vector<AutomationExports::Written> told;
    auto answer = exports->exportFile(ExportKind::layers, "/tmp/Nav.orvantalayer", std::nullopt, std::nullopt,
                                      [&](AutomationExports::Written result) { told.push_back(result); });
    ASSERT_TRUE(answer);
    layers->clear();  // a change after the request is not in the file
    EXPECT_TRUE(written.empty());
    queue->runAll();
    mainQueue.drain();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(LayerCodec::decodeFile(written[0].second)->layers.size(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0]);

    writeFails = true;
    ASSERT_TRUE(exports->exportFile(ExportKind::theme, "/tmp/Theme.orvantatheme", std::nullopt, std::nullopt,
                                    [&](AutomationExports::Written result) { told.push_back(result); }));
    queue->runAll();
    mainQueue.drain();
    EXPECT_EQ(told.back(), std::unexpected(ExportRefusal::exists));
}

}  // namespace
}  // namespace orvanta
