/*
 * Runs the shell in a scene tree and checks how it moves between the campaign menu, the rounds,
 * the roster and the editor, and what it saves and puts back on the way. A test starts it with a
 * profile path, or an empty one for no storage, then makes a request by a button, a signal or a
 * call and steps a frame, since screens switch at the end of one. Screens are fetched again after
 * a switch, as the old ones are freed. Bindings, window mode, language and sound outlast the
 * shell, so several tests look at them after it has left.
 */
#include "game/app/game_app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/dog_target.h"
#include "game/audio/background_music.h"
#include "game/audio/world_audio.h"
#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/effects/impact_burst.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/impact_feedback.h"
#include "game/gameplay/round_autopilot.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/ui/campaign_menu.h"
#include "game/ui/campaign_menu_button.h"
#include "game/ui/desktop_options.h"
#include "game/ui/game_hud.h"
#include "game/ui/roster_menu.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "game/ui/startup_transition.h"
#include "game/ui/touch_option_button.h"
#include "game/ui/volume_slider.h"
#include "game_app_fixture.h"
#include "platform/app/display_server.h"
#include "platform/app/platform_info.h"
#include "platform/app/scripted_input.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/input/input_map.h"
#include "platform/render/canvas_layer.h"
#include "platform/text/translation_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/check_button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/popup_menu.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

using platform::DisplayServer;
using platform::InputMap;
using platform::Key;
using platform::PlatformInfo;
using platform::WindowMode;

TEST_F(GameAppTest, OpensASandboxRoundWithTheMusicAndAWorldAudioOfItsOwn) {
    start_sandbox(profile_file());
    ASSERT_NE(round(), nullptr);
    EXPECT_EQ(app->campaign(), nullptr) << "the round took the menu's place";
    // The music player is the shell's child and the round just points to it, so it plays on
    // through a change of rounds. The world audio is the round's child and goes with it.
    EXPECT_EQ(app->find_child("BackgroundMusic"), static_cast<platform::Node*>(app->background_music()));
    EXPECT_EQ(round()->background_music, app->background_music());
    EXPECT_FALSE(round()->campaign_mode);
    EXPECT_FALSE(round()->editor_preview);
    EXPECT_EQ(app->campaign_index, -1);
    ASSERT_NE(app->world_audio(), nullptr);
    EXPECT_EQ(app->world_audio()->parent(), round());
    EXPECT_EQ(DisplayServer::main().window_title(), "Хвостобой");
    EXPECT_FALSE(app->is_transition_pending());
}

TEST_F(GameAppTest, TheStartUpSplashHoldsEveryRequestUntilItHasGone) {
    // The flag is set before the shell enters the tree, because the splash is put up during the
    // start.
    start("", [](GameApp& a) { a.show_startup_intro = true; });
    ASSERT_NE(app->startup_layer(), nullptr);
    ASSERT_NE(app->startup_layer()->find_child("Splash"), nullptr);
    EXPECT_TRUE(app->is_transition_pending());
    CampaignMenu* menu = app->campaign();
    ASSERT_NE(menu, nullptr) << "the splash reveals the campaign menu";
    EXPECT_EQ(menu->process_mode(), platform::ProcessMode::DISABLED) << "the screen beneath waits";
    EXPECT_DOUBLE_EQ(menu->startup_progress(), 0.0);
    // The shell refuses the round while the splash plays, but the page is changed on the menu
    // itself and does go through. That gives back something to undo: had it been heeded, "rating"
    // would have turned into "home".
    app->start_game("bomb", "jumper");
    menu->show_page("rating");
    back();
    frames(1);
    EXPECT_EQ(app->campaign(), menu);
    EXPECT_EQ(round(), nullptr);
    EXPECT_EQ(menu->page(), "rating") << "back is ignored while the splash plays";

    // Turns the splash's two times into frames at 60 steps a second, with ten to spare. If they
    // were 1 and 0.5 seconds, the bound would be 1.5 * 60 + 10 = 100 frames.
    const int most =
        static_cast<int>((StartupTransition::HOLD_SECONDS + StartupTransition::REVEAL_SECONDS) * 60) + 10;
    for (int frame = 0; frame < most && app->startup_layer() != nullptr; ++frame) frames(1);
    EXPECT_EQ(app->startup_layer(), nullptr);
    EXPECT_FALSE(app->is_transition_pending());
    // The menu takes its mode from its parent again, so it runs once more.
    EXPECT_EQ(menu->process_mode(), platform::ProcessMode::INHERIT);
    EXPECT_DOUBLE_EQ(menu->startup_progress(), 1.0) << "the menu followed the reveal to its end";
    back();
    EXPECT_EQ(menu->page(), "home");
}

