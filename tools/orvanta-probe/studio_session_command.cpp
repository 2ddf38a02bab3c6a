// studio session SCRIPT.json: drives the Theme Studio's model through a script of operations against a
// Themes folder of its own, and prints the draft, the undo stack, the saved file and what the person was
// told.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/studio/studio_model.h"
#include "commands.h"
#include "core/catalogue/built_in_themes.h"
#include "core/json/json_value.h"
#include "core/theme/theme_codec.h"
#include "core/theme/theme_file.h"
#include "probe_support.h"

namespace {

namespace fs = std::filesystem;
using orvanta::JSONArray;
using orvanta::JSONObject;
using orvanta::JSONValue;

// Queues the probe drains by hand, so that every file job and answer has run before the next operation.
class SessionTaskQueue final : public orvanta::TaskQueue {
public:
    void async(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void asyncAfter(double, std::function<void()> task) override { tasks.push_back(std::move(task)); }
    bool isCurrent() const override { return running; }
    std::deque<std::function<void()>> tasks;
    bool running = false;
};

class SessionMainQueue final : public orvanta::MainThreadQueue {
public:
    void post(std::function<void()> work) override { work_.push_back(std::move(work)); }
    std::deque<std::function<void()>> work_;
};

// The autosave timer on the script's clock: "wait" moves the clock and fires it when due.
class SessionScheduler final : public orvanta::OneShotScheduler {
public:
    void schedule(double seconds, std::function<void()> action) override {
        due_ = now + std::max(seconds, 0.0);
        action_ = std::move(action);
    }
    void cancel() override { action_ = nullptr; }
    bool isArmed() const override { return static_cast<bool>(action_); }
    // Moves the clock; answers whether the timer fired.
    bool advance(double seconds) {
        now += seconds;
        if (!action_ || due_ > now)
            return false;
        auto action = std::exchange(action_, nullptr);
        action();
        return true;
    }
    double now = 0;

private:
    double due_ = 0;
    std::function<void()> action_;
};

// Records what the model showed the person and answers from the script.
class SessionHost final : public orvanta::StudioHost {
public:
    void present(QWidget&) override {}
    void chooseThemeToImport(const std::vector<orvanta::BrandFileType>&, QWidget*, PathAnswer done) override {
        done(next(importPaths));
    }
    void chooseExportDestination(QWidget*, const std::string& suggested, PathAnswer done) override {
        told.emplace_back(JSONObject{{"exportSuggested", suggested}});
        done(next(exportPaths));
    }
    void ask(const orvanta::StudioQuestion& question, QWidget*, std::function<void(bool)> answer) override {
        const auto text = orvanta::StudioCopy::question(question);
        told.emplace_back(JSONObject{{"question", text.message}, {"info", text.info}});
        bool yes = false;
        if (!answers.empty()) {
            yes = answers.front();
            answers.pop_front();
        }
        answer(yes);
    }
    void tell(const orvanta::StudioNotice& notice, QWidget*) override {
        const auto text = orvanta::StudioCopy::notice(notice);
        told.emplace_back(JSONObject{{"alert", text.message}, {"info", text.info}});
    }
    void reveal(const fs::path& path) override { told.emplace_back(JSONObject{{"reveal", path.string()}}); }
    void windowClosed() override { told.emplace_back(JSONObject{{"windowClosed", true}}); }

