#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/signal.h"
#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/ui/control.h"

namespace khv::platform {
class Button;
class Label;
class HBoxContainer;
class MarginContainer;
class PanelContainer;
class ScrollContainer;
}  // namespace khv::platform

namespace khv::game {

class CharacterPortrait;
class HeroCard;
class SoundToggle;

// The sandbox screen (the free fight): one cat and one dog picked from the rosters, three hero cards a
// page, one species at a time, paging by buttons and by Page Up / Page Down, and a footer that starts the
// fight, opens the editor or goes back to the campaign menu.
//
// Its controls are built in code when it first enters the tree; set_selection may come before. It keeps
// working while the game is paused. Main thread only.
class RosterMenu : public platform::Control {
public:
    static constexpr platform::Color INK{0x25 / 255.0f, 0x4b / 255.0f, 0x4b / 255.0f};
    static constexpr platform::Color CREAM{0xff / 255.0f, 0xf7 / 255.0f, 0xdf / 255.0f};
    static constexpr platform::Color PAPER{0xff / 255.0f, 0xfd / 255.0f, 0xf5 / 255.0f};
    static constexpr platform::Color TEAL{0x38 / 255.0f, 0x7c / 255.0f, 0x73 / 255.0f};
    static constexpr platform::Color ORANGE{0xef / 255.0f, 0xa0 / 255.0f, 0x5a / 255.0f};
    static constexpr platform::Color MUTED{0x73 / 255.0f, 0x84 / 255.0f, 0x7a / 255.0f};
    static constexpr int CARDS_PER_PAGE = 3;
    // The content never grows beyond this many units and stays centred.
    static constexpr float CONTENT_WIDTH = 1168.0f;
    static constexpr float CONTENT_HEIGHT = 680.0f;
    static constexpr float CARD_MIN_WIDTH = 240.0f;
    // The header's wordmark and heading stand within the sound toggle's height; the footer's two lines
    // within its buttons' height (units).
    static constexpr float HEADER_TEXT_ROOM = 56.0f;
    static constexpr float FOOTER_TEXT_ROOM = 60.0f;
    static constexpr int SUMMARY_FONT_SIZE = 20;
    static constexpr int SUMMARY_NOTE_FONT_SIZE = 14;
    static constexpr float PORTRAIT_HEIGHT = 150.0f;
    static constexpr float PORTRAIT_MIN_HEIGHT = 100.0f;
    static constexpr float CARD_MIN_HEIGHT = 350.0f;

    explicit RosterMenu(std::string name = "RosterMenu");
    ~RosterMenu() override;

    std::string selected_cat_id = "classic";
    std::string selected_dog_id = "scout";
    int current_page = 0;
    int page_count = 1;
    // The cards of the current page, in roster order.
    std::vector<HeroCard*> card_buttons;
    // "cat" and "dog" to their tabs.
    std::map<std::string, platform::Button*, std::less<>> species_buttons;
    platform::Button* play_button = nullptr;
    platform::Button* editor_button = nullptr;
    platform::Button* campaign_button = nullptr;
    platform::Button* previous_page_button = nullptr;
    platform::Button* next_page_button = nullptr;
    platform::Label* page_label = nullptr;

    // "cat" or "dog".
    const std::string& species_shown() const { return _species; }
    bool is_built() const { return _built; }

    // Takes each id only if its roster has it; with the cards built, shows the page of the shown species'
    // selected hero. Emits nothing.
    void set_selection(std::string_view cat_id, std::string_view dog_id);
    // "cat" or "dog" (anything else is ignored): shows that roster on the page of its selected hero.
    void show_species(std::string_view species);
    // Rebuilds the card row for page `index` (clamped); nothing before the cards are built.
    void show_page(int index);
    // Chooses a hero of the shown roster (unknown ids are ignored), shows its page and emits
    // selection_changed with both selected ids, also when it was already chosen.
    void select_character(std::string_view id);

    // The page that holds the shown species' selected hero (0 when the id is not in the roster).
    int selected_page() const;
    // Per card of the page, in card order: its status line and the pill around it.
    const std::vector<platform::Label*>& card_status_labels() const { return _status_labels; }
    const std::vector<platform::PanelContainer*>& card_status_pills() const { return _status_pills; }
    // The slots of the card row (cards and empty spacers), always three.
    std::vector<platform::Control*> card_slots() const;
    platform::Label* summary_label() const { return _summary; }
    platform::Label* section_label() const { return _section; }
    SoundToggle* sound_toggle() const { return _sound_toggle; }

    // The margins on each side for a menu of `menu` units: max(24, (w - 1168) / 2) across and
    // max(20, (h - 680) / 2) up and down; on a mobile device with a known screen (px) and a safe area
    // (screen px), at least each inset scaled to the menu plus 20. Whole units. Rect2 as left, top,
    // right, bottom.
    static platform::Rect2 margins_for(platform::Vec2 menu, platform::Vec2 screen, platform::Rect2 safe_area,
                                       bool mobile);
    platform::Rect2 margins() const;
    // Uses this screen (px), safe area and device kind instead of the display's (tests, screenshots).
    void set_device_screen(platform::Vec2 screen, platform::Rect2 safe_area, bool mobile);

    platform::Signal<std::string, std::string> play_requested;
    platform::Signal<> editor_requested;
    platform::Signal<> campaign_requested;
    platform::Signal<std::string, std::string> selection_changed;

protected:
    void _enter_tree() override;
    void _draw(platform::Canvas& canvas) override;
    void _resized() override;
    void _unhandled_input(platform::InputEvent& event) override;

private:
    struct DeviceScreen {
        platform::Vec2 screen;
        platform::Rect2 safe_area;
        bool mobile = false;
    };

    void _build();
    void _build_header(platform::Control* column);
    void _build_tabs(platform::Control* column);
    void _build_footer(platform::Control* column);
    HeroCard* _make_card(const std::string& id);
    void _refresh_looks();
    void _update_margins();
    void _fit_portraits();
    const std::string& _selected_of_shown() const;

    bool _built = false;
    std::string _species = "cat";
    platform::MarginContainer* _margins = nullptr;
    platform::ScrollContainer* _scroll = nullptr;
    platform::HBoxContainer* _card_row = nullptr;
    platform::Label* _section = nullptr;
    platform::Label* _summary = nullptr;
    platform::Label* _summary_note = nullptr;
    SoundToggle* _sound_toggle = nullptr;
    std::vector<std::string> _card_ids;
    std::vector<platform::Label*> _status_labels;
    std::vector<platform::PanelContainer*> _status_pills;
    std::vector<CharacterPortrait*> _portraits;
    // The cards' portrait height: PORTRAIT_HEIGHT, less where a script's tall lines would push the
    // cards' status pills out of the row's room (never below PORTRAIT_MIN_HEIGHT).
    float _portrait_height = PORTRAIT_HEIGHT;
    std::optional<DeviceScreen> _device;
};

}  // namespace khv::game
