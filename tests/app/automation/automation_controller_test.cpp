#include <gtest/gtest.h>

#include "app/automation/automation_controller.h"
#include "app/automation/automation_exports.h"
#include "app/automation/automation_layers.h"
#include "app/automation/document_opener.h"
#include "app/shell/settings_slot.h"
#include "core/automation/automation_parser.h"
#include "core/catalogue/built_in_themes.h"
#include "core/layers/layers_copy.h"
#include "support/fake_automation_parts.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_scheduler.h"
#include "support/manual_task_queue.h"
#include "support/memory_user_defaults.h"

namespace orvanta {
namespace {

using testing::FakeAutomationLayers;
using testing::FakeAutomationOverlay;
using testing::FakeAutomationProfiles;
using testing::FakeDocumentDestinations;
using testing::ManualMainThreadQueue;
using testing::ManualScheduler;
using testing::ManualTaskQueue;

AutomationCommand command(std::string_view link) {
    auto parsed = AutomationParser::parseLink(link);
    EXPECT_TRUE(parsed) << link << ": " << (parsed ? "" : parsed.error().message());
    return parsed ? *parsed : AutomationCommand{AutomationCommand::LayerReset{}};
}

Theme ownTheme(std::string id, std::string name) {
    Theme theme = BuiltInThemes::all().front();
    theme.id = std::move(id);
    theme.name = std::move(name);
    return theme;
}

class Executor : public ::testing::Test {
protected:
    Executor() {
        overlay->policy = brief;
        profiles.list = {{"6f1c1f8e-0d43-4a8e-9f58-1d2b3c4d5e6f", "Presenting"},
                         {"7a2d2f9e-1e54-4b9f-8a69-2e3c4d5e6f70", "Coding"}};
        mine = {ownTheme("mine-0000abcd", "Night"), ownTheme("mine-0000abce", "night")};
    }

    AutomationController& make() {
        AutomationController::Parts parts;
        parts.overlay = overlay;
        parts.visibility = brief;
        parts.ownThemes = [this] { return std::optional(mine); };
        parts.profiles = [this]() -> AutomationProfiles* { return hasProfiles ? &profiles : nullptr; };
        parts.layers = [this]() -> AutomationLayerEditing* { return &layers; };
        parts.documents = [this]() -> DocumentOpener* { return opener.get(); };
        parts.keyMap = [] { return CommandKeyMap::us(); };
        parts.appLookup = [](const std::string& id) -> std::optional<AutomationApps::App> {
            if (id == "org.example.Notes")
                return AutomationApps::App{"/apps/org.example.Notes.desktop", "Notes"};
            return std::nullopt;
        };
        parts.displays = [] {
            return std::vector<DisplayInfo>{{"main", ScreenRect{0, 0, 1920, 1080}, true, 1}};
        };
        parts.scheduler = &scheduler;
        parts.setPlacement = [this](const std::optional<PlacementOverride>& placement) {
            placements.push_back(placement);
        };
        parts.clickToType = [this](bool on) {
            clicks.push_back(on);
            return clickToTypeAsAsked;
        };
        parts.log = [this](const std::string& line) { log.push_back(line); };
        parts.settings = [this]() -> UserDefaults* { return &settings; };
        overlay->settings = &settings;
        profiles.settings = &settings;
        executor = std::make_unique<AutomationController>(std::move(parts));
        return *executor;
    }

    AutomationOutcome run(std::string_view link, AutomationSource source = AutomationSource::url) {
        return executor->perform(command(link), source);
    }

