#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "app/layers/layer_editor_model.h"
#include "support/fake_layer_tap.h"
#include "support/layer_samples.h"
#include "support/manual_scheduler.h"
#include "support/recording_key_poster.h"
#include "support/recording_text_poster.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {

// Applications the test names, all running.
class FakeApplications final : public LayerApplications {
public:
    std::optional<std::string> name(const std::string& id) const override {
        auto found = names.find(id);
        return found == names.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<std::string> bundleName(const std::string& id) const override {
        auto found = bundleNames.find(id);
        return found == bundleNames.end() ? std::nullopt : std::optional(found->second);
    }
    void refresh() override { ++refreshes; }

    std::map<std::string, std::string> names;
    std::map<std::string, std::string> bundleNames;
    int refreshes = 0;
};

// Keeps every alert and answers panels and questions as the test says.
class RecordingEditorHost final : public LayerEditorHost {
public:
    void tell(const LayerNotice& notice) override { notices.push_back(notice); }
    void ask(const LayerQuestion& question, std::function<void(bool)> answer) override {
        questions.push_back(question);
        answer(confirms);
    }
    void chooseExportDestination(const LayerFileKind&, const std::string& suggestedName,
                                 std::function<void(std::optional<std::filesystem::path>)> answer) override {
        suggested.push_back(suggestedName);
        answer(destination);
    }
    void chooseFileToImport(const std::vector<LayerFileKind>& kinds,
                            std::function<void(std::optional<std::filesystem::path>)> answer) override {
        importKinds = kinds;
        answer(source);
    }

    std::vector<LayerNotice> notices;
    std::vector<LayerQuestion> questions;
    bool confirms = true;
    std::vector<std::string> suggested;
    std::optional<std::filesystem::path> destination;
    std::optional<std::filesystem::path> source;
    std::vector<LayerFileKind> importKinds;
};

// A layer editing model over a store in a temporary folder, with a fake tap, applications and host.
struct LayerEditorBench {
    LayerEditorBench() {
        store = std::make_unique<LayerStore>(
            folder / "Layers.json",
            [this](const std::filesystem::path& path) -> std::expected<void, FileError> {
                if (!trashWorks)
                    return std::unexpected(FileError{FileErrorKind::io, path, 0});
                trashed.push_back(path.filename().string());
                std::filesystem::remove(path);
                return {};
            },
            [] { return std::chrono::system_clock::now(); }, 0, nullptr);
        runner = std::make_unique<LayerActionRunner>(
            [this](const std::string& id) { return url(id); }, [](const std::filesystem::path&) {},
            std::make_shared<RecordingKeyPoster>(), std::make_shared<RecordingTextPoster>(),
            [] { return false; }, scheduler, nullptr);
        controller = std::make_unique<LayerController>(
            *store, tap, *runner, [] { return std::optional<FrontApp>(); }, [] { return uint64_t{0}; },
            nullptr, [] { return false; });
        LayerEditorModel::Providers providers;
        providers.geometry = [] {
            return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
        };
        providers.legends = [] { return LegendSet{}; };
        providers.keyMap = [] { return CommandKeyMap::us(); };
        providers.dockApps = [this] { return dock; };
        providers.runningApps = [this] { return running; };
        providers.appURL = [this](const std::string& id) { return url(id); };
        providers.ownBundleID = "com.brindlewick.orvanta";
        providers.fnKeysAreStandard = [this] { return fnStandard; };
        model = std::make_unique<LayerEditorModel>(*controller, *store, apps, std::move(providers));
    }

    std::optional<std::filesystem::path> url(const std::string& id) const {
        if (installed.contains(id))
            return std::filesystem::path("/usr/share/applications/" + id + ".desktop");
        return std::nullopt;
    }

    // The layers as a fresh store reads them from the file.
    std::vector<Layer> onDisk() {
        store->saveNow();
        LayerStore fresh(
            folder / "Layers.json", nullptr, [] { return std::chrono::system_clock::now(); }, 0, nullptr);
        return fresh.layers();
    }

    TemporaryFolder folder;
    bool trashWorks = true;
    std::vector<std::string> trashed;
    ManualScheduler scheduler;
    std::shared_ptr<FakeLayerTap> tap = std::make_shared<FakeLayerTap>();
    std::set<std::string> installed;
    std::vector<AppCandidate> dock;
    std::vector<AppCandidate> running;
    bool fnStandard = false;
    FakeApplications apps;
    std::unique_ptr<LayerStore> store;
    std::unique_ptr<LayerActionRunner> runner;
    std::unique_ptr<LayerController> controller;
    std::unique_ptr<LayerEditorModel> model;
};

class LayerEditorTest : public ::testing::Test, public LayerEditorBench {};

}  // namespace orvanta::testing
