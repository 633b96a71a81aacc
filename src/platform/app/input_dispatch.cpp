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
    tree.push_input(event);
}

}  // namespace khv::platform