TEST_F(GameAppTest, OnlyTheFirstOfTwoScreenRequestsInOneFrameIsCarriedOut) {
    start("");
    // The shell starts on the campaign menu, so this is null, and the comparison below says that
    // no round has opened before the frame ends.
    GameRound* first = round();
    // This request takes the frame's one switch. The two after it find it pending and are refused,
    // heroes included, so level 0 opens with the classic cat and not with the bomb.
    app->start_campaign_level(0);
    app->start_game("bomb", "jumper");
    app->start_campaign_level(0);
    EXPECT_TRUE(app->is_transition_pending());
    EXPECT_EQ(round(), first) << "screens switch at the end of the frame";
    frames(1);
    ASSERT_NE(round(), first);
    EXPECT_TRUE(round()->campaign_mode);
    EXPECT_EQ(app->campaign_index, 0);
    EXPECT_EQ(app->selected_cat_id, "classic") << "the refused request changed nothing";
    EXPECT_EQ(round()->cat_definition.id, "classic");
    EXPECT_FALSE(app->is_transition_pending());

    // Once that switch is done the next request goes through.
    app->start_game("bomb", "jumper");
    frames(1);
    EXPECT_FALSE(round()->campaign_mode);
    EXPECT_EQ(round()->cat_definition.id, "bomb");
    EXPECT_EQ(round()->dog_definition.id, "jumper");
}

TEST_F(GameAppTest, LockedOrUnknownCampaignLevelsAndInvalidTestLevelsAreRefused) {
    start("");
    // Null here too, so the comparison at the end means that no round was opened.
    GameRound* first = round();
    // There is no level -1, and level 1 stays locked until level 0 is won. A refusal has to come
    // before a switch is requested, which is why the pending flag is read right after the call.
    for (int index : {-1, 1, 5, 19, 20}) {
        app->start_campaign_level(index);
        EXPECT_FALSE(app->is_transition_pending()) << index;
    }
    // A level as it is constructed, with nothing filled in, does not pass as playable, and null
    // stands for no level. Neither may leave a switch pending.
    LevelDefinition broken;
    app->start_editor_game(&broken);
    app->start_editor_game(nullptr);
    EXPECT_FALSE(app->is_transition_pending());
    frames(1);
    EXPECT_EQ(round(), first);
    EXPECT_EQ(app->campaign_index, -1);
}

TEST_F(GameAppTest, RestartOpensAFreshRoundOfTheSameMode) {
    // Both levels are copies of the sandbox yard under titles of their own, so the title alone
    // tells which level a round was built from.
    LevelDefinition file_level = GameRound::sandbox_level();
    file_level.title = "Двор из файла";
    LevelDefinition test_level = GameRound::sandbox_level();
    test_level.title = "Проба редактора";
    struct Case {
        std::string name;
        std::function<void(GameApp&)> configure;
        std::function<void(GameApp&)> open;
        bool campaign;
        bool preview;
        int campaign_index;
        std::string title;
    };
    // "configure" runs before the shell enters the tree, "open" after its first frame. The
    // campaign case needs no "open", because its start level already brings up the round; the
    // others start on the menu and ask for theirs.
    const std::vector<Case> cases = {
        {"sandbox",
         {},
         [](GameApp& a) { a.start_game("classic", "scout"); },
         false,
         false,
         -1,
         GameRound::sandbox_level().title},
        {"level file", [&](GameApp& a) { a.sandbox_level = file_level; },
         [](GameApp& a) { a.start_game("classic", "scout"); }, false, false, -1, file_level.title},
        {"campaign",
         [](GameApp& a) { a.initial_campaign_level = 4; },
         {},
         true,
         false,
         4,
         CampaignCatalog::LEVELS()[4].title},
        {"editor test",
         {},
         [&](GameApp& a) { a.start_editor_game(&test_level); },
         false,
         true,
         -1,
         test_level.title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("", c.configure);
        if (c.open) {
            c.open(*app);
            frames(1);
        }
        // Restarted twice, so that a round which itself came from a restart is shown to keep its
        // mode, level and music too.
        for (int restart = 0; restart < 2; ++restart) {
            // Compared by object id: a freed round's address may well be the next one's.
            const platform::ObjectId before = round()->instance_id();
            round()->restart();
            frames(1);
            ASSERT_NE(round(), nullptr);
            EXPECT_NE(round()->instance_id(), before);
            EXPECT_EQ(round()->campaign_mode, c.campaign);
            EXPECT_EQ(round()->editor_preview, c.preview);
            EXPECT_EQ(app->campaign_index, c.campaign_index);
            EXPECT_EQ(round()->level.title, c.title);
            EXPECT_EQ(round()->background_music, app->background_music());
            EXPECT_EQ(round()->state(), RoundState::READY);
        }
        // The shell is taken out before the next case, since start() would otherwise add a second
        // one to the same tree.
        leave();
    }
}

TEST_F(GameAppTest, ACampaignWinIsRecordedSavedAndItsNewRewardsShown) {
    // With a start level set the shell skips the menu, so the round and its audio are there when
    // start() returns.
    start(profile_file(), [](GameApp& a) { a.initial_campaign_level = 0; });
    ASSERT_NE(app->world_audio(), nullptr);
    EXPECT_FALSE(app->world_audio()->victory_played());
    win();
    EXPECT_TRUE(app->world_audio()->victory_played());
    // win() knocks the dogs out without a shot being fired, and such a win is worth three stars.
    EXPECT_EQ(app->profile()->stars_for(CampaignCatalog::IDS[0]), 3);
    // Read as plain JSON, which checks the keys of the file itself: the results, then the level's
    // id, then its stars.
    const auto stored = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(stored.has_value()) << "the win was written to the profile file";
    EXPECT_EQ((*stored)["results"][std::string(CampaignCatalog::IDS[0])]["stars"], 3);
    ASSERT_FALSE(app->profile()->rewards.empty());
    GameHUD* hud = app->hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->reward_label()->is_visible());
    // The notice has to name how many rewards were earned: with two in the profile its text must
    // contain "2".
    EXPECT_NE(hud->reward_label()->text().find(std::to_string(app->profile()->rewards.size())),
              std::string::npos);
    EXPECT_EQ(hud->detail_label()->text().find(SAVE_WARNING), std::string::npos);

    // The same win again earns nothing new: the fresh round shows no reward notice.
    round()->restart();
    frames(1);
    // Copied, because the profile's own list is the one a second win could lengthen.
    const std::vector<std::string> rewards = app->profile()->rewards;
    win();
    EXPECT_EQ(app->profile()->rewards, rewards);
    EXPECT_FALSE(app->hud()->reward_label()->is_visible());
}

