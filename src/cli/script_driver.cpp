/*
 * Turns script text into a list of commands and plays that list against a scene tree in fixed
 * frames. Parsing checks names, numbers and ranges up front, so execution relies on them without
 * testing again. Running goes through the list in order and stops at the first failure; each
 * command feeds input, advances frames, inspects the controls or draws a picture. The loop and the
 * scripted input work on the same tree, so a command meets whatever state the earlier ones left,
 * including buttons still held. Text lookups bring the layout up to date first, and a click also
 * checks what lies under its point before it sends input.
 */
#include "cli/script_driver.h"

#include <charconv>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/joypad.h"
#include "platform/input/key.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"
#include "platform/ui/control.h"
#include "platform/ui/gui_manager.h"

namespace khv::cli {

using platform::ControlTree;
using platform::Vec2;

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// At 60 frames a second this limits a wait to 216000 frames, well inside an int.
constexpr double MAX_WAIT_SECONDS = 3600.0;
constexpr double DEFAULT_DRAG_SECONDS = 0.5;
// 3600 frames of 1/60 s make 60 game seconds. The failure text of wait-for states that time in
// words, so the two have to change together.
constexpr int WAIT_FOR_FRAMES = 60 * 60;

// The carriage return is stripped at the end so that scripts with Windows line endings parse. The
// result is a view into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Removes one outer pair of quotes and knows no escapes. Callers trim first, so blanks inside the
// quotes survive; a single quote mark alone is kept as text.
std::string unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

// The whole text has to be a number: "1.5s" and an empty text fail. from_chars also reads "inf"
// and "nan", which the last test refuses.
bool parse_number(std::string_view s, double& value) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// Blanks around the comma are not skipped, so "10, 20" fails. The point is written only after both
// halves have passed.
bool parse_point(std::string_view s, Vec2& point) {
    const size_t comma = s.find(',');
    double x = 0, y = 0;
    if (comma == std::string_view::npos || !parse_number(s.substr(0, comma), x) ||
        !parse_number(s.substr(comma + 1), y))
        return false;
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return false;
    point = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// For the last word no blank is found; substr then takes all that is left and the whole rest is
// removed, which ends the loop.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = trim(s)).empty()) {
        const size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    }
    return out;
}

