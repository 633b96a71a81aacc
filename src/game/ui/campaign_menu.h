#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/startup_entrance.h"
#include "platform/core/signal.h"
#include "platform/math/rect2.h"
#include "platform/ui/control.h"

namespace khv::platform {
class Button;
class GridContainer;
class InputEvent;
class Label;
class MarginContainer;
class PanelContainer;
class Tween;
}  // namespace khv::platform

namespace khv::game {

class CampaignMenuButton;
class MenuBackdrop;
class PlayerProfile;
class RewardCollection;
class SoundControls;
class TouchOptionButton;

// The game's main screen, with four pages switched in place: "home" (title and main menu card),
// "campaign" (the chapters and their level cards), "rating" (personal records) and "rewards" (the
// reward collection). A header stands above every page; the backdrop lies behind them all.
//
// Every control is built in code, once, when the menu enters the tree, from `profile` and the campaign
// catalog; the menu is thrown away and built anew whenever the game returns to it (after a round, after
// a change of language), so nothing refreshes its texts in place. Building also grants the rewards the
// profile's results have earned (RewardCatalog::synchronize); saving is the owner's.
//
// The owner sets `profile` and `handles_native_back` before adding the menu, listens to the four
// signals, and may open any page with show_page. Main thread only.
class CampaignMenu : public platform::Control, public StartupEntrance {
public:
    static constexpr platform::Color INK{0x28 / 255.0f, 0x54 / 255.0f, 0x48 / 255.0f};
    static constexpr platform::Color CREAM{0xff / 255.0f, 0xf9 / 255.0f, 0xe9 / 255.0f};
    static constexpr platform::Color TEAL{0x34 / 255.0f, 0x7b / 255.0f, 0x62 / 255.0f};
    static constexpr platform::Color GOLD{0xf7 / 255.0f, 0xbc / 255.0f, 0x55 / 255.0f};
    static constexpr platform::Color MUTED{0x75 / 255.0f, 0x84 / 255.0f, 0x6a / 255.0f};

    static constexpr std::array<std::string_view, 4> PAGES = {"home", "campaign", "rating", "rewards"};
    // Width at least this many times the height counts as wide.
    static constexpr float WIDE_ASPECT = 1.6f;
    // Safe margins before the display's insets: left, top, right, bottom (units).
    static constexpr float MARGIN_LEFT = 38.0f;
    static constexpr float MARGIN_TOP = 20.0f;
    static constexpr float MARGIN_RIGHT = 38.0f;
    static constexpr float MARGIN_BOTTOM = 22.0f;
    static constexpr float LEVEL_CARD_MIN_WIDTH = 280.0f;
    static constexpr float CHAPTER_HEADING_MIN_WIDTH = 270.0f;
    static constexpr double PAGE_FADE_SECONDS = 0.32;
    // How far the title block and the menu card start below their place in the start-up entrance.
    static constexpr float ENTRANCE_DROP = 22.0f;

    explicit CampaignMenu(std::string name = "CampaignMenu");
    ~CampaignMenu() override;

    // --- Set before the menu enters the tree. ---
    // Not owned; must outlive the menu. Without one the menu makes a profile of its own with an empty
    // path (defaults, never saved).
    PlayerProfile* profile = nullptr;
    // The menu answers the platform's back request itself (and turns the platform's quit-on-back off
    // while it is in the tree). The shell sets it false and routes the request itself.
    bool handles_native_back = true;

    // --- Operations ---
    // Shows one of PAGES (any other id is ignored): only that page, the back button on all but "home",
    // the backdrop's heroes only on "home", the header's title; fades the page in over
    // PAGE_FADE_SECONDS and gives the focus to the continue button on "home", else to the back button.
    void show_page(std::string_view page);
    // StartupEntrance: stops a page fade, shows the home page opaque and sets the entrance to 0.
    void prepare_startup_entrance() override;
    // Clamped to 0..1. The header and pages take opacity smoothstep(0.2, 1, progress) and the home
    // layout follows the entrance offset; the backdrop stays as it is.
    void set_startup_progress(double progress) override;