TEST_F(GameAppTest, ACampaignLevelWonByRealShotsLeadsToTheNextLevel) {
    start(profile_file(), [](GameApp& a) { a.initial_campaign_level = 0; });
    GameRound* first = round();
    // The pilot has one shot to play. The loop runs in fixed steps, so the flight does not depend
    // on how fast the machine is.
    auto* pilot = app->add_child(std::make_unique<game::RoundAutopilot>(
        first, std::vector<game::RoundAutopilot::Shot>{{{-100.0f, 45.0f}, std::nullopt}}));
    for (int frame = 0; frame < 1200 && !pilot->finished(); ++frame) frames(1);
    ASSERT_EQ(first->state(), RoundState::WON);
    // Shots used are the level's allowance less those left: 5 allowed and 4 left make 1. The stars
    // are worked out from this number by the level itself, so the test holds if the level's limits
    // are changed.
    const int shots = first->level.shots - first->shots_left();
    EXPECT_EQ(app->profile()->best_shots_for(CampaignCatalog::IDS[0]), shots);
    EXPECT_EQ(app->profile()->stars_for(CampaignCatalog::IDS[0]), first->level.stars_for_shots(shots));
    EXPECT_TRUE(CampaignCatalog::is_unlocked(1, *app->profile()));
    ASSERT_NE(app->hud()->next_button(), nullptr);
    app->hud()->next_button()->press();
    frames(1);
    EXPECT_EQ(app->campaign_index, 1);
    EXPECT_EQ(round()->level.title, CampaignCatalog::LEVELS()[1].title);
    // Loaded from disk into a second profile, to show that the score was saved and not just kept
    // by the shell.
    PlayerProfile saved(profile_file());
    saved.load_data();
    EXPECT_EQ(saved.best_shots_for(CampaignCatalog::IDS[0]), shots);
}

TEST_F(GameAppTest, AWinThatCannotBeRecordedShowsTheSaveWarning) {
    // A plain file takes the name of the folder, so a profile cannot be created below it.
    std::ofstream(folder / "not_a_folder") << "x";
    struct Case {
        std::string name;
        std::string profile_path;
        int stars;
        int stored_stars;  // in memory after the win
    };
    // Two ways for a win to go unrecorded. With zero stars it is not taken as a result, so neither
    // memory nor disk has it. With a blocked path the two stars are kept in memory and just the
    // file is missing. The player sees the same warning for both.
    const std::vector<Case> cases = {
        {"a win without stars", profile_file(), 0, 0},
        {"a profile that cannot be written", folder / "not_a_folder/profile.json", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.profile_path, [](GameApp& a) { a.initial_campaign_level = 0; });
        // Sent by hand in place of a played round, so that the number of stars can be chosen, zero
        // included.
        round()->round_completed.emit(true, 4, c.stars);
        EXPECT_EQ(app->profile()->stars_for(CampaignCatalog::IDS[0]), c.stored_stars);
        EXPECT_NE(app->hud()->detail_label()->text().find(SAVE_WARNING), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(c.profile_path));
        leave();
    }
}

TEST_F(GameAppTest, SandboxAndLostRoundsRecordNothing) {
    start_sandbox(profile_file());
    // Opening the round saved the selection; from here on nothing may be written.
    std::filesystem::remove(profile_file());
    win();
    EXPECT_TRUE(app->profile()->results.empty());
    EXPECT_TRUE(app->profile()->rewards.empty());
    EXPECT_FALSE(app->hud()->reward_label()->is_visible());
    EXPECT_FALSE(std::filesystem::exists(profile_file()));
    leave();

    // The file was removed above and has not come back, so one found at the end would have been
    // written from here on.
    start(profile_file(), [](GameApp& a) { a.initial_campaign_level = 0; });
    round()->round_completed.emit(false, 3, 0);
    EXPECT_TRUE(app->profile()->results.empty());
    // A loss leaves nothing to save, so it must not be reported as a save that failed.
    EXPECT_EQ(app->hud()->detail_label()->text().find(SAVE_WARNING), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(profile_file()));
}

