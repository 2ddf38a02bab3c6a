#pragma once
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/frame/settings_host.h"

namespace orvanta::testing {

// A settings host that records what panes asked and answers from queues the test fills; an empty queue
// answers "cancelled".
class FakeSettingsHost final : public SettingsHost {
public:
    void present(QWidget& window) override { presented.push_back(&window); }
    void chooseExportDestination(QWidget* window, const std::string& suggestedName,
                                 PathAnswer done) override {
        suggestedNames.push_back(suggestedName);
        attachedTo.push_back(window);
        done(next(exportPaths));
    }
    void chooseFileToImport(const std::vector<BrandFileType>& types, QWidget* window,
                            PathAnswer done) override {
        importTypes.push_back(types);
        attachedTo.push_back(window);
        done(next(importPaths));
    }
    void chooseExportDestination(const BrandFileType&, QWidget* window, const std::string& suggestedName,
                                 PathAnswer done) override {
        chooseExportDestination(window, suggestedName, std::move(done));
    }
    void ask(const SettingsQuestion& question, QWidget* window, std::function<void(bool)> done) override {
        questions.push_back(question);
        attachedTo.push_back(window);
        bool answer = false;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        done(answer);
    }
    void tell(const SettingsNotice& notice, QWidget* window) override {
        notices.push_back(notice);
        attachedTo.push_back(window);
    }
    void windowClosed() override { ++closings; }

    std::deque<std::optional<std::filesystem::path>> exportPaths;
    std::deque<std::optional<std::filesystem::path>> importPaths;
    std::deque<bool> answers;

    std::vector<QWidget*> presented;
    std::vector<QWidget*> attachedTo;
    std::vector<std::string> suggestedNames;
    std::vector<std::vector<BrandFileType>> importTypes;
    std::vector<SettingsQuestion> questions;
    std::vector<SettingsNotice> notices;
    int closings = 0;

private:
    static std::optional<std::filesystem::path> next(
        std::deque<std::optional<std::filesystem::path>>& queue) {
        if (queue.empty())
            return std::nullopt;
        auto front = queue.front();
        queue.pop_front();
        return front;
    }
};

}  // namespace orvanta::testing