    std::deque<std::optional<fs::path>> importPaths;
    std::deque<std::optional<fs::path>> exportPaths;
    std::deque<bool> answers;
    JSONArray told;

private:
    static std::optional<fs::path> next(std::deque<std::optional<fs::path>>& queue) {
        if (queue.empty())
            return std::nullopt;
        auto value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Thumbnails are not drawn here: every job fails at once, which the cache takes in its stride.
class NoThumbnails final : public orvanta::ThumbnailMaking {
public:
    void make(orvanta::ThumbnailJob, Done done) override { done(std::nullopt); }
};

std::string textMember(const JSONValue& op, std::string_view key) {
    const JSONValue* found = op.find(key);
    return found && found->asString() ? *found->asString() : std::string();
}

std::optional<double> numberMember(const JSONValue& op, std::string_view key) {
    const JSONValue* found = op.find(key);
    return found ? found->asDouble() : std::nullopt;
}

std::optional<orvanta::ThemeColor> colourMember(const JSONValue& op, std::string_view key) {
    return orvanta::ThemeColor::parse(textMember(op, key));
}

// {"profile": "sa"}, {"pill": "glass"}, {"font": "mono"}, {"installedFont": "DejaVu Sans"},
// {"placement": "topLeft"}, {"press": "glow"}, {"light": "wave"}, {"lightColour": "Blue"},
// {"case": "noCase"}, {"palette": "Ink"}, {"sound": "thock"} or {"sound": null}, {"otherFont": true}.
std::optional<orvanta::TrayTile> tileOf(const JSONValue& json) {
    using orvanta::TrayTile;
    const JSONObject* object = json.asObject();
    if (!object || object->size() != 1)
        return std::nullopt;
    const auto& [kind, value] = *object->begin();
    const std::string text = value.asString() ? *value.asString() : std::string();
    if (kind == "profile")
        if (auto p = orvanta::capProfileFromRawValue(text))
            return TrayTile::profile(*p);
    if (kind == "pill")
        if (auto s = orvanta::pillStyleFromRawValue(text))
            return TrayTile::pill(*s);
    if (kind == "font")
        if (auto f = orvanta::legendFontFromRawValue(text))
            return TrayTile::font(orvanta::FontChoice::named(*f));
    if (kind == "installedFont" && !text.empty())
        return TrayTile::font(orvanta::FontChoice::installed(text));
    if (kind == "placement")
        if (auto p = orvanta::legendPlacementFromRawValue(text))
            return TrayTile::placement(*p);
    if (kind == "press")
        if (auto c = orvanta::pressChoiceFromRawValue(text))
            return TrayTile::press(*c);
    if (kind == "light")
        if (auto m = orvanta::backlightModeFromRawValue(text))
            return TrayTile::light(*m);
    if (kind == "case")
        if (auto c = orvanta::caseChoiceFromRawValue(text))
            return TrayTile::plate(*c);
    if (kind == "lightColour")
        for (const auto& c : orvanta::StudioPalettes::lightSwatches())
            if (c.name == text)
                return TrayTile::lightColour(c);
    if (kind == "palette")
        for (const auto& p : orvanta::StudioPalettes::palettes())
            if (p.name == text)
                return TrayTile::palette(p);
    if (kind == "sound")
        return TrayTile::sound(value.isNull() ? std::nullopt : std::optional<std::string>(text));
    if (kind == "otherFont")
        return TrayTile::otherFont();
    return std::nullopt;
}

JSONValue draftJSON(orvanta::StudioDraft draft) {
    const orvanta::Theme built = draft.build();
    return JSONValue(JSONObject{{"id", draft.id},
                                {"name", draft.name},
                                {"base", draft.base().id},
                                {"edited", draft.isEdited()},
                                {"status", draft.status()},
                                {"keyColours", static_cast<double>(draft.keyColours.size())},
                                {"pill", std::string(orvanta::rawValue(built.pill))},
                                {"profile", std::string(orvanta::rawValue(built.caps.profile))},
                                {"corners", built.caps.radius},
                                {"fadeMs", built.press.fadeMs}});
}

JSONValue stepsJSON(const std::vector<orvanta::StudioDraft>& steps) {
    JSONArray out;
    for (const auto& step : steps)
        out.emplace_back(JSONObject{{"id", step.id}, {"name", step.name}, {"edited", step.isEdited()}});
    return JSONValue(std::move(out));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "orvanta-probe: %s\n", message.c_str());
    return 1;
}

// One operation; answers an error text for an operation it cannot read.
std::optional<std::string> perform(const JSONValue& op, orvanta::StudioModel& model,
                                   SessionScheduler& autosave, SessionHost& host) {
    const std::string name = textMember(op, "op");
    auto theme = [&](std::string_view key) { return model.library().theme(textMember(op, key)); };
    if (name == "pick") {
        const JSONValue* tile = op.find("tile");
        auto picked = tile ? tileOf(*tile) : std::nullopt;
        if (!picked)
            return "pick needs a tile such as {\"pill\": \"glass\"}";
        model.pick(*picked);
    } else if (name == "rename") {
        model.rename(textMember(op, "name"));
    } else if (name == "slide" || name == "drag") {
        const auto slider = orvanta::traySliderFromRawValue(textMember(op, "slider"));
        const JSONValue* values = op.find("values");
        if (!slider || !values || !values->asArray())
            return "slide needs a slider and values";
        if (name == "drag")
            model.beginSlide(*slider);
        for (const JSONValue& v : *values->asArray()) {
            // null stands for a value that is not finite.
            model.slide(*slider, v.asDouble().value_or(std::nan("")));
        }
        if (name == "drag")
            model.endSlide();
    } else if (name == "well") {
        const auto well = orvanta::trayWellFromRawValue(textMember(op, "well"));
        const JSONValue* colours = op.find("colours");
        if (!well || !colours || !colours->asArray())
            return "well needs a well and colours";
        for (const JSONValue& c : *colours->asArray())
            if (auto colour = c.asString() ? orvanta::ThemeColor::parse(*c.asString()) : std::nullopt)
                model.dragColour(*colour, *well);
        model.endColourDrag();
    } else if (name == "select") {
        if (auto key = orvanta::keyIDFromName(textMember(op, "key")))
            model.select(*key);
        else if (auto group = orvanta::keyGroupFromRawValue(textMember(op, "group")))
            model.select(*group);
        else
            return "select needs a key or a group";
    } else if (name == "capColour" || name == "legendColour") {
        auto colour = colourMember(op, "colour");
        if (!colour)
            return name + " needs a colour";
        name == "capColour" ? model.setCapColour(*colour) : model.setLegendColour(*colour);
    } else if (name == "resetSelection") {
        model.resetSelectionToTheme();
    } else if (name == "surprise") {
        model.surprise();
    } else if (name == "undo") {
        model.undo();
    } else if (name == "redo") {
        model.redo();
    } else if (name == "start" || name == "open") {
        auto found = theme("theme");
        if (!found)
            return "no theme has the id " + textMember(op, "theme");
        name == "start" ? model.start(*found) : model.open(*found);
    } else if (name == "use") {
        model.useTheme();
    } else if (name == "export") {
        host.exportPaths.push_back(
            textMember(op, "to").empty() ? std::nullopt : std::optional<fs::path>(textMember(op, "to")));
        model.exportTheme();
    } else if (name == "import") {
        host.importPaths.push_back(
            textMember(op, "from").empty() ? std::nullopt : std::optional<fs::path>(textMember(op, "from")));
        model.importTheme();
    } else if (name == "delete") {
        const JSONValue* answer = op.find("answer");
        host.answers.push_back(answer && answer->asBool().value_or(false));
        model.deleteMine(textMember(op, "theme"));
    } else if (name == "wait") {
        autosave.advance(numberMember(op, "seconds").value_or(0));
    } else if (name == "openWindow") {
        model.isOpen = true;
        model.acceptsColourTicks = true;
        model.openOnThemeOnShow();
    } else if (name == "closeWindow") {
        model.windowWillClose();
    } else if (name == "quit") {
        model.applicationWillQuit();
    } else {
        return "unknown operation \"" + name + "\"";
    }
    return std::nullopt;
}

}  // namespace

int runStudioSession(int argc, char** argv) {
    if (argc != 1) {
        std::fputs("usage: orvanta-probe studio session SCRIPT.json\n", stderr);
        return 1;
    }
    std::string data;
    if (std::string_view(argv[0]) == "-") {
        data = orvanta::probe::readStandardInput();
    } else {
        std::ifstream file(argv[0], std::ios::binary);
        if (!file)
            return fail(std::string("cannot read ") + argv[0]);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const auto script = JSONValue::parse(data);
    if (!script || !script->asObject())
        return fail("the script is not a JSON object");

    // The Themes folder: the script's own, else a fresh one under the temporary folder.
    fs::path folder = textMember(*script, "folder");
    fs::path madeFolder;
    // A folder of the probe's own goes when the command ends, whatever the outcome.
    struct RemovedAtEnd {
        const fs::path& path;
        ~RemovedAtEnd() {
            std::error_code ignored;
            if (!path.empty())
                fs::remove_all(path, ignored);
        }
    } removedAtEnd{madeFolder};
    if (folder.empty()) {
        std::string pattern = (fs::temp_directory_path() / "orvanta-studio-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return fail("cannot make a temporary folder");
        madeFolder = pattern;
        folder = madeFolder / "Themes";
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (const JSONValue* themes = script->find("themes"); themes && themes->asArray()) {
        for (const JSONValue& json : *themes->asArray()) {
            auto theme = orvanta::Theme::fromJSON(json);
            if (!theme)
                return fail("a theme of the script cannot be read");
            std::ofstream(folder / orvanta::ThemeFile::canonicalName(theme->id))
                << *orvanta::ThemeCodec::encode(*theme);
        }
    }

    const orvanta::probe::GuiSession gui;
    auto queue = std::make_shared<SessionTaskQueue>();
    auto main = std::make_shared<SessionMainQueue>();
    auto settle = [&] {
        while (!queue->tasks.empty() || !main->work_.empty()) {
            while (!queue->tasks.empty()) {
                auto task = std::move(queue->tasks.front());
                queue->tasks.pop_front();
                queue->running = true;
                task();
                queue->running = false;
            }
            while (!main->work_.empty()) {
                auto work = std::move(main->work_.front());
                main->work_.pop_front();
                work();
            }
        }
    };
    auto store = std::make_shared<orvanta::ThemeStore>(folder, queue, main);
    auto library = orvanta::ThemeLibrary::make(store, std::nullopt);
    library->start();
    settle();

    std::string onShow = textMember(*script, "onShow");
    if (onShow.empty())
        onShow = std::string(orvanta::BuiltInThemes::defaultID);
    SessionScheduler autosave;
    SessionHost host;
    std::vector<std::string> applied;
    orvanta::StudioModelParts parts;
    parts.library = library;
    parts.apply = [&](const std::string& id) {
        applied.push_back(id);
        onShow = id;
    };
    parts.themeOnShow = [&] { return onShow; };
    parts.autosave = &autosave;
    parts.host = &host;
    parts.thumbnails = std::make_shared<orvanta::LibraryThumbnails>(std::make_shared<NoThumbnails>(),
                                                                    [] { return orvanta::LegendSet{}; });
    parts.fonts = std::make_shared<orvanta::InstalledFonts>(
        queue, main, [] { return orvanta::InstalledFonts::Families{}; });
    auto model = orvanta::StudioModel::make(std::move(parts));
    model->draft();

    JSONArray steps;
    if (const JSONValue* operations = script->find("operations"); operations && operations->asArray()) {
        for (const JSONValue& op : *operations->asArray()) {
            if (auto problem = perform(op, *model, autosave, host))
                return fail(*problem);
            settle();
            steps.emplace_back(JSONObject{{"op", textMember(op, "op")},
                                          {"revision", static_cast<double>(model->revision())},
                                          {"autosaveArmed", autosave.isArmed()}});
        }
    }
    library->writePendingNow();
    settle();

    const orvanta::StudioDraft draft = model->draft();
    JSONValue saved;
    const fs::path file = folder / orvanta::ThemeFile::canonicalName(draft.id);
    if (std::ifstream in{file, std::ios::binary}) {
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto json = JSONValue::parse(text);
        saved = JSONValue(JSONObject{{"file", file.string()}, {"theme", json ? *json : JSONValue(text)}});
    }
    JSONArray notices;
    for (const auto& n : model->notices())
        notices.emplace_back(JSONObject{{"kind", std::string(orvanta::rawValue(n.kind))}, {"text", n.text}});
    JSONArray appliedJSON(applied.begin(), applied.end());
    const auto& history = model->storedHistory();
    JSONObject out{
        {"draft", draftJSON(draft)},
        {"undo",
         JSONValue(JSONObject{{"past", history ? stepsJSON(history->past()) : JSONValue(JSONArray{})},
                              {"future", history ? stepsJSON(history->future()) : JSONValue(JSONArray{})}})},
        {"steps", JSONValue(std::move(steps))},
        {"needsSave", model->needsSave()},
        {"status", model->statusLine().text},
        {"inUse", model->isInUse()},
        {"applied", JSONValue(std::move(appliedJSON))},
        {"notices", JSONValue(std::move(notices))},
        {"told", JSONValue(std::move(host.told))},
        {"saved", saved},
    };
    const auto text = JSONValue(std::move(out)).write();
    if (!text)
        return fail(std::string(orvanta::message(text.error())));
    std::puts(text->c_str());
    return 0;
}
