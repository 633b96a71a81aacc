#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/data/character_definition.h"
#include "game/ui/ability_state.h"
#include "game/ui/round_hud.h"
#include "platform/core/signal.h"
#include "platform/input/joypad.h"
#include "platform/input/key.h"
#include "platform/math/rect2.h"
#include "platform/render/canvas_layer.h"
#include "platform/text/translation_server.h"

namespace khv::platform {
class Button;
class Control;
class HBoxContainer;
class Label;
class MarginContainer;
class PanelContainer;
class VBoxContainer;
}  // namespace khv::platform

namespace khv::game {

class CharacterPortrait;
class ResultCelebration;
class ResultStars;

// The overlay of one round: a screen-fixed layer above the world with the header (level line, counts,
// "whole yard", help and pause), the help card, the footer (current cat card and hint line) and the
// dim overlay that serves as the pause panel and the result panel. Builds its controls when it enters
// the tree, keeps working while the game is paused, and lets pointer input outside its buttons through
// to the round. Fed by the round through the operations below; every round gets a fresh HUD.
class GameHUD : public platform::CanvasLayer, public RoundHud {
public:
    static constexpr platform::Color INK = platform::Color{0x25 / 255.0f, 0x4b / 255.0f, 0x4b / 255.0f};
    static constexpr platform::Color CREAM = platform::Color{0xff / 255.0f, 0xf7 / 255.0f, 0xdf / 255.0f};
    static constexpr platform::Color TEAL = platform::Color{0x38 / 255.0f, 0x7c / 255.0f, 0x73 / 255.0f};
    // Content margins in view units: left, top, right, bottom.
    static constexpr float MARGIN_X = 28.0f;
    static constexpr float MARGIN_Y = 22.0f;
    // The footer's height in view units: with the bottom margin it fits the ground band below the yard
    // (100 units at the camera's home), leaving room for the slingshot's foot.
    static constexpr float FOOTER_HEIGHT = 64.0f;
    static constexpr int NOW_FONT_SIZE = 17;     // the footer's "Сейчас: %s" line
    static constexpr int STATUS_FONT_SIZE = 14;  // the footer's ability status line
    // Width of the current-cat card's name and status column, view units.
    static constexpr float CARD_TEXT_WIDTH = 200.0f;
    // The reward notice names this many new rewards and counts the rest as "+N".
    static constexpr std::size_t MAX_NAMED_REWARDS = 3;
    // The ability lesson's step as the round words it, and its touch wording.
    static constexpr std::string_view ABILITY_STEP =
        platform::tr_noop("Шаг 2/2. Нажми кнопку способности или E в полёте, до удара.");
    static constexpr std::string_view ABILITY_STEP_TOUCH =
        platform::tr_noop("Шаг 2/2. Нажми кнопку способности в полёте, до удара.");
    // The hints' wording for a game pad: the default hint and the aim lesson's steps (filled with the
    // launch button's name), and the camera hint (with the camera reset's button).
    static constexpr std::string_view PAD_DRAG_HINT =
        platform::tr_noop("Левый стик — натянуть рогатку, %s — запустить");
    static constexpr std::string_view PAD_AIM_GRAB =
        platform::tr_noop("Шаг 1/2. Отведи левый стик, чтобы натянуть рогатку.");
    static constexpr std::string_view PAD_AIM_PULL =
        platform::tr_noop("Шаг 2/2. Наведи точки стиком на собаку и нажми %s.");
    static constexpr std::string_view PAD_CAMERA_HINT = platform::tr_noop("%s: показать весь двор.");

    explicit GameHUD(std::string name = "HUD");
    ~GameHUD() override;