    std::shared_ptr<BriefShowPolicy> brief = std::make_shared<BriefShowPolicy>();
    std::shared_ptr<FakeAutomationOverlay> overlay = std::make_shared<FakeAutomationOverlay>();
    FakeAutomationLayers layers;
    FakeAutomationProfiles profiles;
    bool hasProfiles = true;
    testing::MemoryUserDefaults settings;
    std::vector<Theme> mine;
    ManualScheduler scheduler;
    std::vector<std::optional<PlacementOverride>> placements;
    std::vector<bool> clicks;
    bool clickToTypeAsAsked = true;  // Click to Type is as asked afterwards
    std::vector<std::string> log;
    FakeDocumentDestinations destinations;
    std::shared_ptr<ManualTaskQueue> queue = std::make_shared<ManualTaskQueue>();
    ManualMainThreadQueue mainQueue;
    std::unique_ptr<DocumentOpener> opener;
    std::unique_ptr<AutomationController> executor;
};

TEST_F(Executor, ChecksComeBeforeAnythingElse) {
    make();
    // Click to Type comes only by the intents road.
    EXPECT_EQ(
        executor->perform(AutomationCommand{AutomationCommand::ClickToType{true}}, AutomationSource::url)
            .ignored,
        AutomationError::notAllowed("clickToType").message());
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(
        executor->perform(AutomationCommand{AutomationCommand::ClickToType{true}}, AutomationSource::intent)
            .isDone());
    EXPECT_EQ(clicks, std::vector<bool>{true});
    // One that does not turn on (the board is not on screen) is not answered as done.
    clickToTypeAsAsked = false;
    EXPECT_EQ(
        executor->perform(AutomationCommand{AutomationCommand::ClickToType{true}}, AutomationSource::intent)
            .ignored,
        std::string(AutomationController::clickToTypeNotAsAsked(true)));

    std::string eight = "orvanta://layer/show?";
    for (int i = 0; i < 8; ++i)
        eight += std::string(1, static_cast<char>('a' + i)) + "=a:org.example.App" + std::to_string(i) + "&";
    EXPECT_TRUE(run(eight).isDone());
    EXPECT_EQ(run(eight + "i=a:org.example.App8").ignored, AutomationCommand::tooManyApps());

    overlay->there = false;
    EXPECT_EQ(run("orvanta://show").ignored, "The overlay is not there yet. Try again in a moment.");
    EXPECT_EQ(log.back(), "A link asked for show: The overlay is not there yet. Try again in a moment.");
}

TEST_F(Executor, BriefShowingLeavesThePersonsChoiceAndEndsWithItsOverrides) {
    make();
    ASSERT_TRUE(run("orvanta://show?seconds=2&fadeOutMS=500&theme=Night%20x&position=top").ignored);
    EXPECT_FALSE(overlay->countsShown());  // a theme that matches nothing changes nothing

    ASSERT_TRUE(run("orvanta://show?hideAfterMS=2000&fadeOutMS=500&position=top&theme=" +
                    BuiltInThemes::all().back().id)
                    .isDone());
    EXPECT_TRUE(overlay->countsShown());
    EXPECT_FALSE(overlay->personVisible);
    EXPECT_TRUE(executor->isBriefShowing());
    EXPECT_EQ(scheduler.delay, 2.0);
    EXPECT_EQ(overlay->temporary->id, BuiltInThemes::all().back().id);
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_TRUE(placements.back().has_value());

    ASSERT_TRUE(scheduler.fire());
    EXPECT_FALSE(overlay->countsShown());
    EXPECT_EQ(overlay->hideFades.back(), 0.5);
    EXPECT_FALSE(overlay->temporary);
    EXPECT_EQ(placements.back(), std::nullopt);
    EXPECT_FALSE(overlay->nextHideFade);
}

TEST_F(Executor, BriefShowingOverAShownOverlayLeavesItShown) {
    overlay->personVisible = true;
    make();
    overlay->visibilityPolicyChanged();
    ASSERT_TRUE(run("orvanta://layer/show?h=s:arrow.left&hideAfterMS=1000").isDone());
    EXPECT_TRUE(overlay->layer);
    scheduler.fire();
    EXPECT_TRUE(overlay->countsShown());
    EXPECT_FALSE(overlay->layer);  // the overrides end all the same
}

TEST_F(Executor, AnOrdinaryShowOrAHideEndsABriefShowing) {
    make();
    run("orvanta://show?hideAfterMS=1000");
    ASSERT_TRUE(run("orvanta://show").isDone());
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_FALSE(executor->isBriefShowing());
    EXPECT_TRUE(overlay->personVisible);
    EXPECT_TRUE(overlay->countsShown());

    run("orvanta://hide");
    run("orvanta://show?hideAfterMS=1000");
    ASSERT_TRUE(run("orvanta://hide?fadeOutMS=125").isDone());
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_FALSE(overlay->countsShown());
    EXPECT_EQ(overlay->hideFades.back(), 0.125);
    EXPECT_FALSE(brief->briefShow());
}

TEST_F(Executor, ToggleHidesAShownOverlayAndShowsAHiddenOne) {
    make();
    ASSERT_TRUE(run("orvanta://toggle?h=s:arrow.left").isDone());
    EXPECT_TRUE(overlay->countsShown());
    EXPECT_TRUE(overlay->layer);
    ASSERT_TRUE(run("orvanta://toggle?fadeOutMS=1000").isDone());
    EXPECT_FALSE(overlay->countsShown());
    EXPECT_EQ(overlay->hideFades.back(), 1.0);
    EXPECT_FALSE(overlay->layer);
}

TEST_F(Executor, AnyHideEndsWhatAutomationPutOnButNotAThemeSomebodyElsePut) {
    make();
    run("orvanta://show?theme=" + BuiltInThemes::all().back().id);
    const Theme other = BuiltInThemes::all().front();
    overlay->setTemporaryTheme(other);  // another part of the program shows its own theme meanwhile
    overlay->hideFromOutside();
    EXPECT_EQ(overlay->temporary, other);
    EXPECT_FALSE(executor->drawnTheme());
}

TEST_F(Executor, AShowingThePolicyKeepsHiddenLeavesNothingBehind) {
    struct Hiding final : VisibilityPolicy {
        bool isShown(bool) override { return false; }
        bool personToggled(bool visible) override { return !visible; }
    };
    auto hiding = std::make_shared<Hiding>();
    brief = std::make_shared<BriefShowPolicy>(hiding);
    overlay->policy = brief;
    make();
    ASSERT_TRUE(
        run("orvanta://show?position=top&theme=" + BuiltInThemes::all().back().id + "&h=s:star").isDone());
    EXPECT_FALSE(overlay->countsShown());
    EXPECT_FALSE(overlay->temporary);
    EXPECT_FALSE(overlay->layer);
    EXPECT_FALSE(executor->isPlaced());
}

TEST_F(Executor, ThemesAndProfilesArePickedByIdOrOneName) {
    make();
    const std::string themeRefusal =
        "name must name one theme, by its id or its name. No theme has it, or more than one does.";
    EXPECT_EQ(run("orvanta://theme?name=night").ignored, themeRefusal);  // two own themes share it
    ASSERT_TRUE(run("orvanta://theme?name=MINE-0000ABCD").isDone());
    EXPECT_EQ(overlay->selected, std::vector<std::string>{"mine-0000abcd"});

    ASSERT_TRUE(run("orvanta://profile?name=present").isDone());
    ASSERT_EQ(profiles.chosen.size(), 1u);
    EXPECT_EQ(profiles.chosen[0].string(), UUID::parse(profiles.list[0].id)->string());
    EXPECT_EQ(run("orvanta://profile?name=Writing").ignored,
              "name must name one profile, by its id or its name. No profile has it, or more than one does.");
    hasProfiles = false;
    EXPECT_EQ(run("orvanta://profile?name=Coding").ignored, "There are no profiles to pick from.");
}

TEST_F(Executor, ATemporaryLayerTakesTheFirstNameOfAKeyInTextOrder) {
    make();
    // "!" and "1" both name the 1 key of the US layout; "!" comes first in text order.
    ASSERT_TRUE(run("orvanta://layer/show?1=s:star&!=s:heart&n=a:org.example.Notes").isDone());
    ASSERT_TRUE(overlay->layer);
    const auto& keys = overlay->layer->keys;
    ASSERT_TRUE(keys.contains(KeyID::digit1));
    EXPECT_EQ(std::get<LayerAction::ShowSymbol>(keys.at(KeyID::digit1).action.value).name, "heart");
    EXPECT_EQ(std::get<LayerAction::OpenApp>(keys.at(KeyID::keyN).action.value).name, "Notes");
    EXPECT_FALSE(overlay->layer->enabled());
    EXPECT_TRUE(overlay->layerApps("org.example.Notes"));
    EXPECT_FALSE(overlay->layerApps("org.example.Gone"));
    ASSERT_TRUE(run("orvanta://layer/reset").isDone());
    EXPECT_FALSE(overlay->layer);
}

TEST_F(Executor, StoredLayersGoThroughTheLayerRoad) {
    make();
    ASSERT_TRUE(run("orvanta://layer/store?modifiers=cmd%2Bctrl&name=Nav&h=s:arrow.left").isDone());
    ASSERT_EQ(layers.list.size(), 1u);
    // Written before the answer: a script reads the layers file next.
    EXPECT_EQ(layers.saved, std::vector<std::vector<Layer>>{layers.list});
    EXPECT_TRUE(AutomationLayers::isAutomations(layers.list[0]));
    EXPECT_FALSE(layers.list[0].enabled());
    EXPECT_TRUE(layers.list[0].needsReview);
    layers.full = true;
    EXPECT_EQ(run("orvanta://layer/store?modifiers=cmd%2Bopt&h=s:star").ignored,
              AutomationLayers::layersFileFull());
}

TEST_F(Executor, ASavedLayerShowsAsACopyThatNeitherTypesNorSends) {
    make();
    Layer saved(UUID::random(), "Edit", true, LayerKind::custom, LayerTrigger{});
    saved.keys.emplace(KeyID::keyT, LayerKey(LayerAction::typeText("hello")));
    saved.keys.emplace(KeyID::keyN, LayerKey(LayerAction::openApp("org.example.Notes", "Notes")));
    layers.list.push_back(saved);

    ASSERT_TRUE(executor->showSavedLayer(saved.id, 0, AutomationSource::intent).isDone());
    EXPECT_EQ(scheduler.delay, 1.0);
    ASSERT_TRUE(overlay->layer);
    const auto& copy = *overlay->layer;
    EXPECT_NE(copy.id, saved.id);
    EXPECT_EQ(std::get<LayerAction::ShowSymbol>(copy.keys.at(KeyID::keyT).action.value).name, "keyboard");
    EXPECT_TRUE(std::holds_alternative<LayerAction::OpenApp>(copy.keys.at(KeyID::keyN).action.value));

    executor->showSavedLayer(saved.id, 99999, AutomationSource::intent);
    EXPECT_EQ(scheduler.delay, 3600.0);
    EXPECT_EQ(executor->showSavedLayer(UUID::random(), 5, AutomationSource::intent).ignored,
              "No layer in Layers has that id. SuggestedEntities(\"layer\") lists the layers.");
}

TEST_F(Executor, ImportGoesToTheDocumentOpener) {
    make();
    EXPECT_EQ(run("orvanta://import?file=/tmp/Keys.json", AutomationSource::commandLine).ignored,
              "This build has no files to read or write.");
    DocumentOpener::Parts parts;
    parts.destinations = [this]() -> DocumentDestinations* { return &destinations; };
    parts.queue = queue;
    parts.mainQueue = &mainQueue;
    opener = std::make_unique<DocumentOpener>(std::move(parts));
    EXPECT_EQ(run("orvanta://import?file=/tmp/Keys.json", AutomationSource::commandLine).ignored,
              "file must end in .orvantalayer, .orvantatheme or .orvantasheet.");
    ASSERT_TRUE(
        run("orvanta://import?file=/nowhere/Night.orvantatheme", AutomationSource::commandLine).isDone());
    queue->runAll();
    mainQueue.drain();
    EXPECT_EQ(log.back(),
              "The command-line tool asked for import: file names no file that can be read. Name a "
              "file that is there.");
    EXPECT_TRUE(destinations.imported.empty());
}

// The tool's caller lists what it imported next: an import is answered once its document has landed
// (here a theme, which the library is still writing after the opener placed it), or with the refusal
// once the opener finds no file; any other command at once.
TEST_F(Executor, AnImportIsAnsweredOnceItsDocumentLanded) {
    make();
    DocumentOpener::Parts parts;
    parts.destinations = [this]() -> DocumentDestinations* { return &destinations; };
    parts.queue = queue;
    parts.mainQueue = &mainQueue;
    parts.isFile = [](const std::filesystem::path& path) { return path.filename() != "gone.orvantatheme"; };
    parts.read = [](const std::filesystem::path&, std::size_t) { return std::optional<std::string>("{}"); };
    opener = std::make_unique<DocumentOpener>(std::move(parts));
    std::vector<AutomationOutcome> answers;
    const auto answer = [&answers](const AutomationOutcome& outcome) { answers.push_back(outcome); };

    executor->perform(command("orvanta://import?file=/tmp/Night.orvantatheme"), AutomationSource::commandLine,
                      answer);
    queue->runAll();
    mainQueue.drain();
    ASSERT_EQ(destinations.importsDone.size(), 1u);
    EXPECT_TRUE(answers.empty());
    destinations.importsDone.front()(std::nullopt);
    EXPECT_EQ(answers, std::vector{AutomationOutcome::done()});

    executor->perform(command("orvanta://import?file=/tmp/Keys.orvantalayer"), AutomationSource::commandLine,
                      answer);
    EXPECT_EQ(answers.size(), 1u);
    queue->runAll();
    mainQueue.drain();
    EXPECT_EQ(destinations.layerFiles.size(), 1u);
    EXPECT_EQ(answers.size(), 2u);

    executor->perform(command("orvanta://import?file=/tmp/gone.orvantatheme"), AutomationSource::commandLine,
                      answer);
    queue->runAll();
    mainQueue.drain();
    EXPECT_EQ(answers.back(),
              AutomationOutcome::ignoring("file names no file that can be read. Name a file that is there."));

    executor->perform(command("orvanta://hide"), AutomationSource::commandLine, answer);
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers.back(), AutomationOutcome::done());
}

// A command whose change did not reach the disk is not answered as done: the tool's caller hears the
// sentence of a file that could not be written, and the change is not taken back.
TEST_F(Executor, ALayerChangeNotOnDiskIsAFileProblem) {
    make();
    ASSERT_TRUE(run("orvanta://layer/store?modifiers=cmd%2Bctrl&name=Nav&h=s:arrow.left").isDone());
    layers.diskFull = true;
    const std::string couldNotWrite(message(ExportRefusal::couldNotWrite));
    for (const char* link : {"orvanta://layer/store?modifiers=cmd%2Bopt&name=Two&h=s:star",
                             "orvanta://layer/edit?name=Nav&j=s:star", "orvanta://layer/remove?name=Nav"}) {
        SCOPED_TRACE(link);
        std::vector<AutomationOutcome> answers;
        executor->perform(command(link), AutomationSource::commandLine,
                          [&answers](const AutomationOutcome& outcome) { answers.push_back(outcome); });
        ASSERT_EQ(answers, std::vector{AutomationOutcome::fileFailure(couldNotWrite)});
        EXPECT_EQ(LinkAnswer::of(answers.at(0)), LinkAnswer::fileProblem(couldNotWrite));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "The command-line tool asked for " + std::string(command(link).verb()) + ": " +
                                  couldNotWrite);
    }
    EXPECT_EQ(layers.saved.size(), 1u);
}