    // --- Layout rules, for tests and previews ---
    static bool is_wide(platform::Vec2 size) { return size.x >= WIDE_ASPECT * size.y; }
    // The safe margins (left, top, right, bottom as a Rect2's four numbers) for a view of `view` units on
    // a screen of `screen` pixels whose safe area is `safe_area`; the insets count only on mobile devices.
    static platform::Rect2 safe_margins(platform::Vec2 view, platform::Vec2 screen, platform::Rect2 safe_area,
                                        bool mobile);
    // The home card's width for a page `page_width` units wide.
    static float home_card_width(float page_width);
    // The wordmark's font size for a title block `title_width` units wide.
    static int wordmark_font_size(float title_width);
    // Uses this screen, safe area and device kind instead of the display's (phone previews, tests).
    void set_device_screen(platform::Vec2 screen, platform::Rect2 safe_area, bool mobile);
    platform::Rect2 current_margins() const;

    // --- State ---
    const std::string& page() const { return _page; }
    int continue_index() const { return _continue_index; }
    // No campaign level is both unlocked and without stars.
    bool is_completed() const { return _completed; }
    double startup_progress() const { return _startup_progress; }
    // The continue buttons' text for the profile as built (source text): "Играть  ›" etc.
    std::string_view continue_text() const;
    PlayerProfile& current_profile() const;

    // --- Controls (built on entering the tree) ---
    TouchOptionButton* language_picker() const { return _language_picker; }
    SoundControls* sound_controls() const { return _sound; }
    platform::Label* page_title() const { return _page_title; }
    platform::Label* star_total() const { return _star_total; }
    platform::Button* back_button() const { return _back_button; }
    platform::Control* page_control(std::string_view page) const;
    platform::Control* content() const { return _content; }
    MenuBackdrop* backdrop() const { return _backdrop; }
    // Home page.
    platform::Control* title_block() const { return _title_block; }
    platform::Label* wordmark() const { return _wordmark; }
    platform::Control* home_card() const { return _home_card; }
    platform::Label* next_level_line() const { return _next_level_line; }
    platform::Label* bottom_line() const { return _bottom_line; }
    CampaignMenuButton* continue_button() const { return _continue_button; }
    CampaignMenuButton* campaign_button() const { return _campaign_button; }
    CampaignMenuButton* rating_button() const { return _rating_button; }
    CampaignMenuButton* rewards_button() const { return _rewards_button; }
    CampaignMenuButton* editor_button() const { return _editor_button; }
    CampaignMenuButton* sandbox_button() const { return _sandbox_button; }
    // Campaign page.
    CampaignMenuButton* play_button() const { return _play_button; }
    const std::vector<CampaignMenuButton*>& level_buttons() const { return _level_buttons; }
    const std::vector<platform::PanelContainer*>& chapter_panels() const { return _chapter_panels; }
    const std::vector<platform::PanelContainer*>& level_cards() const { return _level_cards; }
    // The top line and stars line of each level card, in level order.
    const std::vector<platform::Label*>& level_top_lines() const { return _level_top_lines; }
    const std::vector<platform::Label*>& level_star_lines() const { return _level_star_lines; }
    platform::GridContainer* chapter_grid() const { return _chapter_grid; }
    // Rating page.
    platform::Label* rating_summary() const { return _rating_summary; }
    const std::vector<platform::Label*>& rating_rows() const { return _rating_rows; }
    const std::vector<CampaignMenuButton*>& rating_buttons() const { return _rating_buttons; }
    // Rewards page.
    RewardCollection* reward_collection() const { return _reward_collection; }
    // Whether any of the menu's dialogs or lists (sound settings, desktop options, languages) is open.
    bool is_window_open() const;

