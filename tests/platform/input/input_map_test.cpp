#include "platform/input/input_map.h"

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

InputEventKey key_press(Key physical, int32_t layout_key, KeyModifiers mods = {}) {
    InputEventKey e;
    e.physical_key = physical;
    e.key = layout_key;
    e.pressed = true;
    e.modifiers = mods;
    return e;
}

TEST(InputMap, MatchesKeysByPhysicalKeyWhateverTheLayout) {
    InputMap map;
    map.add_action("ability");
    map.action_add_event("ability", *InputMap::key_event(Key::E));
    map.action_add_event("ability", *InputMap::key_event(Key::E));  // not twice
    EXPECT_EQ(map.action_events("ability").size(), 1u);
    // The key at E's place types "у" on a Russian layout; it is still the ability key.
    EXPECT_TRUE(map.event_is_action(key_press(Key::E, 0x443), "ability"));
    EXPECT_TRUE(map.event_is_action(key_press(Key::E, 'e', {.shift = true}), "ability"));
    // A layout that puts "e" elsewhere does not move the binding.
    EXPECT_FALSE(map.event_is_action(key_press(Key::D, 'e'), "ability"));
    EXPECT_FALSE(map.event_is_action(key_press(Key::E, 'e'), "pause"));
    InputEventMouseButton click;
    click.button = MouseButton::LEFT;
    EXPECT_FALSE(map.event_is_action(click, "ability"));
    map.erase_action("ability");
    EXPECT_FALSE(map.has_action("ability"));
    EXPECT_TRUE(map.action_events("ability").empty());
}

TEST(Key, DisplayNamesOfCommonKeys) {
    const std::pair<Key, std::string> cases[] = {
        {Key::E, "E"},     {Key::SPACE, "Space"}, {Key::HOME, "Home"},     {Key::F5, "F5"},
        {Key::NUM_0, "0"}, {Key::NUM_7, "7"},     {Key::ESCAPE, "Escape"}, {Key::UNKNOWN, ""},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(key_display_name(key), name);
}

}  // namespace
}  // namespace khv::platform
