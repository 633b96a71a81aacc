#include "platform/app/input_dispatch.h"

#include "platform/app/platform_info.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"

namespace khv::platform {

void dispatch_input_event(SceneTree& tree, InputEvent& event) {
    Input::main().feed(event);
    if (auto* key = dynamic_cast<InputEventKey*>(&event);
        key != nullptr && key->pressed && !key->echo && key->physical_key == Key::AC_BACK) {
        PlatformInfo::main().deliver_go_back_request(tree);
    }
    // A pad's B is its back button: it steps back as the system's does, but never out of the program.
    if (auto* pad = dynamic_cast<InputEventJoypadButton*>(&event);
        pad != nullptr && pad->pressed && pad->button == JoyButton::B) {
        PlatformInfo::main().deliver_go_back_request(tree, false);
    }
    tree.push_input(event);
}

}  // namespace khv::platform