TEST_F(GameAppTest, TheNextLevelOpensOnlyAfterAWin) {
    start("", [](GameApp& a) { a.initial_campaign_level = 2; });
    GameRound* first = round();
    // Emitted on the round directly, past its buttons, to show that the shell checks for the win
    // on its own.
    first->next_requested.emit();
    frames(1);
    EXPECT_EQ(round(), first) << "no next level before the win";
    EXPECT_EQ(app->campaign_index, 2);

    win();
    // The id is kept because the won round is gone after the switch.
    const platform::ObjectId won = round()->instance_id();
    round()->request_next();
    frames(1);
    ASSERT_NE(round(), nullptr);
    EXPECT_NE(round()->instance_id(), won);
    EXPECT_EQ(app->campaign_index, 3);
    EXPECT_TRUE(round()->campaign_mode);
    EXPECT_EQ(round()->level.title, CampaignCatalog::LEVELS()[3].title);

    // A sandbox round has no next level, won or not.
    leave();
    start_sandbox("");
    GameRound* sandbox = round();
    win();
    // The round is won, so what stops the request here is that it does not belong to the campaign.
    sandbox->next_requested.emit();
    frames(1);
    EXPECT_EQ(round(), sandbox);
}

TEST_F(GameAppTest, TheBackRequestPausesInPlayAndLeavesTheRoundOnceItIsOver) {
    start("", [](GameApp& a) { a.initial_campaign_level = 0; });
    EXPECT_FALSE(PlatformInfo::main().quit_on_go_back()) << "the shell routes the back request";
    back();
    EXPECT_TRUE(tree.is_paused());
    back();
    EXPECT_FALSE(tree.is_paused());

    // The same pair of back requests is made again with a shot in the air: pausing has to work in
    // flight, and resuming must leave the round in the state it was in.
    ASSERT_TRUE(round()->slingshot()->launch_from_pull({-90.0f, 30.0f}));
    ASSERT_EQ(round()->state(), RoundState::FLYING);
    back();
    EXPECT_TRUE(tree.is_paused());
    back();
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(round()->state(), RoundState::FLYING);

    win();
    // With the round won, back asks for the campaign menu instead of a pause. The switch waits for
    // the frame after it.
    back();
    EXPECT_FALSE(tree.is_paused());
    frames(1);
    EXPECT_EQ(round(), nullptr) << "the round over, back leaves it";
    ASSERT_NE(app->campaign(), nullptr) << "for the campaign menu";
    EXPECT_EQ(app->campaign_index, -1);
    EXPECT_FALSE(tree.quit_requested());
}