// Every command that changes a setting (a theme or profile picked, the overlay shown or hidden) is put on
// for this run while the settings cannot be written, and the tool's caller hears that it was not kept, in
// the words of the cause; a command that wrote nothing is done.
TEST_F(Executor, ACommandWhoseSettingsCouldNotBeKeptIsAFileProblem) {
    make();
    settings.failing = true;
    const auto couldNotWrite = AutomationOutcome::fileFailure(settingsNotSaved(SaveProblem::noSpace));
    // A command that finds its choice made already (asked a second time in a row) writes what is held
    // only in memory, and hears that write; what keeps no choice of the person's is done.
    const struct {
        std::string_view link;
        bool keeps;
    } cases[] = {
        {"orvanta://theme?name=Paper%20White", true},
        {"orvanta://profile?name=Coding", true},
        {"orvanta://show", true},
        {"orvanta://show", true},  // already shown
        {"orvanta://hide", true},
        {"orvanta://hide", true},  // already hidden
        {"orvanta://toggle", true},
        {"orvanta://toggle", true},
        {"orvanta://layer/show?h=s:arrow.left", true},
        {"orvanta://layer/show?h=s:arrow.left", true},  // shown already
        {"orvanta://show?seconds=5", false},            // a timed showing keeps nothing
        {"orvanta://layer/reset", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(run(c.link, AutomationSource::commandLine),
                  c.keeps ? couldNotWrite : AutomationOutcome::done());
    }
    EXPECT_EQ(overlay->selected.size(), 1u);
    EXPECT_EQ(profiles.chosen.size(), 1u);
    // Once there is room, the same command asked again is done, and what was held is on disk.
    settings.failing = false;
    EXPECT_TRUE(run("orvanta://show", AutomationSource::commandLine).isDone());
    EXPECT_TRUE(settings.holdsEveryChange());
    EXPECT_TRUE(run("orvanta://theme?name=Paper%20White", AutomationSource::commandLine).isDone());
}

// An import that kept nothing is answered with the sentence of why, once the document was placed: layers
// with none usable or not written, a theme whose file could not be written.
TEST_F(Executor, AnImportThatKeptNothingIsAFileProblem) {
    make();
    DocumentOpener::Parts parts;
    parts.destinations = [this]() -> DocumentDestinations* { return &destinations; };
    parts.queue = queue;
    parts.mainQueue = &mainQueue;
    parts.isFile = [](const std::filesystem::path&) { return true; };
    parts.read = [](const std::filesystem::path&, std::size_t) { return std::optional<std::string>("{}"); };
    opener = std::make_unique<DocumentOpener>(std::move(parts));
    std::vector<AutomationOutcome> answers;
    const auto answer = [&answers](const AutomationOutcome& outcome) { answers.push_back(outcome); };

    destinations.placeFailure = LayersCopy::importNote(0, 1, 0);
    executor->perform(command("orvanta://import?file=/tmp/Keys.orvantalayer"), AutomationSource::commandLine,
                      answer);
    queue->runAll();
    mainQueue.drain();
    ASSERT_EQ(answers, std::vector{AutomationOutcome::fileFailure(LayersCopy::importNote(0, 1, 0))});

    executor->perform(command("orvanta://import?file=/tmp/Night.orvantatheme"), AutomationSource::commandLine,
                      answer);
    queue->runAll();
    mainQueue.drain();
    ASSERT_EQ(destinations.importsDone.size(), 1u);
    destinations.importsDone.front()("Orvanta could not save \u201CPaper White 3\u201D.");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back(),
              AutomationOutcome::fileFailure("Orvanta could not save \u201CPaper White 3\u201D."));
}

