#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gameplay/round_recording.h"
#include "game/levels/level_definition.h"
#include "game/levels/player_profile.h"
#include "platform/app/display_server.h"
#include "platform/core/node.h"
#include "platform/core/signal.h"

namespace khv::platform {
class InputEvent;
}

namespace khv::game {

class BackgroundMusic;
class CampaignMenu;
class GameHUD;
class GameRound;
class LevelEditor;
class RosterMenu;
class WorldAudio;

// The root of the running game. It owns the player profile for the whole run, shows one screen at a
// time, switches screens at the end of the frame (one switch at a time), routes the platform's back
// request, records won rounds, and applies the language, the sound settings and the desktop
// preferences. Its one child of its own is "BackgroundMusic", which plays across every screen and is
// handed to every round. When it leaves the tree it puts back the input bindings, the window mode and
// the platform's quit-on-back setting that it found.
//
// Main thread only.
class GameApp : public platform::Node {
public:
    // The largest camera shake with camera shake on, screen px.
    static constexpr float SHAKE_PIXELS = 6.0f;
    // Fragments of an impact burst with and without reduced particles.
    static constexpr int REDUCED_FRAGMENTS = 4;
    static constexpr int FULL_FRAGMENTS = 12;

    explicit GameApp(std::string name = "GameApp");
    ~GameApp() override;

    // --- Set before the shell enters the tree. ---
    // Play the start-up splash over the first screen.
    bool show_startup_intro = false;
    // The sandbox heroes (and the heroes of levels without a cat sequence or dog kinds); taken from the
    // profile at start.
    std::string selected_cat_id = "classic";
    std::string selected_dog_id = "scout";
    // The profile file; empty turns persistence off (nothing read or written, and the window mode and
    // the sound settings are not taken from the profile at start).
    std::string profile_path = PlayerProfile::DEFAULT_PATH();
    // The editor's recovery draft.
    std::string editor_recovery_path;
    // A language to start in instead of the profile's (the command line's --locale): the profile takes
    // it as if the player had picked it. Empty keeps the profile's, or on a first start (no profile file
    // yet) takes the system's language when it is one of the game's.
    std::string start_locale;
    // The command line's way in: a campaign level (index into CampaignCatalog::LEVELS) to open at start
    // instead of the first screen. Any index of the catalog opens, unlocked or not; -1 for none.
    int initial_campaign_level = -1;
    // The command line's level file: sandbox rounds play it instead of the yard the round's scene
    // carries.
    std::optional<LevelDefinition> sandbox_level;
    // Whether the window may change its mode: by default only on desktop builds with a real display,
    // never on the web, on mobile devices or headless.
    std::function<bool()> window_modes_available;

    // --- State. ---
    // Index of the campaign level being played, -1 outside a campaign round.
    int campaign_index = -1;
    // The one profile of the run (nothing before start-up).
    PlayerProfile* profile() const { return _profile.get(); }
    BackgroundMusic* background_music() const { return _music; }
    // The round showing, or nothing.
    GameRound* game() const;
    // The sandbox roster while it is shown, or nothing.
    RosterMenu* menu() const;
    // The campaign menu showing, or nothing.
    CampaignMenu* campaign() const;
    // The showing round's HUD, or nothing.
    GameHUD* hud() const;
    // The level editor, once it has been opened (it is kept, hidden, while other screens show).
    LevelEditor* editor() const;
    // The sound-effect player of the showing round, or nothing.
    WorldAudio* world_audio() const;
    // Whether the editor is the screen showing.
    bool is_editor_showing() const;
    // The editor level being test-played.
    const std::optional<LevelDefinition>& preview_level() const { return _preview_level; }
    // A screen switch (or the start-up reveal) is under way; every request is refused meanwhile.
    bool is_transition_pending() const { return _transition_pending; }
    // Whether the screen showing takes the player's input now: the shell has started and no switch, start-up
    // reveal or language refresh is under way.
    bool takes_input() const { return _started && !_transition_pending; }
    // The start-up splash's layer while it plays, or nothing.
    platform::Node* startup_layer() const;
    bool window_mode_changed() const { return _window_mode_changed; }

