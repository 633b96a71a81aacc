#pragma once

#include <cstddef>
#include <string>

namespace khv::platform {

class SceneTree;

// The page around the browser build: what only a page offers the program (the asynchronous clipboard,
// downloads, a file input) and what the page may read of the program (its visible controls, for checks
// that find what to press). Requests are answered in a later frame and polled by their number. Outside a
// browser nothing is available: every request is refused at once and a download fails. Main thread.
class WebPage {
public:
    enum class State { PENDING, DONE, REFUSED, CANCELLED };
    struct Answer {
        State state = State::REFUSED;
        std::string bytes;  // DONE: the clipboard's text (UTF-8) or the chosen file's first bytes
    };

    // Whether this is a browser page.
    static bool is_available();

    // Puts `text` on the system clipboard. The browser refuses without a recent tap or key, or when the
    // page may not write the clipboard.
    static int write_clipboard(const std::string& text);
    // Reads the system clipboard's text: at most `max_chars` + 1 characters of it, so a longer text reads
    // as too long without being copied whole. The browser refuses unless the player allows it.
    static int read_clipboard(std::size_t max_chars);
    // Opens the browser's file chooser with `accept` (the input's filter, ".ext,media/type"). DONE carries at
    // most `max_bytes` + 1 of the file's first bytes, so a larger file shows as too long without being
    // read whole; CANCELLED when the player closes the chooser. Needs a recent tap or key (REFUSED without).
    static int choose_file(const std::string& accept, std::size_t max_bytes);
    // Hands `bytes` to the player as a download named `name`. False when the page could not start it.
    static bool download(const std::string& name, const std::string& media_type, const std::string& bytes);

    // The state of a request (never numbered 0). An answer other than PENDING is given once; the request is
    // then forgotten. An unknown number reads as REFUSED.
    static Answer poll(int request);
    // Drops a request whose answer nobody will read.
    static void forget(int request);

    // The tree whose visible controls the page may list (Module.controls()); nullptr for none.
    static void set_tree(SceneTree* tree);
    // The visible controls of that tree as a JSON array, one object per control: depth, class, text,
    // disabled, pressed, focused, checked, rect and visible ([x, y, w, h] in screen pixels).
    static std::string controls_json();
    // How the program's fonts draw `text` (UTF-8) at 20 px: {"glyphs": n, "empty": glyphs that are a face's
    // missing glyph (an empty box), "replaced": glyphs drawn as the replacement mark U+FFFD}
    // (Module.textGlyphs(text)), so the page can tell that its cut fonts leave no empty boxes.
    static std::string text_glyphs_json(const std::string& text);
};

}  // namespace khv::platform