// An export link is answered once its file is written, with the refusal when it could not be.
TEST_F(Executor, AnExportIsAnsweredWithWhatCameOfItsWrite) {
    std::optional<ExportRefusal> writeRefusal = ExportRefusal::couldNotWrite;
    AutomationExports::Parts exportParts;
    exportParts.layers = [this] { return std::optional(layers.list); };
    exportParts.places = {"/opt/orvanta", "/home/p/.local/share/Orvanta", "/home/p"};
    exportParts.queue = queue;
    exportParts.mainQueue = &mainQueue;
    exportParts.write = [&writeRefusal](const std::string& path, ExportKind, const ExportPath::Places&,
                                        const std::string&) -> AutomationExports::Written {
        if (writeRefusal)
            return std::unexpected(*writeRefusal);
        return path;
    };
    AutomationExports exports(std::move(exportParts));
    make();
    // The executor reaches the exporter through its parts; a second one is made with it.
    AutomationController::Parts parts;
    parts.overlay = overlay;
    parts.layers = [this]() -> AutomationLayerEditing* { return &layers; };
    parts.exports = [&exports]() -> AutomationExports* { return &exports; };
    executor = std::make_unique<AutomationController>(std::move(parts));
    layers.list.push_back(Layer(UUID::random(), "Nav", false, LayerKind::custom, LayerTrigger{}));

    std::vector<AutomationOutcome> answers;
    const auto answer = [&answers](const AutomationOutcome& outcome) { answers.push_back(outcome); };
    const AutomationCommand exporting = command("orvanta://export?file=/tmp/Nav.orvantalayer");
    executor->perform(exporting, AutomationSource::commandLine, answer);
    EXPECT_TRUE(answers.empty());
    queue->runAll();
    mainQueue.drain();
    ASSERT_EQ(
        answers,
        std::vector{AutomationOutcome::fileFailure(std::string(message(ExportRefusal::couldNotWrite)))});

    writeRefusal.reset();
    executor->perform(exporting, AutomationSource::commandLine, answer);
    queue->runAll();
    mainQueue.drain();
    EXPECT_EQ(answers.back(), AutomationOutcome::done());

    executor->perform(command("orvanta://export?file=/opt/orvanta/Nav.orvantalayer"),
                      AutomationSource::commandLine, answer);
    EXPECT_EQ(answers.back(),
              AutomationOutcome::fileFailure(std::string(message(ExportRefusal::insideOrvanta))));
}