TEST_F(GameAppTest, TheBackRequestClosesAnOpenDialogOrPopUpFirst) {
    struct Case {
        std::string name;
        // Returns the pop-up as a CanvasItem, the base that both kinds share, so that one loop can
        // check either of them.
        std::function<platform::CanvasItem*(platform::Node&)> open;
    };
    const std::vector<Case> cases = {
        {"message dialog",
         [](platform::Node& parent) {
             auto* dialog = parent.add_child(std::make_unique<platform::AcceptDialog>("Message"));
             dialog->popup_centered();
             return dialog;
         }},
        {"pop-up menu",
         [](platform::Node& parent) {
             auto* menu = parent.add_child(std::make_unique<platform::PopupMenu>("Choices"));
             menu->add_item("А");
             menu->popup({100, 100});
             return menu;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_sandbox("");
        auto* hud = app->hud();
        ASSERT_NE(hud, nullptr);
        platform::CanvasItem* popup = c.open(*hud);
        ASSERT_TRUE(popup->is_visible_in_tree());
        back();
        EXPECT_FALSE(popup->is_visible_in_tree());
        EXPECT_FALSE(tree.is_paused()) << "closing the pop-up was all that back did";
        // With nothing left to close, the second request reaches the round and pauses it.
        back();
        EXPECT_TRUE(tree.is_paused());
        leave();
    }

    // With two open, one back request closes the one on top (the one opened last), whatever their order
    // in the tree; the next closes the other.
    for (const bool dialog_first : {true, false}) {
        SCOPED_TRACE(dialog_first ? "the dialog opened first" : "the pop-up opened first");
        start_sandbox("");
        // The dialog is added to the tree before the menu in both runs. The order of opening is
        // all that changes, so the tree's order cannot be what decides.
        auto* dialog = app->hud()->add_child(std::make_unique<platform::AcceptDialog>("First"));
        auto* menu = app->hud()->add_child(std::make_unique<platform::PopupMenu>("Second"));
        menu->add_item("Б");
        if (dialog_first) dialog->popup_centered();
        menu->popup({100, 100});
        if (!dialog_first) dialog->popup_centered();
        // The one opened last is on top: the menu if the dialog came first, otherwise the dialog.
        // The casts bring the two branches to one pointer type.
        platform::CanvasItem* top = dialog_first ? static_cast<platform::CanvasItem*>(menu) : dialog;
        platform::CanvasItem* below = dialog_first ? static_cast<platform::CanvasItem*>(dialog) : menu;
        back();
        EXPECT_FALSE(top->is_visible_in_tree());
        EXPECT_TRUE(below->is_visible_in_tree());
        back();
        EXPECT_FALSE(below->is_visible_in_tree());
        EXPECT_FALSE(tree.is_paused());
        leave();
    }

    // A window shown without the controls' manager knowing it counts by where it is drawn: the one on
    // the higher canvas layer is on top, whether it comes first or last in the tree.
    for (const bool upper_first : {true, false}) {
        SCOPED_TRACE(upper_first ? "the upper one first in the tree" : "the upper one last in the tree");
        start_sandbox("");
        platform::AcceptDialog* lower = nullptr;
        if (!upper_first) lower = app->hud()->add_child(std::make_unique<platform::AcceptDialog>("Lower"));
        auto* high = app->hud()->create_child<platform::CanvasLayer>("High");
        // Layer 90 is drawn above layer -5, which the other dialog gets below.
        high->set_layer(90);
        auto* upper = high->add_child(std::make_unique<platform::AcceptDialog>("Upper"));
        if (upper_first) lower = app->hud()->add_child(std::make_unique<platform::AcceptDialog>("Lower"));
        auto* low = app->hud()->create_child<platform::CanvasLayer>("Low");
        low->set_layer(-5);
        // remove_child() gives up the dialog and add_child() takes it over, so it moves between
        // parents without being destroyed and the pointer stays good.
        low->add_child(app->hud()->remove_child(lower));
        // The upper one is shown first on purpose: judged by the order of showing, the lower one
        // would be closed instead.
        upper->show();
        lower->show();
        back();
        EXPECT_FALSE(upper->is_visible_in_tree());
        EXPECT_TRUE(lower->is_visible_in_tree());
        leave();
    }
}

TEST_F(GameAppTest, LeavingPutsBackTheBindingsTheWindowModeAndQuitOnBack) {
    InputMap& input = InputMap::singleton();
    // Sets up a state unlike the shell's own: no action but "pause", bound to P, a maximized
    // window and quit-on-back turned on. What the shell brings in can then be told from what it
    // found, and what it puts back can be checked value by value.
    for (std::string_view action : DesktopPreferences::ACTIONS) input.erase_action(action);
    input.add_action("pause");
    input.action_add_event("pause", *InputMap::key_event(Key::P));
    DisplayServer& display = DisplayServer::main();
    const WindowMode mode_before = display.window_mode();
    display.window_set_mode(WindowMode::MAXIMIZED);
    PlatformInfo::main().set_quit_on_go_back(true);

    // The answer is forced to yes, so the window part of the test does not depend on the platform
    // it runs on.
    start(profile_file(), [](GameApp& a) { a.window_modes_available = [] { return true; }; });
    for (std::string_view action : DesktopPreferences::ACTIONS)
        EXPECT_TRUE(input.has_action(action)) << action;
    // Three events and not four: the shell's bindings take the place of P rather than joining it.
    EXPECT_EQ(input.action_events("pause").size(), 3u) << "Space, Escape and the pad's Start";
    EXPECT_EQ(display.window_mode(), WindowMode::MAXIMIZED) << "not fullscreen by default";
    EXPECT_FALSE(app->window_mode_changed());

    app->profile()->desktop.fullscreen = true;
    app->on_desktop_settings_changed();
    EXPECT_EQ(display.window_mode(), WindowMode::FULLSCREEN);
    EXPECT_TRUE(app->window_mode_changed());
    const auto stored = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["desktop"]["fullscreen"], true);

    leave();
    for (std::string_view action : {"ability", "restart", "camera_reset"})
        EXPECT_FALSE(input.has_action(action)) << action << " did not exist before";
    // The count comes first, both to show that the shell's three events are gone and because the
    // next line reads the event at index 0.
    ASSERT_EQ(input.action_events("pause").size(), 1u);
    EXPECT_TRUE(InputMap::events_match(*input.action_events("pause")[0], *InputMap::key_event(Key::P)));
    EXPECT_EQ(display.window_mode(), WindowMode::MAXIMIZED);
    EXPECT_TRUE(PlatformInfo::main().quit_on_go_back());

    // A stored fullscreen preference switches the window at start, from the found mode; leaving restores it.
    start(profile_file(), [](GameApp& a) { a.window_modes_available = [] { return true; }; });
    EXPECT_EQ(display.window_mode(), WindowMode::FULLSCREEN);
    leave();
    EXPECT_EQ(display.window_mode(), WindowMode::MAXIMIZED);
    // Without window modes (web, mobile, headless) the preference never touches the window.
    start(profile_file(), [](GameApp& a) { a.window_modes_available = [] { return false; }; });
    EXPECT_EQ(display.window_mode(), WindowMode::MAXIMIZED);
    EXPECT_FALSE(app->window_mode_changed());
    leave();

    // The input map and the display outlast this test, so the action added above is removed and
    // the window gets back the mode it had at the beginning.
    input.erase_action("pause");
    display.window_set_mode(mode_before);
}

TEST_F(GameAppTest, CameraShakeFollowsTheDesktopPreferencesIntoEveryRound) {
    start_sandbox("");
    EXPECT_FLOAT_EQ(round()->camera()->max_impact_pixels, GameApp::SHAKE_PIXELS);
    // Starts a shake while shaking is still allowed, so that the change below has a running one to
    // stop.
    round()->camera()->punch(1.0f, {1.0f, 0.0f});
    ASSERT_TRUE(round()->camera()->is_shaking());
    app->profile()->desktop.screen_shake = false;
    app->on_desktop_settings_changed();
    EXPECT_FLOAT_EQ(round()->camera()->max_impact_pixels, 0.0f);
    EXPECT_FALSE(round()->camera()->is_shaking()) << "a running shake stops at once";
    // The new round has a camera of its own, so the limit of 0 must be applied to it again and
    // cannot simply be left over.
    round()->restart();
    frames(1);
    EXPECT_FLOAT_EQ(round()->camera()->max_impact_pixels, 0.0f);
}

TEST_F(GameAppTest, ReducedParticlesReachTheImpactFeedbackAndTheBurstsStillRunning) {
    start_sandbox("");
    auto* feedback = dynamic_cast<ImpactFeedback*>(round()->find_child("ImpactFeedback"));
    ASSERT_NE(feedback, nullptr);
    EXPECT_FALSE(feedback->reduced_particles);
    // Added by hand under the feedback, in place of a burst from a hit. It starts with the full
    // number of fragments, so the drop to the reduced number is the work of the settings change.
    auto* running = feedback->add_child(std::make_unique<ImpactBurst>());
    ASSERT_EQ(running->fragment_count, ImpactFeedback::FULL_FRAGMENTS);
    app->profile()->desktop.reduced_particles = true;
    app->on_desktop_settings_changed();
    EXPECT_TRUE(feedback->reduced_particles);
    EXPECT_EQ(running->fragment_count, ImpactFeedback::REDUCED_FRAGMENTS);
    // A restarted round's fresh feedback gets the preference too.
    round()->restart();
    frames(1);
    // Looked up again, since the earlier pointer belongs to the round that the restart replaced.
    feedback = dynamic_cast<ImpactFeedback*>(round()->find_child("ImpactFeedback"));
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(feedback->reduced_particles);
}

TEST_F(GameAppTest, AnEmptyProfilePathReadsAndWritesNothing) {
    // A real profile is put into the data folder, with values other than the defaults. A shell
    // that fell back to it would show up below as the bomb cat, English, a muted mixer or a music
    // volume of 0.3.
    PlayerProfile stored(profile_file());
    stored.cat_id = "bomb";
    stored.locale = "en";
    stored.sound_muted = true;
    stored.music_volume = 0.3;
    ASSERT_EQ(stored.save_data(), platform::ErrorCode::SUCCESS);
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename());
        // Sorted because a directory iterator promises no order, and two listings of the same
        // files have to compare equal.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    const std::string text_before = stored.to_text();

    start("", [](GameApp& a) { a.initial_campaign_level = 0; });
    EXPECT_EQ(app->selected_cat_id, "classic") << "the stored profile was not read";
    EXPECT_FALSE(SoundToggle::is_muted());
    EXPECT_DOUBLE_EQ(SoundControls::volume_for("Music"), 1.0);
    EXPECT_EQ(app->profile()->locale, "ru");
    win();
    EXPECT_EQ(app->profile()->stars_for(CampaignCatalog::IDS[0]), 3) << "kept in memory";
    // Without a path there is nothing to write, which is not a failed save, so the warning stays
    // away.
    EXPECT_EQ(app->hud()->detail_label()->text().find(SAVE_WARNING), std::string::npos);
    // Starting a round with new heroes normally stores the selection, and save_profile() asks for
    // a write outright. Neither may touch the folder here.
    app->start_game("zigzag", "armored");
    frames(1);
    app->save_profile();
    EXPECT_EQ(listing(), before);
    const auto reread = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(reread.has_value());
    // Both sides go through the JSON library's own dump(), so spacing and layout do not count,
    // just the keys and values.
    EXPECT_EQ(reread->dump(), nlohmann::json::parse(text_before).dump());
}