    // --- Operations (main thread; any time after construction, the controls exist from then on) ---
    void set_loadout(const CharacterDefinition& cat, const CharacterDefinition& dog,
                     bool mixed_dogs = false) override;
    void set_ability_state(AbilityState state) override;
    void set_editor_preview(bool preview) override;
    void set_campaign(bool campaign, bool has_next, int par_shots) override;
    // Names are hero display names (source texts); shown joined by arrows.
    void set_queue(const std::vector<std::string>& names, bool flying) override;
    void set_tutorial_hint(const std::string& message) override;
    // `level_title` is shown as given (already translated by the caller, or an editor title).
    void update_status(const std::string& level_title, int cats, int dogs, bool flying) override;
    void show_pause(bool shown) override;
    void set_result_cast(const std::vector<std::string>& kinds) override;
    void show_result(bool won, int shots_used = 0, int stars = 0) override;
    void set_replay_available(bool available) override;
    void set_replay(bool replaying) override;
    // Words the hints for touch (true) or for the mouse and keys (false); either way not for a pad.
    void set_touch_ui(bool touch);
    // Words the hints for a game pad (true: its buttons are named) or for the mouse and keys (false).
    void set_pad_ui(bool pad);
    void refresh_desktop_help();
    void set_save_warning();
    void show_rewards(const std::vector<std::string>& reward_ids);

    // The content margins for a view of `view` units on a screen of `screen` pixels whose safe area is
    // `safe_area` (screen pixels); the safe area counts only on mobile devices. Whole units.
    static platform::Rect2 safe_margins(platform::Vec2 view, platform::Vec2 screen, platform::Rect2 safe_area,
                                        bool mobile);
    // The margins this HUD uses for a view of `view` units (from the display, or the device set below).
    platform::Rect2 margins_for(platform::Vec2 view) const;
    // Uses this screen (pixels), safe area (screen pixels) and device kind instead of the display's:
    // for previews of phone screens and for tests. Recomputes the margins at once.
    void set_device_screen(platform::Vec2 screen, platform::Rect2 safe_area, bool mobile);
    // View y of the footer's top edge for a view of `view` units: the yard is free above it.
    float footer_top(platform::Vec2 view) const override;
    float header_bottom() const override;
    // The display name of the key first bound to "ability", if that binding is a key.
    static std::optional<platform::Key> ability_key();
    static std::string ability_key_name();
    // The first pad button bound to `action`, if any.
    static std::optional<platform::JoyButton> pad_button(std::string_view action);

    // --- State ---
    AbilityState ability_state() const { return _ability_state; }
    const std::optional<CharacterDefinition>& cat_definition() const { return _cat; }
    bool is_touch_ui() const { return _touch_ui; }
    bool is_pad_ui() const { return _pad_ui; }
    bool is_result_shown() const { return _result_shown; }
    bool is_replay_available() const { return _replay_available; }
    bool is_replaying() const { return _replaying; }
    bool is_editor_preview() const { return _editor_preview; }
    bool is_campaign() const { return _campaign; }
    int par_shots() const { return _par_shots; }
    const std::string& tutorial_hint() const { return _tutorial_hint; }
    const std::vector<std::string>& result_cast() const { return _result_cast; }

    // --- Controls, for the round's scene and for tests ---
    platform::Control* header_card() const { return _header; }
    platform::Control* footer() const { return _footer; }
    platform::Label* level_label() const { return _level; }
    platform::Label* counts_label() const { return _counts; }
    platform::Button* camera_button() const { return _camera_button; }
    platform::Button* help_button() const { return _help_button; }
    platform::Button* pause_button() const { return _pause_button; }
    platform::Control* help_card() const { return _help_card; }
    platform::Label* help_name_label() const { return _help_name; }
    platform::Label* help_description_label() const { return _help_description; }
    platform::Label* help_ability_label() const { return _help_ability; }
    platform::Label* camera_hint_label() const { return _camera_hint; }
    platform::Control* cat_card() const { return _cat_card; }
    platform::Label* now_label() const { return _now; }
    platform::Label* status_label() const { return _status; }
    platform::Button* ability_button() const { return _ability_button; }
    platform::Label* hint_label() const { return _hint; }
    platform::Control* overlay() const { return _overlay; }
    platform::Label* title_label() const { return _title; }
    ResultCelebration* celebration() const { return _celebration; }
    ResultStars* stars() const { return _stars; }
    platform::Label* detail_label() const { return _detail; }
    platform::Label* reward_label() const { return _reward; }
    platform::Control* pause_details() const { return _pause_details; }
    platform::Label* queue_label() const { return _queue; }
    platform::Label* score_label() const { return _score; }
    platform::Button* next_button() const { return _next_button; }
    platform::Button* continue_button() const { return _continue_button; }
    // The row that holds the sound controls (mute, sound settings, desktop options).
    platform::HBoxContainer* sound_row() const { return _sound_row; }
    platform::Button* restart_button() const { return _restart_button; }
    platform::Button* menu_button() const { return _menu_button; }
    // "Повтор броска" on the pause and result panels, and a replay's slow-motion switch in the header.
    platform::Button* replay_button() const { return _replay_button; }
    platform::Button* slow_motion_button() const { return _slow_motion_button; }
    CharacterPortrait* help_portrait() const { return _help_portrait; }
    CharacterPortrait* cat_portrait() const { return _cat_portrait; }
    platform::MarginContainer* margins() const { return _margins; }