TEST(BriefShowPolicy, APersonsToggleDuringABriefShowingOnlyEndsIt) {
    BriefShowPolicy policy;
    policy.setBriefShow(true);
    EXPECT_TRUE(policy.isShown(false));
    EXPECT_FALSE(policy.personToggled(false));  // hidden without it: the choice stays hidden
    EXPECT_FALSE(policy.briefShow());
    EXPECT_FALSE(policy.isShown(false));
    policy.setBriefShow(true);
    EXPECT_FALSE(policy.personToggled(true));  // shown anyway: the toggle hides as usual
}

TEST(AutomationApps, KeepsTheSixtyFourMostRecentlyUsed) {
    std::vector<std::string> asked;
    AutomationApps apps([&](const std::string& id) -> std::optional<AutomationApps::App> {
        asked.push_back(id);
        if (id == "gone")
            return std::nullopt;
        return AutomationApps::App{"/apps/" + id + ".desktop", id};
    });
    EXPECT_EQ(apps.name("gone"), std::nullopt);
    apps.name("a");
    for (int i = 0; i < 62; ++i)
        apps.name("other" + std::to_string(i));
    apps.name("a");    // a hit refreshes it
    apps.name("new");  // 65 asked: the least recently used ("gone") goes
    asked.clear();
    apps.name("a");
    apps.name("gone");
    EXPECT_EQ(asked, std::vector<std::string>{"gone"});
}

}  // namespace
}  // namespace orvanta