TEST_F(GameAppTest, TheProfileGivesTheHeroesAndTheLanguageAndSavingStoresTheSelection) {
    PlayerProfile stored(profile_file());
    stored.cat_id = "bomb";
    stored.dog_id = "jumper";
    stored.locale = "de";
    stored.sound_muted = true;
    stored.music_volume = 0.25;
    stored.effects_volume = 0.5;
    ASSERT_EQ(stored.save_data(), platform::ErrorCode::SUCCESS);
    start_sandbox(profile_file());
    EXPECT_EQ(platform::TranslationServer::singleton().locale(), "de");
    // If tr() found no German title and handed back its argument, this line could still pass; the
    // one after it rules that out.
    EXPECT_EQ(DisplayServer::main().window_title(), platform::tr("Хвостобой"));
    EXPECT_NE(DisplayServer::main().window_title(), "Хвостобой") << "the title is looked up";
    EXPECT_TRUE(SoundToggle::is_muted());
    EXPECT_DOUBLE_EQ(SoundControls::volume_for("Music"), 0.25);
    EXPECT_DOUBLE_EQ(SoundControls::volume_for("SFX"), 0.5);
    EXPECT_EQ(app->selected_cat_id, "bomb");
    EXPECT_EQ(app->selected_dog_id, "jumper");
    EXPECT_EQ(round()->cat_definition.id, "bomb");
    // An unknown id falls back to the first cat of the catalog. The fallback is also what gets
    // stored, so the unknown id does not reach the file.
    app->start_game("no such cat", "armored");
    frames(1);
    EXPECT_EQ(round()->cat_definition.id, CharacterCatalog::CATS().front().id);
    PlayerProfile reread(profile_file());
    reread.load_data();
    EXPECT_EQ(reread.cat_id, CharacterCatalog::CATS().front().id);
    EXPECT_EQ(reread.dog_id, "armored");
}