    // --- Signals ---
    platform::Signal<int> level_requested;
    platform::Signal<> sandbox_requested;
    platform::Signal<> editor_requested;
    platform::Signal<const std::string&> language_requested;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _resized() override;
    // Sees every pointer event before the controls: the backdrop's heroes may take it.
    void _input(platform::InputEvent& event) override;
    // Escape on any page but "home" goes home.
    void _unhandled_input(platform::InputEvent& event) override;

private:
    struct ChapterParts {
        platform::PanelContainer* panel = nullptr;
        platform::GridContainer* body = nullptr;  // heading and cards: above (1 column) or beside (2)
        platform::Control* heading = nullptr;
        platform::GridContainer* cards = nullptr;  // 1 column wide, 2 otherwise
    };

    void build();
    void find_continue_level();
    void build_header(platform::Control* column);
    void build_home(platform::Control* pages);
    void build_campaign(platform::Control* pages);
    platform::PanelContainer* build_level_card(platform::Control* parent, int index, int chapter);
    void build_rating(platform::Control* pages);
    void build_rewards(platform::Control* pages);
    void collect_windows();
    void layout_home();
    void apply_wide(bool wide);
    void update_margins();
    void stop_page_fade();
    void set_backdrop_showcase(bool visible);
    bool backdrop_pointer_event(platform::InputEvent& event, bool blocked);
    void reset_backdrop();
    void handle_native_back();
    std::string page_title_text(std::string_view page) const;

    std::unique_ptr<PlayerProfile> _own_profile;
    std::string _page = "home";
    int _continue_index = 0;
    bool _completed = false;
    double _startup_progress = 1.0;
    bool _built = false;
    std::optional<bool> _wide;
    struct DeviceScreen {
        platform::Vec2 screen;
        platform::Rect2 safe_area;
        bool mobile = false;
    };
    std::optional<DeviceScreen> _device;
    bool _previous_quit_on_back = true;
    platform::ConnectionId _back_connection = 0;
    platform::ObjectId _page_fade = 0;
    std::vector<platform::WeakRef<platform::Control>> _windows;

    MenuBackdrop* _backdrop = nullptr;
    platform::Control* _content = nullptr;
    platform::MarginContainer* _margins = nullptr;
    TouchOptionButton* _language_picker = nullptr;
    SoundControls* _sound = nullptr;
    platform::Label* _page_title = nullptr;
    platform::Label* _star_total = nullptr;
    platform::Button* _back_button = nullptr;
    std::array<platform::Control*, 4> _pages{};

    platform::Control* _title_block = nullptr;
    platform::Label* _wordmark = nullptr;
    platform::Label* _wordmark_shadow = nullptr;
    platform::Control* _home_card = nullptr;
    platform::Label* _next_level_line = nullptr;
    platform::Label* _bottom_line = nullptr;
    CampaignMenuButton* _continue_button = nullptr;
    CampaignMenuButton* _campaign_button = nullptr;
    CampaignMenuButton* _rating_button = nullptr;
    CampaignMenuButton* _rewards_button = nullptr;
    CampaignMenuButton* _editor_button = nullptr;
    CampaignMenuButton* _sandbox_button = nullptr;

    CampaignMenuButton* _play_button = nullptr;
    platform::GridContainer* _chapter_grid = nullptr;
    std::vector<ChapterParts> _chapters;
    std::vector<platform::PanelContainer*> _chapter_panels;
    std::vector<platform::PanelContainer*> _level_cards;
    std::vector<platform::Label*> _level_top_lines;
    std::vector<platform::Label*> _level_star_lines;
    std::vector<CampaignMenuButton*> _level_buttons;

    platform::Label* _rating_summary = nullptr;
    std::vector<platform::Label*> _rating_rows;
    std::vector<CampaignMenuButton*> _rating_buttons;

    RewardCollection* _reward_collection = nullptr;
};

}  // namespace khv::game
