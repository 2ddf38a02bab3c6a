#include "coordinator_fixture.h"

namespace orvanta::testing {
namespace {

using Visibility = CoordinatorTest;

TEST_F(Visibility, WithoutAPolicyTheToggleFlipsAndSavesThePersonsChoice) {
    make();
    std::vector<bool> announced;
    coordinator->onShownChange = [&](bool shown) { announced.push_back(shown); };
    EXPECT_TRUE(board->shown);
    coordinator->toggleVisible();
    EXPECT_FALSE(board->shown);
    EXPECT_FALSE(SettingsStore(defaults).value().visible);
    coordinator->showIfHidden();
    EXPECT_TRUE(board->shown);
    coordinator->showIfHidden();  // already shown: nothing
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}

TEST_F(Visibility, APolicyDecidesWhatShowsAndAnnouncementsFollowRealChanges) {
    auto policy = std::make_shared<ScriptedVisibilityPolicy>();
    policy->forced = true;  // the screen is being recorded
    OverlaySettings hidden;
    hidden.visible = false;
    make(hidden, policy);
    std::vector<bool> announced;
    coordinator->onShownChange = [&](bool shown) { announced.push_back(shown); };
    EXPECT_TRUE(coordinator->isVisible());
    EXPECT_TRUE(board->shown);

    policy->toggleAnswer = true;
    coordinator->toggleVisible();
    EXPECT_TRUE(store->value().visible);  // whatever the policy answers is stored
    EXPECT_TRUE(announced.empty());       // still shown: nothing to announce

    policy->forced = false;
    coordinator->visibilityPolicyChanged();
    EXPECT_FALSE(board->shown);
    policy->forced.reset();
    coordinator->visibilityPolicyChanged();
    coordinator->visibilityPolicyChanged();
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));

    // A policy that is gone leaves the person's choice alone to decide.
    policy->forced = false;
    coordinator->setVisibilityPolicy(policy);
    EXPECT_FALSE(board->shown);
    policy.reset();
    coordinator->visibilityPolicyChanged();
    EXPECT_TRUE(board->shown);
}

TEST_F(Visibility, PillModeHidesTheBoardAndResetsItsFace) {
    make();
    coordinator->attach(book);
    attachPill();
    coordinator->setTemporaryLayer(
        Layer(UUID::random(), "L", true, LayerKind::custom, LayerTrigger::hyper()));
    ASSERT_TRUE(board->faces.back());
    coordinator->select(OverlayMode::pill);
    EXPECT_FALSE(board->shown);
    EXPECT_TRUE(pill->shown);
    EXPECT_FALSE(board->faces.back());
}

// A preview keeps the board up where the policy hides the overlay, but not where it stands aside for a
// window of ours, whether the preview began before or after.
TEST_F(Visibility, APreviewShowsTheBoardWhereThePolicyLetsIt) {
    const struct {
        const char* name;
        bool previews;
        bool previewFirst;
    } cases[] = {
        {"hidden, then a preview", true, false},
        {"a preview, then hidden", true, true},
        {"aside, then a preview", false, false},
        {"a preview, then aside", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto policy = std::make_shared<ScriptedVisibilityPolicy>();
        make({}, policy);
        const Combo copy(KeyModifiers::command, KeyID::keyC);
        if (c.previewFirst)
            coordinator->preview(copy);
        policy->forced = false;
        policy->previews = c.previews;
        coordinator->visibilityPolicyChanged();
        coordinator->preview(copy);
        EXPECT_EQ(board->shown, c.previews);
        // Let back while the preview lasts.
        policy->previews = true;
        coordinator->visibilityPolicyChanged();
        EXPECT_TRUE(board->shown);
        coordinator->preview(std::nullopt);
        EXPECT_FALSE(board->shown);
    }
}

// Keys count as shown while the overlay only stands aside for a window of ours (the first run's page that
// asks for typing), as they do on screen, and not while the person hid it.
TEST_F(Visibility, KeysShowWhileTheOverlayOnlyStandsAside) {
    const struct {
        const char* name;
        std::optional<bool> forced;
        bool aside;
        bool shows;
    } cases[] = {
        {"on screen", std::nullopt, false, true},
        {"standing aside", false, true, true},
        {"hidden", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto policy = std::make_shared<ScriptedVisibilityPolicy>();
        policy->forced = c.forced;
        policy->aside = c.aside;
        make({}, policy);
        down(KeyID::keyA);
        EXPECT_EQ(coordinator->shows(KeyID::keyA), c.shows);
    }
}

TEST_F(Visibility, PrivacyStatusGoesToThePillOrTheBoard) {
    OverlaySettings keyboard;
    keyboard.mode = OverlayMode::keyboard;
    make(keyboard);
    attachPill();
    int shownKeysChanges = 0;
    coordinator->onShownKeysChanged = [&] { ++shownKeysChanges; };

    coordinator->set(PrivacyState::open());  // equal: nothing at all
    EXPECT_EQ(shownKeysChanges, 0);

    const PrivacyState secure{false, TypingVisibility::hidden, PillStatus::secureInput()};
    coordinator->set(secure);
    ASSERT_EQ(board->notices.size(), 1u);  // only the board is in use: it shows the words
    EXPECT_EQ(board->notices[0], std::make_pair(std::string("Typing hidden in a password field"), 3.0));
    EXPECT_EQ(shownKeysChanges, 1);

    coordinator->set(PrivacyState{false, TypingVisibility::hidden, std::nullopt});
    EXPECT_EQ(board->notices.size(), 1u);  // to none: no notice

    coordinator->select(OverlayMode::both);
    coordinator->set(secure);
    EXPECT_EQ(board->notices.size(), 1u);
    ASSERT_FALSE(pill->last.empty());
    EXPECT_EQ(std::get<PillChip::Keys>(pill->last.back().chip.value).kind, ChipKind::status);
    coordinator->set(PrivacyState{false, TypingVisibility::hidden, std::nullopt});
    for (const PillItem& item : pill->last)  // the status line leaves
        EXPECT_FALSE(item.isLive());
}

TEST_F(Visibility, TheEndOfAPauseForgetsHeldKeys) {
    make();
    down(KeyID::keyA);
    coordinator->set(PrivacyState{true, TypingVisibility::hidden, PillStatus::paused()});
    EXPECT_TRUE(board->last.pressed.empty());
    EXPECT_TRUE(coordinator->pressedKeys().contains(KeyID::keyA));
    coordinator->set(PrivacyState::open());
    EXPECT_TRUE(coordinator->pressedKeys().empty());
}

TEST_F(Visibility, MissingPermissionShowsTheNoticeWhereKeysWouldShow) {
    make();
    attachPill();
    down(KeyID::keyA);
    coordinator->permissionChanged(false);
    EXPECT_EQ(board->permissionNotice, true);
    EXPECT_EQ(pill->permissionNotice, false);  // in mode both the board carries it
    EXPECT_TRUE(coordinator->pressedKeys().empty());

    coordinator->select(OverlayMode::pill);
    EXPECT_EQ(pill->permissionNotice, true);
    coordinator->permissionChanged(true);
    EXPECT_EQ(board->permissionNotice, false);
    EXPECT_EQ(pill->permissionNotice, false);
}

}  // namespace
}  // namespace orvanta::testing