TEST_F(GameAppTest, ALanguageChangeIsAppliedSavedAndRebuildsTheScreen) {
    start(profile_file());
    CampaignMenu* before = app->campaign();
    ASSERT_NE(before, nullptr);
    const platform::ObjectId before_id = before->instance_id();
    // Leaves the home page, so that a rebuilt menu which merely opened where a new one does would
    // be noticed.
    before->show_page("rewards");
    // The spaces around the code are dropped and zh-TW ends as zh_CN, the same choice a first
    // start makes for Taiwanese Chinese.
    app->change_language(" zh-TW ");
    app->change_language("de");
    EXPECT_EQ(app->profile()->locale, "zh_CN") << "the second request waits for the first";
    EXPECT_EQ(platform::TranslationServer::singleton().locale(), "zh_CN");
    EXPECT_EQ(DisplayServer::main().window_title(), platform::tr("Хвостобой"));
    EXPECT_NE(DisplayServer::main().window_title(), "Хвостобой");
    // No frame has run yet: the language, the window title and the file change within the call,
    // and just the rebuilding of the menu waits for the end of the frame.
    PlayerProfile saved(profile_file());
    saved.load_data();
    EXPECT_EQ(saved.locale, "zh_CN");
    frames(1);
    ASSERT_NE(app->campaign(), nullptr);
    EXPECT_NE(app->campaign()->instance_id(), before_id) << "the menu is built again in the new language";
    EXPECT_FALSE(app->is_transition_pending());
    EXPECT_EQ(app->campaign()->page(), "rewards") << "on the page that was showing";
    EXPECT_TRUE(app->campaign()->language_picker()->has_focus());
    EXPECT_EQ(app->campaign()->language_picker()->selected(), GameLocalization::locale_index("zh_CN"));
    EXPECT_EQ(app->campaign()->page_title()->text(), platform::tr("Коллекция наград"));
    // An unknown code asked for in a running shell ends as English, whereas a first start under a
    // language the game lacks ends as Russian.
    app->change_language("xx");
    EXPECT_EQ(app->profile()->locale, "en");
}

TEST_F(GameAppTest, TheRoundsSoundControlsSaveTheProfile) {
    start_sandbox(profile_file());
    auto* controls = find_under<SoundControls>(app->hud());
    ASSERT_NE(controls, nullptr);
    // The test never calls save_profile() itself; a file found after the press proves that the
    // control is connected to it.
    controls->toggle()->press();
    ASSERT_TRUE(SoundToggle::is_muted());
    auto stored = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(stored.has_value()) << "the toggle's press saved the profile";
    EXPECT_EQ((*stored)["muted"], true);

    // The slider counts in percent and the profile in fractions: 40 is stored as 40 / 100 = 0.4.
    // The file is read again because the value read before is a snapshot.
    controls->music_slider()->set_value(40);
    stored = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ((*stored)["music_volume"].get<double>(), 0.4);

    // A mute toggle of its own (the roster's) saves on its press; one inside a sound row saves through the
    // row.
    auto* bare = round()->add_child(std::make_unique<SoundToggle>("BareToggle"));
    // The toggle joined the round after its controls had been connected, so the wiring is run
    // again to take it in.
    app->wire_settings_controls(round());
    // The first press above muted the sound, so this one turns it back on and the file must say
    // false.
    bare->press();
    stored = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["muted"], false);
}

TEST_F(GameAppTest, TheDesktopOptionsEditTheProfilesOwnPreferences) {
    start_sandbox(profile_file());
    auto* options = find_under<DesktopOptions>(app->hud());
    ASSERT_NE(options, nullptr);
    // Addresses are compared, not values: the dialog edits the profile's preferences in place, so
    // there is no copy to carry back before a save.
    EXPECT_EQ(&options->preferences(), &app->profile()->desktop);
    options->open_settings();
    options->shake_toggle()->press();
    EXPECT_FALSE(app->profile()->desktop.screen_shake);
    EXPECT_FLOAT_EQ(round()->camera()->max_impact_pixels, 0.0f) << "applied at once";
    const auto stored = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["desktop"]["screen_shake"], false);
    EXPECT_NE(options->status()->text(), platform::tr(DesktopOptions::SAVE_FAILED));
    leave();

    // A change that cannot be saved says so in the open dialog.
    std::ofstream(folder / "not_a_folder") << "x";
    start_sandbox(folder / "not_a_folder/profile.json");
    options = find_under<DesktopOptions>(app->hud());
    ASSERT_NE(options, nullptr);
    options->open_settings();
    options->particles_toggle()->press();
    // The choice stays in force for this run although the file could not be written.
    EXPECT_TRUE(app->profile()->desktop.reduced_particles);
    EXPECT_EQ(options->status()->text(), platform::tr(DesktopOptions::SAVE_FAILED));
}

