#include "game/app/game_app.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/app/game_info.h"
#include "game/audio/background_music.h"
#include "game/audio/world_audio.h"
#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/effects/impact_burst.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/impact_feedback.h"
#include "game/gameplay/round_scene.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/editor_draft_store.h"
#include "game/ui/campaign_menu.h"
#include "game/ui/desktop_options.h"
#include "game/ui/game_hud.h"
#include "game/ui/roster_menu.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "game/ui/startup_entrance.h"
#include "game/ui/startup_transition.h"
#include "game/ui/touch_option_button.h"
#include "platform/app/platform_info.h"
#include "platform/audio/audio_server.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_map.h"
#include "platform/render/canvas_layer.h"
#include "platform/text/translation_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/popup_menu.h"

namespace khv::game {

using platform::AudioServer;
using platform::DisplayServer;
using platform::InputMap;
using platform::Node;
using platform::WindowMode;

namespace {

// Written to the log only; log lines are never translated.
constexpr const char* SAVE_WARNING = "Не удалось сохранить настройки игры: %s\n";

// Calls `visit` for every descendant of `node` in tree order (parents before children, children in
// order) until it returns true; true when it did.
template <class Visit>
bool walk_descendants(Node* node, Visit&& visit) {
    for (Node* child : std::vector<Node*>(node->children()))
        if (visit(child) || walk_descendants(child, visit)) return true;
    return false;
}

// Where `control` is drawn among the others: its canvas layer, its draw layer, then tree order (the
// walk's count). Greater is drawn later, on top.
struct DrawRank {
    int layer = 0;
    int z = 0;
    size_t order = 0;
    auto operator<=>(const DrawRank&) const = default;
};

// The topmost visible message, confirmation or file dialog, or open pop-up menu, below `root`: the one
// opened last among those the controls' manager holds as modal windows, else the one drawn on top.
platform::Control* top_open_popup(Node* root) {
    std::vector<std::pair<platform::Control*, DrawRank>> open;
    size_t order = 0;
    walk_descendants(root, [&](Node* node) {
        ++order;
        platform::Control* window = dynamic_cast<platform::AcceptDialog*>(node);
        if (window == nullptr) window = dynamic_cast<platform::PopupMenu*>(node);
        if (window == nullptr || !window->is_visible_in_tree()) return false;
        const platform::CanvasLayer* layer = window->canvas_layer();
        open.push_back({window, {layer != nullptr ? layer->layer() : 0, window->effective_z_index(), order}});
        return false;
    });
    if (open.empty() || root->tree() == nullptr) return nullptr;
    const std::vector<platform::Control*> modals = platform::GuiManager::of(*root->tree()).open_modals();
    for (auto it = modals.rbegin(); it != modals.rend(); ++it)
        for (const auto& [window, rank] : open)
            if (window == *it) return window;
    return std::max_element(open.begin(), open.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The screen-fixed layer of the start-up splash, above every screen. A screen that readies an entrance
// of its own (the campaign menu) follows the reveal itself; under any other the splash fading away is
// the whole reveal.
class StartupLayer : public platform::CanvasLayer, public StartupEntrance {
public:
    static constexpr int LAYER = 100;
    StartupLayer() : CanvasLayer("StartupLayer") { set_layer(LAYER); }
    void prepare_startup_entrance() override {}
    void set_startup_progress(double) override {}
};

}  // namespace

GameApp::GameApp(std::string name)
    : Node(std::move(name)), editor_recovery_path(EditorDraftStore::DEFAULT_PATH()) {
    window_modes_available = [] {
        return !platform::PlatformInfo::is_web() && !platform::PlatformInfo::is_mobile() &&
               !DisplayServer::main().is_headless();
    };
    _music = create_child<BackgroundMusic>();
    _music->set_name("BackgroundMusic");
}

GameApp::~GameApp() {
    // Freed while still in the tree (the tree itself going away): leave the platform as it was found.
    if (_started) _restore_platform_state();
    // The screens' settings controls edit the profile's preferences in place: they go before the profile.
    for (Node* child : std::vector<Node*>(children()))
        if (child != _music) remove_child(child).reset();
}

GameRound* GameApp::game() const { return dynamic_cast<GameRound*>(platform::Object::from_id(_game)); }

RosterMenu* GameApp::menu() const { return dynamic_cast<RosterMenu*>(platform::Object::from_id(_menu)); }

LevelEditor* GameApp::editor() const {
    return dynamic_cast<LevelEditor*>(platform::Object::from_id(_editor));
}

GameHUD* GameApp::hud() const {
    GameRound* round = game();
    return round != nullptr ? dynamic_cast<GameHUD*>(round->hud()) : nullptr;
}

bool GameApp::is_editor_showing() const {
    const LevelEditor* e = editor();
    return e != nullptr && e->is_visible() && e->process_mode() != platform::ProcessMode::DISABLED;
}

CampaignMenu* GameApp::campaign() const {
    return dynamic_cast<CampaignMenu*>(platform::Object::from_id(_campaign));
}

WorldAudio* GameApp::world_audio() const {
    return dynamic_cast<WorldAudio*>(platform::Object::from_id(_world_audio));
}

// --- Start and stop ---

void GameApp::_enter_tree() {
    if (_started) return;
    _started = true;
    platform::PlatformInfo& platform_info = platform::PlatformInfo::main();
    // The shell routes the back request itself; the platform would otherwise quit on it.
    _previous_quit_on_back = platform_info.quit_on_go_back();
    platform_info.set_quit_on_go_back(false);
    // The back routine below is the one rule for the request: the dialogs' own closing on it stays out.
    _back_connection = platform_info.go_back_requested.connect(this, [this] {
        platform::PlatformInfo::main().claim_go_back_request();
        handle_back_request();
    });

    _profile = std::make_unique<PlayerProfile>(profile_path);
    _profile->load_data();

    _previous_window_mode = DisplayServer::main().window_mode();
    InputMap& input = InputMap::singleton();
    for (std::string_view action : DesktopPreferences::ACTIONS) {
        SavedAction saved;
        saved.existed = input.has_action(action);
        if (saved.existed) saved.events = input.action_events(action);
        _previous_inputs.emplace(std::string(action), std::move(saved));
    }
    apply_desktop_preferences(!profile_path.empty());

    // On a first start (no profile and no backup of one) the game speaks the system's language when it
    // is one of its own; a stored profile always keeps its choice.
    std::string locale = _profile->locale;
    const bool first_start = !profile_path.empty() &&
                             _profile->profile_state == PlayerProfile::FileState::MISSING &&
                             _profile->backup_state == PlayerProfile::FileState::MISSING;
    if (!start_locale.empty())
        locale = start_locale;
    else if (first_start)
        locale = GameLocalization::supported_locale(platform::PlatformInfo::system_locale()).value_or(locale);
    _profile->locale = GameLocalization::apply_locale(locale);
    DisplayServer::main().window_set_title(platform::tr("Хвостобой"));

    selected_cat_id = _profile->cat_id;
    selected_dog_id = _profile->dog_id;
    if (!profile_path.empty()) {
        SoundToggle::set_muted(_profile->sound_muted);
        SoundControls::set_volume(AudioServer::MUSIC_BUS, _profile->music_volume);
        SoundControls::set_volume(AudioServer::SFX_BUS, _profile->effects_volume);
    }

    // The first screen opens at once. The command line may ask for any campaign level instead.
    const int levels = static_cast<int>(CampaignCatalog::LEVELS().size());
    if (initial_campaign_level >= 0 && initial_campaign_level < levels) {
        campaign_index = initial_campaign_level;
        _open_round();
    } else {
        _open_campaign_menu();
    }
    if (show_startup_intro)
        _begin_startup_intro(campaign() != nullptr ? static_cast<Node*>(campaign()) : game());
}

platform::Node* GameApp::startup_layer() const {
    return dynamic_cast<Node*>(platform::Object::from_id(_startup_layer));
}

void GameApp::_begin_startup_intro(Node* screen) {
    // Nothing switches and back is ignored until the splash has gone; the screen beneath waits still.
    _transition_pending = true;
    const platform::ObjectId screen_id = screen != nullptr ? screen->instance_id() : 0;
    if (screen != nullptr) screen->set_process_mode(platform::ProcessMode::DISABLED);
    auto* layer = add_child(std::make_unique<StartupLayer>());
    _startup_layer = layer->instance_id();
    auto* splash = layer->add_child(std::make_unique<StartupTransition>("Splash"));
    splash->finished.connect(this, [this, screen_id, layer] {
        if (auto* revealed = dynamic_cast<Node*>(platform::Object::from_id(screen_id)))
            revealed->set_process_mode(platform::ProcessMode::INHERIT);
        _transition_pending = false;
        layer->queue_free();
        _startup_layer = 0;
    });
    if (auto* entrance = dynamic_cast<StartupEntrance*>(screen))
        splash->begin(*entrance);
    else
        splash->begin(*layer);
}

void GameApp::_exit_tree() {
    if (!_started) return;
    _started = false;
    _restore_platform_state();
}

void GameApp::_restore_platform_state() {
    InputMap& input = InputMap::singleton();
    for (const auto& [action, saved] : _previous_inputs) {
        if (!saved.existed) {
            input.erase_action(action);
            continue;
        }
        if (!input.has_action(action)) input.add_action(action);
        input.action_erase_events(action);
        for (const auto& event : saved.events) input.action_add_event(action, *event);
    }
    _previous_inputs.clear();
    if (_window_mode_changed) DisplayServer::main().window_set_mode(_previous_window_mode);
    platform::PlatformInfo& platform_info = platform::PlatformInfo::main();
    platform_info.go_back_requested.disconnect(_back_connection);
    _back_connection = 0;
    platform_info.set_quit_on_go_back(_previous_quit_on_back);
}

// --- Requests ---

void GameApp::start_game(const std::string& cat_id, const std::string& dog_id) {
    if (_transition_pending) return;
    selected_cat_id = CharacterCatalog::find_cat(cat_id).id;
    selected_dog_id = CharacterCatalog::find_dog(dog_id).id;
    save_profile();
    campaign_index = -1;
    _preview_level.reset();
    _defer_open(&GameApp::_open_round);
}

void GameApp::start_editor_game(const LevelDefinition* level) {
    if (_transition_pending || level == nullptr || !level->is_valid()) return;
    _preview_level = *level;
    campaign_index = -1;
    _defer_open(&GameApp::_open_round);
}

void GameApp::start_campaign_level(int index) {
    if (_transition_pending || _profile == nullptr || !CampaignCatalog::is_unlocked(index, *_profile)) return;
    if (index >= static_cast<int>(CampaignCatalog::LEVELS().size())) return;
    campaign_index = index;
    _preview_level.reset();
    _defer_open(&GameApp::_open_round);
}

void GameApp::show_editor() {
    if (_transition_pending) return;
    // Leaving the roster for the editor keeps the heroes picked there.
    if (RosterMenu* roster = menu()) {
        selected_cat_id = roster->selected_cat_id;
        selected_dog_id = roster->selected_dog_id;
    }
    save_profile();
    campaign_index = -1;
    _defer_open(&GameApp::_open_editor);
}

void GameApp::show_menu() { show_campaign(); }

void GameApp::show_campaign() {
    if (_transition_pending) return;
    save_profile();
    _defer_open(&GameApp::_open_campaign_menu);
}

bool GameApp::show_campaign_page(std::string_view page) {
    CampaignMenu* shown = campaign();
    if (_transition_pending || shown == nullptr) return false;
    shown->show_page(page);
    return shown->page() == page;
}

void GameApp::show_sandbox() {
    if (_transition_pending) return;
    _defer_open(&GameApp::_open_roster_menu);
}

void GameApp::change_language(const std::string& locale) {
    if (_transition_pending || _profile == nullptr) return;
    _profile->locale = GameLocalization::apply_locale(locale);
    DisplayServer::main().window_set_title(platform::tr("Хвостобой"));
    save_profile();
    // Rebuilding is how every text of the menu shows in the new language; the rebuilt menu then shows
    // the page that was showing and gives the focus to its language picker.
    CampaignMenu* shown = campaign();
    _language_page = shown != nullptr ? shown->page() : std::string("home");
    _defer_open(&GameApp::_reopen_campaign_menu_in_language);
}

void GameApp::_reopen_campaign_menu_in_language() {
    const std::string page = std::exchange(_language_page, std::string());
    _open_campaign_menu();
    if (CampaignMenu* rebuilt = campaign()) {
        rebuilt->show_page(page);
        if (TouchOptionButton* picker = rebuilt->language_picker()) picker->grab_focus();
    }
}

bool GameApp::_defer_open(void (GameApp::*open)()) {
    if (_transition_pending) return false;
    _transition_pending = true;
    platform::call_deferred(this, [this, open] { (this->*open)(); });
    return true;
}

// --- Opening screens ---

void GameApp::_free_screen(platform::ObjectId& screen) {
    // The screen leaves the tree whole, then goes with everything under it (a round's world audio too).
    if (auto* node = dynamic_cast<Node*>(platform::Object::from_id(screen));
        node != nullptr && node->parent() != nullptr)
        node->parent()->remove_child(node).reset();
    screen = 0;
}

void GameApp::_clear_screen() {
    if (platform::SceneTree* t = tree()) t->set_paused(false);
    _free_screen(_game);
    _world_audio = 0;
    _free_screen(_menu);
    _free_screen(_campaign);
    // The editor stays, with its draft and history: hidden, and still to the frame and to input.
    if (LevelEditor* e = editor()) {
        e->hide();
        e->set_process_mode(platform::ProcessMode::DISABLED);
    }
}

void GameApp::_open_round() {
    _clear_screen();
    std::unique_ptr<GameRound> round = RoundScene::instantiate();
    round->background_music = _music;
    const std::vector<LevelDefinition>& levels = CampaignCatalog::LEVELS();
    if (_preview_level) {
        round->level = *_preview_level;
        round->editor_preview = true;
    } else if (campaign_index >= 0 && campaign_index < static_cast<int>(levels.size())) {
        round->level = levels[static_cast<size_t>(campaign_index)];
        round->campaign_mode = true;
        round->has_next_level = campaign_index + 1 < static_cast<int>(levels.size());
    } else if (sandbox_level) {
        round->level = *sandbox_level;
    }
    round->cat_definition = CharacterCatalog::find_cat(selected_cat_id);
    round->dog_definition = CharacterCatalog::find_dog(selected_dog_id);
    round->replay = std::move(_pending_replay);
    _pending_replay.reset();
    if (!round->replay) {
        _result_rewards.clear();
        _result_save_warning = false;
    }
    if (_profile != nullptr) round->material_patterns = _profile->desktop.material_patterns;

    GameRound* r = round.get();
    r->restart_requested.connect(this, [this] { _restart_round(); });
    r->replay_requested.connect(this, [this](const RoundRecording& recording) { _replay_round(recording); });
    r->replay_finished.connect(this, [this] { _on_replay_finished(); });
    if (r->editor_preview)
        r->menu_requested.connect(this, [this] { show_editor(); });
    else if (r->campaign_mode)
        r->menu_requested.connect(this, [this] { show_campaign(); });
    else
        r->menu_requested.connect(this, [this] { show_sandbox(); });
    r->round_completed.connect(
        this, [this](bool won, int shots, int stars) { _on_round_completed(won, shots, stars); });
    r->next_requested.connect(this, [this] { _next_campaign_level(); });

    add_child(std::move(round));
    _game = r->instance_id();
    _world_audio = r->add_child(std::make_unique<WorldAudio>())->instance_id();
    wire_settings_controls(r);
    apply_desktop_preferences(false);
    _transition_pending = false;
}

void GameApp::_open_campaign_menu() {
    _clear_screen();
    _preview_level.reset();
    campaign_index = -1;
    auto made = std::make_unique<CampaignMenu>();
    // The shell routes the back request itself (see handle_back_request).
    made->handles_native_back = false;
    made->profile = _profile.get();
    CampaignMenu* m = made.get();
    m->level_requested.connect(this, [this](int index) { start_campaign_level(index); });
    m->sandbox_requested.connect(this, [this] { show_sandbox(); });
    m->editor_requested.connect(this, [this] { show_editor(); });
    m->language_requested.connect(this, [this](const std::string& locale) { change_language(locale); });
    add_child(std::move(made));
    _campaign = m->instance_id();
    m->show_page("home");
    wire_settings_controls(m);
    _transition_pending = false;
}

void GameApp::_open_roster_menu() {
    _clear_screen();
    _preview_level.reset();
    campaign_index = -1;
    auto roster = std::make_unique<RosterMenu>();
    roster->set_selection(selected_cat_id, selected_dog_id);
    RosterMenu* r = roster.get();
    r->play_requested.connect(
        this, [this](const std::string& cat, const std::string& dog) { start_game(cat, dog); });
    r->editor_requested.connect(this, [this] { show_editor(); });
    r->campaign_requested.connect(this, [this] { show_campaign(); });
    r->selection_changed.connect(this, [this](const std::string& cat, const std::string& dog) {
        selected_cat_id = cat;
        selected_dog_id = dog;
        save_profile();
    });
    add_child(std::move(roster));
    _menu = r->instance_id();
    wire_settings_controls(r);
    _transition_pending = false;
}

void GameApp::_open_editor() {
    _clear_screen();
    _preview_level.reset();
    LevelEditor* e = editor();
    if (e == nullptr) {
        auto created = std::make_unique<LevelEditor>();
        created->recovery_path = editor_recovery_path;
        created->play_requested.connect(this,
                                        [this](const LevelDefinition& level) { start_editor_game(&level); });
        created->menu_requested.connect(this, [this] { show_menu(); });
        e = add_child(std::move(created));
        _editor = e->instance_id();
    }
    e->set_process_mode(platform::ProcessMode::INHERIT);
    e->show();
    if (_profile != nullptr && e->canvas() != nullptr)
        e->canvas()->set_material_patterns(_profile->desktop.material_patterns);
    _transition_pending = false;
}

void GameApp::_restart_round() {
    // The same mode, level source and heroes: campaign_index and the preview level stay as they are.
    if (_transition_pending) return;
    _defer_open(&GameApp::_open_round);
}

void GameApp::_replay_round(const RoundRecording& recording) {
    // The same mode, level source and heroes as a restart; the replay itself records nothing.
    if (_transition_pending) return;
    _pending_replay = recording;
    _defer_open(&GameApp::_open_round);
}

void GameApp::_on_replay_finished() {
    GameRound* round = game();
    GameHUD* round_hud = hud();
    if (round == nullptr || round_hud == nullptr || round->state() != RoundState::WON) return;
    if (_result_save_warning) round_hud->set_save_warning();
    if (!_result_rewards.empty()) round_hud->show_rewards(_result_rewards);
}

void GameApp::_show_save_warning() {
    _result_save_warning = true;
    if (GameHUD* round_hud = hud()) round_hud->set_save_warning();
}

void GameApp::_next_campaign_level() {
    GameRound* round = game();
    if (campaign_index < 0 || round == nullptr || round->state() != RoundState::WON) return;
    start_campaign_level(campaign_index + 1);
}

// --- Results ---

void GameApp::_on_round_completed(bool won, int shots_used, int stars) {
    if (!won || _profile == nullptr) return;
    if (WorldAudio* audio = world_audio()) audio->play_victory();
    const std::vector<std::string> rewards_before = _profile->rewards;
    GameRound* round = game();
    GameHUD* round_hud = hud();
    // A won test round marks the editor's draft as won by its author, and grants the editor-win reward
    // while the draft still plays exactly as the tested copy.
    LevelEditor* e = editor();
    if (round != nullptr && round->editor_preview && e != nullptr && _preview_level) {
        e->record_preview_win(&*_preview_level, shots_used, round->cat_definition.id,
                              round->dog_definition.id);
        if (e->draft().gameplay_fingerprint() == _preview_level->gameplay_fingerprint() &&
            _profile->record_editor_win() != platform::ErrorCode::SUCCESS)
            _show_save_warning();
    }
    if (round != nullptr && round->campaign_mode && campaign_index >= 0 &&
        campaign_index < static_cast<int>(CampaignCatalog::IDS.size())) {
        _profile->sound_muted = SoundToggle::is_muted();
        const platform::ErrorCode result = _profile->record_win(
            CampaignCatalog::IDS[static_cast<size_t>(campaign_index)], shots_used, stars);
        if (result != platform::ErrorCode::SUCCESS) _show_save_warning();
    }
    std::vector<std::string> earned;
    for (const std::string& id : _profile->rewards)
        if (std::find(rewards_before.begin(), rewards_before.end(), id) == rewards_before.end())
            earned.push_back(id);
    _result_rewards = earned;
    if (!earned.empty() && round_hud != nullptr) round_hud->show_rewards(earned);
}

// --- Back request ---

void GameApp::handle_back_request() {
    if (_transition_pending) return;
    // With a dialog over another, back closes the one on top, the one the player sees and answers.
    if (platform::Control* popup = top_open_popup(this)) {
        if (auto* dialog = dynamic_cast<platform::AcceptDialog*>(popup))
            dialog->close();
        else if (auto* menu = dynamic_cast<platform::PopupMenu*>(popup))
            menu->close();
        return;
    }
    if (GameRound* round = game()) {
        const RoundState state = round->state();
        if (round->is_replaying())
            round->skip_replay();
        else if (state == RoundState::READY || state == RoundState::FLYING)
            round->toggle_pause();
        else
            round->return_to_menu();
        return;
    }
    // The campaign menu goes back to its home page, and quits from there when the platform's
    // quit-on-back setting was on at start; the roster menu and the editor go back to the campaign menu.
    if (CampaignMenu* shown = campaign()) {
        if (shown->page() != "home")
            shown->show_page("home");
        else if (_previous_quit_on_back && platform::PlatformInfo::main().go_back_may_quit() &&
                 tree() != nullptr)
            tree()->request_quit();
        return;
    }
    show_menu();
}

// --- Settings ---

void GameApp::save_profile() {
    if (_profile == nullptr) return;
    _profile->cat_id = selected_cat_id;
    _profile->dog_id = selected_dog_id;
    _profile->sound_muted = SoundToggle::is_muted();
    _profile->music_volume = SoundControls::volume_for(AudioServer::MUSIC_BUS);
    _profile->effects_volume = SoundControls::volume_for(AudioServer::SFX_BUS);
    if (_profile->save_data() != platform::ErrorCode::SUCCESS)
        std::fprintf(stderr, SAVE_WARNING,
                     std::string(platform::error_description(_profile->last_error)).c_str());
}

bool GameApp::_can_change_window_mode() const { return window_modes_available && window_modes_available(); }

void GameApp::apply_desktop_preferences(bool with_window) {
    if (_profile == nullptr) return;
    const DesktopPreferences& preferences = _profile->desktop;
    preferences.apply_input();
    if (with_window && preferences.fullscreen != _applied_fullscreen && _can_change_window_mode()) {
        _applied_fullscreen = preferences.fullscreen;
        DisplayServer& display = DisplayServer::main();
        const bool started_fullscreen = _previous_window_mode == WindowMode::FULLSCREEN ||
                                        _previous_window_mode == WindowMode::EXCLUSIVE_FULLSCREEN;
        const WindowMode windowed = started_fullscreen ? WindowMode::WINDOWED : _previous_window_mode;
        const WindowMode target = preferences.fullscreen ? WindowMode::FULLSCREEN : windowed;
        if (display.window_mode() != target) {
            display.window_set_mode(target);
            _window_mode_changed = true;
        }
    }
    if (LevelEditor* e = editor(); e != nullptr && e->canvas() != nullptr)
        e->canvas()->set_material_patterns(preferences.material_patterns);
    if (GameRound* round = game()) {
        if (GameCamera* camera = round->camera()) {
            camera->max_impact_pixels = preferences.screen_shake ? SHAKE_PIXELS : 0.0f;
            if (!preferences.screen_shake) camera->clear_impact();
        }
        _apply_particles(*round, preferences.reduced_particles);
        round->set_material_patterns(preferences.material_patterns);
        if (GameHUD* round_hud = hud()) round_hud->refresh_desktop_help();
    }
}

void GameApp::_apply_particles(GameRound& round, bool reduced) {
    // The round's impact feedback owns the impact bursts: new bursts take their fragment count from it, and
    // the bursts still running under it change theirs now.
    auto* feedback = dynamic_cast<ImpactFeedback*>(round.find_child("ImpactFeedback"));
    if (feedback == nullptr) return;
    feedback->reduced_particles = reduced;
    for (Node* child : feedback->children())
        if (auto* burst = dynamic_cast<ImpactBurst*>(child))
            burst->fragment_count = reduced ? REDUCED_FRAGMENTS : FULL_FRAGMENTS;
}

void GameApp::on_desktop_settings_changed() {
    apply_desktop_preferences(true);
    save_profile();
    if (_profile == nullptr || _profile->last_error == platform::ErrorCode::SUCCESS) return;
    walk_descendants(this, [](Node* node) {
        if (auto* options = dynamic_cast<DesktopOptions*>(node);
            options != nullptr && options->is_dialog_open())
            options->show_status(DesktopOptions::SAVE_FAILED);
        return false;
    });
}

void GameApp::wire_settings_controls(Node* screen) {
    if (screen == nullptr || _profile == nullptr) return;
    // The mute state and the bus volumes live in the mixer, where save_profile reads them; a toggle inside
    // a sound row is covered by the row's own settings_changed.
    walk_descendants(screen, [this](Node* node) {
        if (auto* controls = dynamic_cast<SoundControls*>(node)) {
            controls->settings_changed.connect(this, [this] { save_profile(); });
        } else if (auto* options = dynamic_cast<DesktopOptions*>(node)) {
            options->set_preferences(_profile->desktop);
            options->settings_changed.connect(this, [this] { on_desktop_settings_changed(); });
        } else if (auto* toggle = dynamic_cast<SoundToggle*>(node);
                   toggle != nullptr && dynamic_cast<SoundControls*>(toggle->parent()) == nullptr) {
            toggle->pressed.connect(this, [this] { save_profile(); });
        }
        return false;
    });
}

}  // namespace khv::game