// These are the verbs that same-frame may precede. They are also the ones whose branches in
// execute honour frame_after, so a new input verb needs both.
bool is_input(std::string_view verb) {
    return verb == "click" || verb == "tap" || verb == "drag" || verb == "key" || verb == "type" ||
           verb == "pad";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// All or nothing: the first bad line discards the commands read so far. A script with no commands
// gives an empty list, not a failure, and running that list succeeds.
std::optional<std::vector<ScriptDriver::Command>> ScriptDriver::parse(std::string_view script,
                                                                      std::string& error) {
    std::vector<Command> commands;
    int number = 0;
    while (!script.empty()) {
        const size_t eol = script.find('\n');
        std::string_view line = trim(script.substr(0, eol));
        script.remove_prefix(eol == std::string_view::npos ? script.size() : eol + 1);
        // Counted before blank lines and remarks are skipped, so the numbers in messages match the
        // lines in the script file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        Command c;
        c.line = number;
        if (line.starts_with("same-frame ")) {
            c.same_frame = true;
            // 11 is the length of "same-frame " with its blank: "same-frame click OK" leaves
            // "click OK", which then parses like any other line.
            line = trim(line.substr(11));
        }
        const size_t space = line.find_first_of(" \t");
        c.verb = std::string(line.substr(0, space));
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
        if (c.same_frame && !is_input(c.verb))
            return fail("same-frame goes only before click, tap, drag, key, type or pad");
        if (c.verb == "wait") {
            if (!parse_number(rest, c.seconds) || c.seconds < 0 || c.seconds > MAX_WAIT_SECONDS)
                return fail("wait wants seconds from 0 to 3600, got '" + std::string(rest) + "'");
        } else if (c.verb == "wait-for" || c.verb == "click" || c.verb == "expect" ||
                   c.verb == "expect-not" || c.verb == "expect-focus" || c.verb == "type") {
            c.text = unquote(rest);
            // Tested after the quotes are removed, so a pair of quotes with nothing between them
            // is refused just like a missing text.
            if (c.text.empty()) return fail(c.verb + " wants a text");
        } else if (c.verb == "tap") {
            if (!parse_point(rest, c.from))
                return fail("tap wants X,Y in screen px, got '" + std::string(rest) + "'");
        } else if (c.verb == "drag") {
            const auto w = words(rest);
            // Set before the check, which overwrites it when a third word is given.
            c.seconds = DEFAULT_DRAG_SECONDS;
            if (w.size() < 2 || w.size() > 3 || !parse_point(w[0], c.from) || !parse_point(w[1], c.to) ||
                (w.size() == 3 &&
                 (!parse_number(w[2], c.seconds) || c.seconds <= 0 || c.seconds > MAX_WAIT_SECONDS)))
                return fail("drag wants X1,Y1 X2,Y2 [SECONDS], got '" + std::string(rest) + "'");
        } else if (c.verb == "key") {
            c.text = std::string(rest);
            if (!platform::key_from_name(c.text)) return fail("no key is named '" + c.text + "'");
        } else if (c.verb == "pad") {
            const size_t gap = rest.find_first_of(" \t");
            c.pad = std::string(rest.substr(0, gap));
            const std::string_view arg =
                gap == std::string_view::npos ? std::string_view{} : trim(rest.substr(gap));
            if (c.pad == "press" || c.pad == "down" || c.pad == "up") {
                c.text = std::string(arg);
                if (!platform::joy_button_from_name(c.text))
                    return fail("no pad button is named '" + c.text + "'");
            } else if (c.pad == "stick") {
                if (!parse_point(arg, c.to) || std::fabs(c.to.x) > 1 || std::fabs(c.to.y) > 1)
                    return fail("pad stick wants X,Y each from -1 to 1, got '" + std::string(arg) + "'");
            } else if (c.pad == "unplug") {
                if (!arg.empty()) return fail("pad unplug takes nothing after it");
            } else {
                return fail("pad wants press, down, up, stick or unplug, got '" + c.pad + "'");
            }
        } else if (c.verb == "shot") {
            c.text = unquote(rest);
            if (c.text.empty()) return fail("shot wants a file name (OUT.png)");
        } else if (c.verb == "tree") {
            if (!rest.empty()) return fail("tree takes nothing after it");
        } else {
            return fail("unknown command '" + c.verb + "'");
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

// The tree is held by reference and has to outlive the driver. The two streams are used but not
// closed here.
ScriptDriver::ScriptDriver(platform::SceneTree& tree, std::FILE* out, std::FILE* err)
    : _tree(tree), _loop(tree), _input(tree), _out(out), _err(err) {
    _loop.set_fixed_step(true);
}

// May run fewer than n frames when the game quits, and does not report it; run notices before its
// next command.
void ScriptDriver::frames(int n) {
    for (int i = 0; i < n && !_tree.quit_requested(); ++i) _loop.iterate(FRAME_SECONDS);
}

// The condition is asked after each frame, not before the first, so one frame runs even if it
// already holds. If the game quits in the very frame that meets the condition, the answer is still
// true.
bool ScriptDriver::run_until(const std::function<bool()>& takes_input, int max_frames, int* frames_run) {
    int n = 0;
    bool ready = false;
    while (n < max_frames && !_tree.quit_requested()) {
        _loop.iterate(FRAME_SECONDS);
        ++n;
        if ((ready = takes_input())) break;
    }
    if (frames_run != nullptr) *frames_run = n;
    return ready;
}

// Without the layout update the rectangles could lag behind changes made since the last frame.
// Entries carry pointers to live controls, so fetch a new list after running frames instead of
// keeping an old one.
std::vector<ControlTree::Entry> ScriptDriver::controls() {
    platform::GuiManager::of(_tree).update_layout();
    return ControlTree::collect(_tree);
}

bool ScriptDriver::run(const std::vector<Command>& commands, std::string_view name) {
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        std::string why;
        // Any command still left after a quit fails, even a wait. A quit caused by the last
        // command goes unreported.
        if (_tree.quit_requested()) {
            why = "the game has quit";
        } else {
            // Looks one command ahead. For "click A" followed by "same-frame click B", the first
            // click runs no frame, and the frame after the second delivers both.
            const bool frame_after = i + 1 >= commands.size() || !commands[i + 1].same_frame;
            if (execute(c, frame_after, why)) continue;
        }
        std::fprintf(_err, "%.*s:%d: %s: %s\n", static_cast<int>(name.size()), name.data(), c.line,
                     c.verb.c_str(), why.c_str());
        return false;
    }
    return true;
}

// On failure it fills `why` and returns false. Verbs that send no input ignore frame_after.
bool ScriptDriver::execute(const Command& c, bool frame_after, std::string& why) {
    const int after = frame_after ? 1 : 0;
    if (c.verb == "wait") {
        // Part frames round up: 0.11 s is 6.6 frames and runs 7. The small subtraction keeps
        // rounding noise from adding a frame, so a quotient a hair above 6 for 0.1 s still gives
        // 6.
        frames(static_cast<int>(std::ceil(c.seconds / FRAME_SECONDS - 1e-9)));
        return true;
    }
    if (c.verb == "wait-for") {
        auto shown = [&] {
            for (const auto& e : controls())
                if (e.text == c.text && e.visible_rect.size.x > 0) return true;
            return false;
        };
        // Looks before it runs a frame, so a text that is already shown costs no game time.
        for (int n = 0; !shown(); ++n) {
            if (n >= WAIT_FOR_FRAMES || _tree.quit_requested()) {
                why = "no visible control showed " + quoted(c.text) + " within 60 s";
                return false;
            }
            frames(1);
        }
        return true;
    }
    if (c.verb == "click") {
        if (!click(c.text, why)) return false;
        frames(after);
        return true;
    }
    if (c.verb == "tap") {
        _input.tap(c.from);
        frames(after);
        return true;
    }
    if (c.verb == "drag") {
        // The press gets a frame of its own, so the button is down at the start point before the
        // pointer moves.
        _input.press_mouse(c.from);
        frames(1);
        // One move per frame: 0.5 s makes 30 steps. A very short time such as 0.001 s rounds to 0,
        // and the minimum of 1 keeps the division below valid. In the last step t is 1, so the
        // pointer has arrived a frame before the release.
        const int steps = std::max(1, static_cast<int>(std::lround(c.seconds / FRAME_SECONDS)));
        for (int s = 1; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            _input.move_mouse(c.from + (c.to - c.from) * t);
            frames(1);
        }
        _input.release_mouse(c.to);
        frames(after);
        return true;
    }
    if (c.verb == "key") {
        // Dereferenced without a test because parse refuses unknown names; a Command filled in by
        // hand must keep to the same rule. The key stays down for one frame whatever frame_after
        // says.
        const platform::Key key = *platform::key_from_name(c.text);
        _input.press_key(key);
        frames(1);
        _input.release_key(key);
        frames(after);
        return true;
    }
    if (c.verb == "type") {
        _input.type_text(c.text);
        frames(after);
        return true;
    }
    if (c.verb == "pad") {
        if (c.pad == "stick") {
            _input.move_pad_stick(platform::JoyAxis::LEFT_X, c.to);
        } else if (c.pad == "unplug") {
            _input.unplug_pad();
        } else {
            const platform::JoyButton button = *platform::joy_button_from_name(c.text);
            // "press" goes down, runs a frame and comes up again. "down" stops after the first
            // step, so the button stays held through later commands until an "up" line or an
            // unplug.
            if (c.pad != "up") _input.press_pad_button(button);
            if (c.pad == "press") {
                frames(1);
                _input.release_pad_button(button);
            }
            if (c.pad == "up") _input.release_pad_button(button);
        }
        frames(after);
        return true;
    }
    if (c.verb == "expect" || c.verb == "expect-not") {
        const auto shown = controls();
        // Points into `shown`, which therefore has to stay alive until the message is built. The
        // first match is enough here, whereas click refuses several.
        const ControlTree::Entry* found = nullptr;
        for (const auto& e : shown)
            if (e.text == c.text && e.visible_rect.size.x > 0) found = found != nullptr ? found : &e;
        if (c.verb == "expect" && found == nullptr) {
            why = "no visible control shows " + quoted(c.text);
            // Lists near misses to help with a wrong text: a failed expect of "Play" would name a
            // control that shows "Play again".
            for (const auto& e : shown)
                if (!e.text.empty() && e.text.find(c.text) != std::string::npos)
                    why += "\n  close: " + ControlTree::format(e);
            return false;
        }
        if (c.verb == "expect-not" && found != nullptr) {
            why = "still shown: " + ControlTree::format(*found);
            return false;
        }
        return true;
    }
    if (c.verb == "expect-focus") {
        // The first focused entry with a negative item number decides; focused entries with other
        // item numbers are passed over.
        for (const auto& e : controls())
            if (e.focused && e.item < 0) {
                if (e.text == c.text) return true;
                why = "the focus is on " + ControlTree::format(e);
                return false;
            }
        why = "nothing has the keyboard focus";
        return false;
    }
    if (c.verb == "tree") {
        std::fputs(ControlTree::format(controls()).c_str(), _out);
        // Flushed at once so that the listing is out before whatever later commands print to the
        // other stream.
        std::fflush(_out);
        return true;
    }
    if (c.verb == "shot") return shot(c.text, why);
    why = "unknown command";
    return false;
}

// Narrows the text down to one control, checks that a press at its centre would reach it, and then
// sends the press by position as a player would. Disabled matches do not make a click ambiguous;
// they only change the message when nothing else fits.
bool ScriptDriver::click(const std::string& text, std::string& why) {
    const auto shown = controls();
    std::vector<const ControlTree::Entry*> matches;
    bool disabled_match = false;
    for (const auto& e : shown) {
        if (e.text != text || e.visible_rect.size.x <= 0 || e.visible_rect.size.y <= 0) continue;
        if (e.disabled)
            disabled_match = true;
        else
            matches.push_back(&e);
    }
    if (matches.empty()) {
        why = disabled_match ? "the control that shows " + quoted(text) + " is disabled"
                             : "no visible, enabled control shows " + quoted(text);
        return false;
    }
    // Several matches fail instead of the first being taken, so a script cannot quietly press the
    // wrong one.
    if (matches.size() > 1) {
        why = std::to_string(matches.size()) + " controls show " + quoted(text) + ":";
        for (const auto* e : matches) why += "\n  " + ControlTree::format(*e);
        return false;
    }
    const ControlTree::Entry& target = *matches.front();
    const Vec2 centre = target.visible_rect.center();
    // The press goes wherever the player's would: make sure that is the control meant.
    platform::Viewport& viewport = platform::Viewport::of(_tree);
    // The centre is in screen coordinates, as the input expects, while the hit test works in view
    // coordinates.
    platform::Control* hit = platform::GuiManager::of(_tree).control_at(viewport.screen_to_view(centre));
    // A hit on a parent or child of the target also counts, since the text may belong to a label
    // inside the button that takes the press, or the other way round.
    if (hit == nullptr || (hit != target.control && !target.control->is_ancestor_of(hit) &&
                           !hit->is_ancestor_of(target.control))) {
        why = quoted(text) + " is covered at its centre by " +
              (hit != nullptr ? ControlTree::class_name(*hit) + " " + quoted(hit->display_text())
                              : std::string("nothing that takes input"));
        return false;
    }
    // Both events go in with no frame between them; execute decides whether one follows.
    _input.press_mouse(centre);
    _input.release_mouse(centre);
    return true;
}

// Runs no frame: the picture shows the state the previous command left, with the layout brought up
// to date. Each shot makes its own renderer at the current screen size.
bool ScriptDriver::shot(const std::string& path, std::string& why) {
    const Vec2 size = platform::Viewport::of(_tree).screen_size();
    platform::GuiManager::of(_tree).update_layout();
    platform::OffscreenRenderer renderer(static_cast<int>(size.x), static_cast<int>(size.y));
    if (!renderer.is_valid()) {
        why = "cannot create an offscreen renderer";
        return false;
    }
    platform::CanvasRenderer canvas;
    platform::Mesh mesh;
    canvas.build(_tree, mesh);
    renderer.render(mesh, platform::Color::hex("dfe9e4"));
    if (!renderer.save_png(path)) {
        why = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace khv::cli
