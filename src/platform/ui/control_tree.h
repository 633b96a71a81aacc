#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/rect2.h"

namespace khv::platform {

class Control;
class Object;
class SceneTree;

// What a player sees of a tree's controls, as a list: one entry per visible control in tree order
// (a pop-up menu's items as entries of their own below it), each with its depth among the listed
// controls, its class, the text it shows, its state and where it is on the screen. A button's own
// caption label is not listed apart from the button.
//
// Read by the script driver (finding what to click, checking what is shown) and printed by the
// control-tree commands. Lay the controls out first (GuiManager::update_layout). Main thread.
class ControlTree {
public:
    struct Entry {
        int depth = 0;
        std::string class_name;
        std::string text;
        bool disabled = false;
        bool pressed = false;  // a press is being held on it
        bool focused = false;  // has the keyboard focus; for a pop-up item, is the highlighted one
        bool checked = false;  // a toggle that is on, or a checked menu item
        Rect2 screen_rect;     // screen pixels, the bounding box of the control as drawn
        // The part of screen_rect inside the screen and every clipping control above; empty when
        // nothing of it can be seen or hit.
        Rect2 visible_rect;
        Control* control = nullptr;
        int item = -1;  // the pop-up menu item, -1 for the control itself
    };

    static std::vector<Entry> collect(SceneTree& tree);
    // One line of the dump: two spaces per depth, the class, the text in double quotes when there is
    // one, the flags among "disabled pressed focused checked", then "x,y,w,h" in whole screen pixels.
    static std::string format(const Entry& entry);
    static std::string format(const std::vector<Entry>& entries);

    // The class of an engine object without its namespaces ("Button", "CampaignMenu").
    static std::string class_name(const Object& object);
};

}  // namespace khv::platform
