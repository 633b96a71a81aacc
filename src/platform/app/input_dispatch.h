#pragma once

namespace khv::platform {

class InputEvent;
class SceneTree;

// Hands one input event to `tree` as the window's loop does: the held-down state (Input) first, then a
// press of the system back key becomes the platform's back request (and a game pad's B one
// that never quits), then the tree's input passes.
// Everything that delivers a player's input (the window, the script driver) goes through here, so they
// cannot drift apart. Main thread, between frames.
void dispatch_input_event(SceneTree& tree, InputEvent& event);

}  // namespace khv::platform