    // The signals (restart_requested, pause_requested, menu_requested, ability_requested,
    // next_requested, camera_reset_requested) are RoundHud's.

protected:
    void _enter_tree() override;
    // Steps the footer's name and status lines down in size until both fit the footer's height.
    void fit_cat_texts();
    // Lets go of a focus that lies behind the overlay, so no key reaches a control under it.
    void keep_focus_in_overlay();
    void _exit_tree() override;
    // Looks at every event first: the last kind of input (touch, mouse and keys, pad) decides the hint
    // wording.
    void _input(platform::InputEvent& event) override;
    // Keys and pad buttons that no control consumed: restart, pause, ability, camera reset.
    void _unhandled_input(platform::InputEvent& event) override;

private:
    void build();
    void rebuild_hints();
    void apply_hint();
    void close_help();
    void update_margins();
    std::string score_text() const;

    struct DeviceScreen {
        platform::Vec2 screen;
        platform::Rect2 safe_area;
        bool mobile = false;
    };
    std::optional<DeviceScreen> _device;
    AbilityState _ability_state = AbilityState::BEFORE_LAUNCH;
    std::optional<CharacterDefinition> _cat;
    std::optional<CharacterDefinition> _dog;
    bool _mixed_dogs = false;
    bool _editor_preview = false;
    bool _campaign = false;
    bool _has_next = false;
    int _par_shots = 0;
    std::string _default_hint;  // source text or empty
    std::string _tutorial_hint;
    bool _touch_ui = false;
    bool _pad_ui = false;  // never together with _touch_ui
    bool _flying = false;
    bool _result_shown = false;
    bool _replay_available = false;
    bool _replaying = false;
    std::vector<std::string> _result_cast;

    platform::Control* _root = nullptr;
    platform::MarginContainer* _margins = nullptr;
    platform::Control* _header = nullptr;
    platform::Control* _footer = nullptr;
    platform::Label* _level = nullptr;
    platform::Label* _counts = nullptr;
    platform::Button* _camera_button = nullptr;
    platform::Button* _help_button = nullptr;
    platform::Button* _pause_button = nullptr;
    platform::Control* _help_card = nullptr;
    CharacterPortrait* _help_portrait = nullptr;
    platform::Label* _help_name = nullptr;
    platform::Label* _help_description = nullptr;
    platform::Label* _help_ability = nullptr;
    platform::Label* _camera_hint = nullptr;
    platform::Control* _cat_card = nullptr;
    CharacterPortrait* _cat_portrait = nullptr;
    platform::Label* _now = nullptr;
    platform::Label* _status = nullptr;
    platform::Button* _ability_button = nullptr;
    platform::Label* _hint = nullptr;
    platform::Control* _overlay = nullptr;
    platform::Label* _title = nullptr;
    ResultCelebration* _celebration = nullptr;
    ResultStars* _stars = nullptr;
    platform::Label* _detail = nullptr;
    platform::Label* _reward = nullptr;
    platform::Control* _pause_details = nullptr;
    platform::Label* _queue = nullptr;
    platform::Label* _score = nullptr;
    platform::Button* _next_button = nullptr;
    platform::Button* _continue_button = nullptr;
    platform::HBoxContainer* _sound_row = nullptr;
    platform::Button* _restart_button = nullptr;
    platform::Button* _menu_button = nullptr;
    platform::Button* _replay_button = nullptr;
    platform::Button* _slow_motion_button = nullptr;
};

}  // namespace khv::game
