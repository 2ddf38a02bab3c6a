#pragma once
#include <QTimer>
#include <string>
#include <vector>

#include "app/cheatsheets/cheatsheet_list_host.h"
#include "app/cheatsheets/cheatsheet_list_panel.h"

namespace orvanta::testing {

// Window services that record each call in order; the save dialog answers what the test set, and the
// keyboard comes back on the next turn of the event loop.
class FakeCheatsheetListHost final : public CheatsheetListHost {
public:
    struct Asked {
        std::vector<CheatsheetExportFormat> formats;
        std::vector<std::string> names;  // the suggestion for each offered format
        QWidget* owner = nullptr;
    };
    struct Failed {
        CheatsheetSaveFailure failure;
        std::filesystem::path path;
        QWidget* owner = nullptr;
    };

    std::vector<std::string> calls;
    std::vector<Asked> asked;
    std::vector<Failed> failures;
    std::optional<Destination> answer;
    int presented = 0;

    void present(CheatsheetListPanel&) override {
        ++presented;
        calls.push_back("present");
    }
    void activate() override { calls.push_back("activate"); }
    void returnFocus(std::optional<int32_t> pid) override {
        calls.push_back("returnFocus " + (pid ? std::to_string(*pid) : std::string("none")));
    }
    void returnKeyboard(CheatsheetListPanel*, std::optional<int32_t> pid,
                        std::function<void()> then) override {
        calls.push_back("returnKeyboard " + (pid ? std::to_string(*pid) : std::string("none")));
        QTimer::singleShot(0, [then = std::move(then)] {
            if (then)
                then();
        });
    }
    std::optional<Destination> destination(const SuggestedName& suggestedName,
                                           const std::vector<CheatsheetExportFormat>& formats,
                                           QWidget* owner) override {
        calls.push_back("destination");
        Asked question{formats, {}, owner};
        for (CheatsheetExportFormat format : formats)
            question.names.push_back(suggestedName(format));
        asked.push_back(std::move(question));
        return formats.empty() ? std::nullopt : answer;
    }
    QSizeF paperSize() const override { return {595.276, 841.89}; }
    QImage appIcon(const std::string&) const override { return {}; }
    void saveFailed(const CheatsheetSaveFailure& failure, const std::filesystem::path& path,
                    QWidget* owner) override {
        calls.push_back("saveFailed");
        failures.push_back({failure, path, owner});
    }
};

}  // namespace orvanta::testing
