#pragma once
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/studio/studio_host.h"

namespace orvanta::testing {

// A Studio host that records what the model asked and answers at once from queues the test fills; an
// empty queue answers "cancelled" (no file, no).
class FakeStudioHost final : public StudioHost {
public:
    void present(QWidget& window) override { presented.push_back(&window); }
    void chooseThemeToImport(const std::vector<BrandFileType>& types, QWidget* window,
                             PathAnswer done) override {
        importTypes.push_back(types);
        attachedTo.push_back(window);
        done(next(importPaths));
    }
    void chooseExportDestination(QWidget* window, const std::string& suggestedName,
                                 PathAnswer done) override {
        suggestedNames.push_back(suggestedName);
        attachedTo.push_back(window);
        done(next(exportPaths));
    }
    void ask(const StudioQuestion& question, QWidget* window, std::function<void(bool)> answer) override {
        questions.push_back(question);
        attachedTo.push_back(window);
        bool yes = false;
        if (!answers.empty()) {
            yes = answers.front();
            answers.pop_front();
        }
        answer(yes);
    }
    void tell(const StudioNotice& notice, QWidget* window) override {
        notices.push_back(notice);
        attachedTo.push_back(window);
    }
    void reveal(const std::filesystem::path& path) override { revealed.push_back(path); }
    void windowClosed() override { ++closings; }

    std::deque<std::optional<std::filesystem::path>> importPaths;
    std::deque<std::optional<std::filesystem::path>> exportPaths;
    std::deque<bool> answers;

    std::vector<QWidget*> presented;
    std::vector<QWidget*> attachedTo;
    std::vector<std::vector<BrandFileType>> importTypes;
    std::vector<std::string> suggestedNames;
    std::vector<StudioQuestion> questions;
    std::vector<StudioNotice> notices;
    std::vector<std::filesystem::path> revealed;
    int closings = 0;

private:
    static std::optional<std::filesystem::path> next(
        std::deque<std::optional<std::filesystem::path>>& queue) {
        if (queue.empty())
            return std::nullopt;
        auto value = queue.front();
        queue.pop_front();
        return value;
    }
};

}  // namespace orvanta::testing
