#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/scripted_input.h"
#include "platform/core/main_loop.h"
#include "platform/ui/control_tree.h"

namespace khv::platform {
class SceneTree;
}

namespace khv::cli {

// Plays a script against a running tree in fixed 1/60 s steps, one command a line:
//
//   wait S               runs S game seconds of frames
//   wait-for TEXT        runs frames until a visible control shows TEXT (fails after 60 game seconds)
//   click TEXT           presses and releases the left button on the centre of the one visible,
//                        enabled control that shows TEXT (fails when none does, when several do, or
//                        when something else lies over that point)
//   tap X,Y              a finger touches a point (screen px) and lifts, with the mouse events the
//                        system makes up from the touch
//   drag X1,Y1 X2,Y2 [S] holds the left button from one point to the other over S seconds (0.5)
//   key NAME             presses a key for one frame ("Escape", "Space", "E", "Back" for the system
//                        back button)
//   type TEXT            types a text into whatever has the keyboard focus
//   pad press BUTTON     a game pad's button goes down for one frame ("A", "B", "X", "Y", "Start",
//                        "Back", "LB", "RB", "D-pad up", ...), as SDL's game controller reports it
//   pad down BUTTON      holds a pad button down ...
//   pad up BUTTON        ... and lets it go
//   pad stick X,Y        pushes the pad's left stick to X,Y (each -1 to 1, y down, before the dead
//                        zone) and keeps it there; "pad stick 0,0" lets it back to rest
//   pad unplug           unplugs the pad (it lets go of all it held); the next pad line plugs it in
//   expect TEXT          fails unless a visible control shows TEXT
//   expect-not TEXT      fails while a visible control shows TEXT
//   expect-focus TEXT    fails unless the control with the keyboard focus shows TEXT
//   tree                 prints the visible controls (ControlTree's format)
//   shot OUT.png         draws the screen offscreen into a PNG
//
// Blank lines and lines starting with "#" are skipped. TEXT is the rest of the line; put it in double
// quotes to keep blanks at its ends. Input goes in through ScriptedInput, so the game gets what a
// player's mouse and keyboard give; a click, tap or key runs one frame after it, unless the next line
// begins with "same-frame", whose input then comes in that same frame (a double click on two
// buttons). The script ends after its last line: no further frames run.
class ScriptDriver {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::string text;  // TEXT, NAME, OUT.png, or a pad line's BUTTON
        std::string pad;   // a pad line's press, down, up, stick or unplug
        platform::Vec2 from, to;
        double seconds = 0.0;
        bool same_frame = false;
    };

    // Reads a whole script; on the first line that is not a command, nothing and `error` as
    // "line N: why".
    static std::optional<std::vector<Command>> parse(std::string_view script, std::string& error);

    // `out` takes what `tree` prints, `err` the failures.
    ScriptDriver(platform::SceneTree& tree, std::FILE* out, std::FILE* err);

    // Runs frames until `takes_input` answers true after one, at most `max_frames`; false when it never
    // did. Returns the frames run through `frames`.
    bool run_until(const std::function<bool()>& takes_input, int max_frames, int* frames = nullptr);
    // Runs the commands in order; stops at the first that fails, printing "NAME:LINE: verb: why" with
    // `name` (the script's file name). True when every command passed.
    bool run(const std::vector<Command>& commands, std::string_view name);

    // The visible controls as laid out now.
    std::vector<platform::ControlTree::Entry> controls();
    void frames(int n);

private:
    bool execute(const Command& command, bool frame_after, std::string& why);
    bool click(const std::string& text, std::string& why);
    bool shot(const std::string& path, std::string& why);

    platform::SceneTree& _tree;
    platform::MainLoop _loop;
    platform::ScriptedInput _input;
    std::FILE* _out;
    std::FILE* _err;
};

}  // namespace khv::cli