TEST_F(GameAppTest, TheCampaignMenuOpensAtStartAndLeadsToTheScreensItAsksFor) {
    start(profile_file());
    CampaignMenu* menu = app->campaign();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(round(), nullptr);
    EXPECT_FALSE(menu->handles_native_back) << "the shell routes the back request";
    EXPECT_EQ(&menu->current_profile(), app->profile());
    EXPECT_EQ(menu->page(), "home");
    // The menu's sound row is wired to the profile like every screen's.
    menu->sound_controls()->toggle()->press();
    auto stored = PlayerProfile::read_profile_file(profile_file());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["muted"], true);

    // A locked level's button is disabled, and the request would be refused anyway.
    menu->level_requested.emit(3);
    EXPECT_FALSE(app->is_transition_pending());
    // On a profile without results, continuing means the first level, index 0.
    menu->continue_button()->press();
    frames(1);
    ASSERT_NE(round(), nullptr);
    EXPECT_TRUE(round()->campaign_mode);
    EXPECT_EQ(app->campaign_index, 0);
    EXPECT_EQ(app->campaign(), nullptr) << "the menu is freed when a round opens";

    // A campaign round's way back rebuilds the menu.
    round()->menu_requested.emit();
    frames(1);
    // Asked for anew, because the menu from the start was freed when the round opened.
    ASSERT_NE(app->campaign(), nullptr);
    EXPECT_EQ(app->campaign_index, -1);
    app->campaign()->sandbox_button()->press();
    frames(1);
    EXPECT_EQ(app->campaign(), nullptr);
    EXPECT_NE(app->menu(), nullptr) << "the sandbox's roster";
    app->menu()->campaign_requested.emit();
    frames(1);
    ASSERT_NE(app->campaign(), nullptr);
    app->campaign()->editor_button()->press();
    // No frame is run here, so this checks that the request was accepted and goes no further.
    EXPECT_TRUE(app->is_transition_pending()) << "the editor's open step is under way";
}

TEST_F(GameAppTest, BackOnTheCampaignMenuGoesHomeAndQuitsFromThereOnlyIfThePlatformWould) {
    // The setting that quits goes last: a tree that was asked to quit stays so.
    for (const bool quit_on_back : {false, true}) {
        SCOPED_TRACE(quit_on_back ? "quit-on-back on" : "quit-on-back off");
        // Set before the start, because the shell turns the setting off while it lives. It goes by
        // the value it found when back is pressed on the home page, and puts that value back when
        // it leaves.
        PlatformInfo::main().set_quit_on_go_back(quit_on_back);
        start("");
        CampaignMenu* menu = app->campaign();
        ASSERT_NE(menu, nullptr);
        // Opens a page other than home, so that the two requests below show two steps: first to
        // the home page, then out of it.
        menu->campaign_button()->press();
        ASSERT_EQ(menu->page(), "campaign");
        back();
        EXPECT_EQ(menu->page(), "home");
        EXPECT_FALSE(tree.quit_requested());
        back();
        EXPECT_EQ(tree.quit_requested(), quit_on_back);
        EXPECT_EQ(app->campaign(), menu) << "back never rebuilds the menu";
        leave();
        EXPECT_EQ(PlatformInfo::main().quit_on_go_back(), quit_on_back);
    }
    PlatformInfo::main().set_quit_on_go_back(true);
}

}  // namespace
TEST_F(GameAppTest, APadWalksTheMenusPressesWithAAndStepsBackWithBButNeverOutOfTheGame) {
    // Quit-on-back is on, so a B that acted just like the back button would end the game from the
    // home page and be caught below.
    PlatformInfo::main().set_quit_on_go_back(true);
    start("");
    platform::ScriptedInput pad(tree);
    // The input state belongs to the process. It is cleared here and at the end, so that nothing
    // held down passes from one test to another.
    platform::Input::main().reset();
    // Sends press and release before the frame runs, so the button is up again when the next press
    // comes.
    const auto press = [&](platform::JoyButton b) {
        pad.press_pad_button(b);
        pad.release_pad_button(b);
        frames(1);
    };
    CampaignMenu* menu = app->campaign();
    ASSERT_NE(menu, nullptr);
    platform::GuiManager& gui = platform::GuiManager::of(tree);
    // The D-pad walks down the home page's card until the campaign button has the ring; A opens it.
    for (int step = 0; step < 10 && gui.focused() != menu->campaign_button(); ++step)
        press(platform::JoyButton::DPAD_DOWN);
    // The walk stops after ten steps at most, so this is where a button that cannot be reached is
    // noticed.
    ASSERT_EQ(gui.focused(), menu->campaign_button());
    EXPECT_TRUE(gui.focus_visible());
    press(platform::JoyButton::A);
    EXPECT_EQ(menu->page(), "campaign");
    // B goes home as the back button does; on the home page it stays, where the back button would quit.
    press(platform::JoyButton::B);
    EXPECT_EQ(menu->page(), "home");
    press(platform::JoyButton::B);
    EXPECT_FALSE(tree.quit_requested());
    EXPECT_EQ(app->campaign(), menu);

    // In a round B pauses and resumes; the pad's Start does the same.
    app->start_game(app->selected_cat_id, app->selected_dog_id);
    // The first frame makes the switch, the second gives the new round a step before the pad is
    // used on it.
    frames(2);
    ASSERT_NE(round(), nullptr);
    press(platform::JoyButton::B);
    EXPECT_TRUE(tree.is_paused());
    // B paused and Start resumes: using one of each shows that both act on the same pause.
    press(platform::JoyButton::START);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(tree.quit_requested());
    // Leaves before the setting is written, since leaving puts back the value found at the start
    // and would come second otherwise.
    leave();
    PlatformInfo::main().set_quit_on_go_back(true);
    platform::Input::main().reset();
}

}  // namespace khv::game
