/*
 * Passes clipboard, file and download work to the surrounding browser page, and describes the
 * program's controls and glyphs to it as JSON. In an Emscripten build a clipboard or file request
 * runs JavaScript that returns a number; poll() looks that number up in Module.pageRequests and,
 * once the state is no longer pending, copies the bytes out and drops the entry. Other builds
 * answer the same calls at once, without a page. The exported C functions at the end let
 * JavaScript reach the JSON methods.
 */
#include "platform/app/web_page.h"

#include <hb.h>
#include <nlohmann/json.hpp>

#include "platform/text/font_face.h"
#include "platform/text/font_library.h"
#include "platform/text/text_shaper.h"
#include "platform/ui/control_tree.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

// The page's side of each request lives in web/pre.js (Module.writeClipboard, readClipboard, chooseFile,
// download and the table Module.pageRequests): its states are numbered as State is.

namespace khv::platform {

namespace {
// Not owned: set_tree(nullptr) has to run before the tree is destroyed, because controls_json()
// walks whatever this points to.
SceneTree* listed_tree = nullptr;
}  // namespace

#if defined(__EMSCRIPTEN__)

bool WebPage::is_available() { return true; }

int WebPage::write_clipboard(const std::string& text) {
    return EM_ASM_INT({ return Module["writeClipboard"](UTF8ToString($0, $1)); }, text.data(),
                      static_cast<int>(text.size()));
}

int WebPage::read_clipboard(std::size_t max_chars) {
    // The limit crosses as a double because EM_ASM hands over ints and doubles: as an int a limit
    // above 2147483647 would turn negative, while a double is exact up to 2^53.
    return EM_ASM_INT({ return Module["readClipboard"]($0); }, static_cast<double>(max_chars));
}

int WebPage::choose_file(const std::string& accept, std::size_t max_bytes) {
    return EM_ASM_INT({ return Module["chooseFile"](UTF8ToString($0), $1); }, accept.c_str(),
                      static_cast<double>(max_bytes));
}

// slice() copies the bytes out of the program's memory, so the page's data does not depend on the
// string after the call. A JavaScript exception is caught and becomes 0, which reads as false
// here.
bool WebPage::download(const std::string& name, const std::string& media_type, const std::string& bytes) {
    return EM_ASM_INT(
               {
                   try {
                       return Module["download"](UTF8ToString($0), UTF8ToString($1),
                                                 HEAPU8.slice($2, $2 + $3))
                                  ? 1
                                  : 0;
                   } catch (error) {
                       console.warn("the download could not start:", error);
                       return 0;
                   }
               },
               name.c_str(), media_type.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

WebPage::Answer WebPage::poll(int request) {
    const int state = EM_ASM_INT(
        {
            var r = Module["pageRequests"][$0];
            return r ? r.state : 2;
        },
        request);
    Answer answer;
    // A number missing from the table came back as 2, and like every state but 0, 1 and 3 it ends
    // as REFUSED.
    answer.state = state == 0   ? State::PENDING
                   : state == 1 ? State::DONE
                   : state == 3 ? State::CANCELLED
                                : State::REFUSED;
    // Leaves before forget(), so the entry is still there for the next poll.
    if (answer.state == State::PENDING) return answer;
    if (answer.state == State::DONE) {
        // The length is fetched first because the string must have its final size before its
        // address goes to JavaScript. For 5 bytes on the page the string grows to 5 and the second
        // call fills it in place.
        const int length = EM_ASM_INT(
            {
                var r = Module["pageRequests"][$0];
                return r && r.bytes ? r.bytes.length : 0;
            },
            request);
        answer.bytes.resize(static_cast<std::size_t>(length));
        // Zero also stands for an entry without bytes, which would give the copy nothing to read.
        if (length > 0) {
            EM_ASM({ HEAPU8.set(Module["pageRequests"][$0].bytes, $1); }, request, answer.bytes.data());
        }
    }
    // Has to follow the copy, which still reads the entry.
    forget(request);
    return answer;
}

// Deleting an absent key does nothing in JavaScript, so forgetting a number twice is harmless;
// polling it later gives REFUSED.
void WebPage::forget(int request) {
    EM_ASM({ delete Module["pageRequests"][$0]; }, request);
}

#else

bool WebPage::is_available() { return false; }
// Requests get a number all the same (0 names none), which polls as refused.
int WebPage::write_clipboard(const std::string&) { return -1; }
int WebPage::read_clipboard(std::size_t) { return -1; }
int WebPage::choose_file(const std::string&, std::size_t) { return -1; }
bool WebPage::download(const std::string&, const std::string&, const std::string&) { return false; }
// A default Answer already has the state REFUSED and no bytes.
WebPage::Answer WebPage::poll(int) { return {}; }
void WebPage::forget(int) {}

#endif

void WebPage::set_tree(SceneTree* tree) { listed_tree = tree; }

std::string WebPage::controls_json() {
    nlohmann::json list = nlohmann::json::array();
    // Without a tree the caller still gets valid JSON, an empty array.
    if (listed_tree == nullptr) return list.dump();
    auto rect = [](const Rect2& r) {
        return nlohmann::json::array({r.position.x, r.position.y, r.size.x, r.size.y});
    };
    for (const ControlTree::Entry& e : ControlTree::collect(*listed_tree)) {
        list.push_back({{"depth", e.depth},
                        {"class", e.class_name},
                        {"text", e.text},
                        {"disabled", e.disabled},
                        {"pressed", e.pressed},
                        {"focused", e.focused},
                        {"checked", e.checked},
                        {"rect", rect(e.screen_rect)},
                        {"visible", rect(e.visible_rect)}});
    }
    // A text cut inside a character must not make the whole list unreadable.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string WebPage::text_glyphs_json(const std::string& text) {
    TextStyle style;
    style.size = 20.0f;
    FontLibrary& fonts = FontLibrary::singleton();
    const TextLayout layout = TextShaper(fonts).layout(text, style);
    // Looked up with the same weight as the style, so that the face pointer can be compared with
    // the faces in the layout.
    const FontFace* fallback = fonts.face(FontLibrary::Role::FALLBACK, style.weight);
    hb_codepoint_t replacement = 0;
    // Without this flag a fallback face lacking U+FFFD would leave replacement at 0, and its
    // missing glyphs would be counted as replaced too.
    const bool has_replacement =
        fallback != nullptr && hb_font_get_nominal_glyph(fallback->hb_font(), 0xFFFD, &replacement);
    int empty = 0, replaced = 0;
    for (const TextLayout::Glyph& g : layout.glyphs) {
        if (g.glyph == 0) ++empty;
        // Glyph numbers belong to one face, so the same number in another face is a different
        // shape and must not count.
        if (has_replacement && g.face == fallback && g.glyph == replacement) ++replaced;
    }
    return nlohmann::json({{"glyphs", layout.glyphs.size()}, {"empty", empty}, {"replaced", replaced}})
        .dump();
}

}  // namespace khv::platform

#if defined(__EMSCRIPTEN__)
// Module._khv_page_controls(): the page's checks list the visible controls through this (pre.js wraps it
// as Module.controls()). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* khv_page_controls() {
    static std::string text;
    text = khv::platform::WebPage::controls_json();
    return text.c_str();
}

// Module._khv_page_text_glyphs(text): how the fonts draw a text (pre.js wraps it as Module.textGlyphs()).
extern "C" EMSCRIPTEN_KEEPALIVE const char* khv_page_text_glyphs(const char* utf8) {
    static std::string text;
    // A std::string cannot be built from a null pointer, so null is read as an empty text.
    text = khv::platform::WebPage::text_glyphs_json(utf8 != nullptr ? utf8 : "");
    return text.c_str();
}
#endif