    // --- Requests of the screens. Each returns at once, doing nothing, while a switch is pending; the
    // screen opens at the end of the frame. ---
    // A sandbox round of the given heroes (unknown ids become the roster's first hero).
    void start_game(const std::string& cat_id, const std::string& dog_id);
    // A test round of a deep copy of an editor level; refused for a missing or invalid level.
    void start_editor_game(const LevelDefinition* level);
    // Campaign level `index`; refused when the profile has not unlocked it (or it is out of range).
    void start_campaign_level(int index);
    void show_editor();
    void show_menu();
    void show_campaign();
    void show_sandbox();
    // Shows page `page` ("home", "campaign", "rating", "rewards") of the campaign menu showing now, at
    // once; false when no campaign menu shows or it has no such page.
    bool show_campaign_page(std::string_view page);
    // The campaign menu's language request: the profile takes the supported locale for `locale`, the
    // window title follows, the profile is saved, and the menu is rebuilt in the new language at the
    // end of the frame.
    void change_language(const std::string& locale);

    // The platform's back request (connected while the shell is in the tree): a visible dialog or pop-up
    // menu closes first; in a round it toggles the pause while aiming or in flight, and leaves the round
    // once it is over.
    void handle_back_request();
    // Copies the selection and the sound settings into the profile and saves it; a failure only goes to
    // the log.
    void save_profile();
    // Binds the input actions, and with `with_window` the window's fullscreen mode, from the profile's
    // desktop preferences; in a round also the camera shake, the impact particles and the HUD's key hints.
    void apply_desktop_preferences(bool with_window = false);
    // A desktop settings control reported a change: apply it with the window part and save.
    void on_desktop_settings_changed();
    // Connects the settings controls found under `screen` to saving the profile.
    void wire_settings_controls(platform::Node* screen);

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    struct SavedAction {
        bool existed = false;
        std::vector<std::shared_ptr<const platform::InputEvent>> events;
    };

    // Runs `open` at the end of the frame with the switch marked pending; false when one is pending.
    bool _defer_open(void (GameApp::*open)());
    void _clear_screen();
    void _open_round();
    void _open_campaign_menu();
    void _reopen_campaign_menu_in_language();
    void _open_roster_menu();
    void _open_editor();
    void _restart_round();
    // Opens a fresh round of the same kind that replays `recording` (the showing round's request).
    void _replay_round(const RoundRecording& recording);
    void _on_replay_finished();
    void _show_save_warning();
    void _next_campaign_level();
    void _on_round_completed(bool won, int shots_used, int stars);
    void _apply_particles(GameRound& round, bool reduced);
    void _restore_platform_state();
    void _begin_startup_intro(platform::Node* screen);
    // Frees a screen that is created afresh on every opening and forgets it.
    void _free_screen(platform::ObjectId& screen);
    bool _can_change_window_mode() const;

    BackgroundMusic* _music = nullptr;
    std::unique_ptr<PlayerProfile> _profile;
    platform::ObjectId _game = 0;
    platform::ObjectId _menu = 0;
    platform::ObjectId _campaign = 0;
    // The page the campaign menu reopens on after a change of language ("" for none).
    std::string _language_page;
    platform::ObjectId _world_audio = 0;
    platform::ObjectId _editor = 0;
    platform::ObjectId _startup_layer = 0;
    std::optional<LevelDefinition> _preview_level;
    // The recording the next round opened replays, set only while its opening is pending.
    std::optional<RoundRecording> _pending_replay;
    // What the shell added to the showing round's result panel (new rewards, the save warning), shown
    // again when a replay of that round comes back to it.
    std::vector<std::string> _result_rewards;
    bool _result_save_warning = false;
    bool _transition_pending = false;
    bool _started = false;
    bool _previous_quit_on_back = true;
    platform::ConnectionId _back_connection = 0;
    std::map<std::string, SavedAction, std::less<>> _previous_inputs;
    platform::WindowMode _previous_window_mode = platform::WindowMode::WINDOWED;
    bool _window_mode_changed = false;
    bool _applied_fullscreen = false;
};

}  // namespace khv::game
