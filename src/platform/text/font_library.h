#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/font_face.h"

namespace khv::platform {

// The faces that text is drawn with, chosen per script: the interface face (Latin, Cyrillic, Greek,
// digits and punctuation) and the faces of Arabic, Urdu (Nastaliq), Devanagari, Bengali and
// Chinese/Japanese, and a fallback face that draws the replacement character U+FFFD for characters no
// other face has. Files are looked up by name in the FONT_DIR folder (Environment) alone when it is set,
// else in the content's assets/fonts, then under /usr/share/fonts and /usr/local/share/fonts. Faces open on
// first use and stay open. Main thread only.
class FontLibrary {
public:
    enum class Role : uint8_t {
        INTERFACE,
        ARABIC,
        URDU,
        DEVANAGARI,
        BENGALI,
        CJK_SC,
        CJK_JP,
        FALLBACK,
        COUNT
    };

    // The library of the running program, searching the default folders.
    static FontLibrary& singleton();
    // A library that searches only `roots` (tests, tools).
    explicit FontLibrary(std::vector<std::string> roots) : _roots(std::move(roots)) {}
    // The default search folders, in order.
    static std::vector<std::string> default_roots();

    // Whether every face's file can be found and opened. False names each missing or unreadable file
    // in `error`: the game refuses to start without its fonts rather than draw empty boxes.
    bool check(std::string* error);

    // The face of `role` at `weight` (100..900): the interface face is variable and takes the weight
    // itself; the others have a regular and a bold file (bold from 600 on). Falls back to the
    // interface face when the role's file cannot be opened, and to nothing when that fails too.
    FontFace* face(Role role, int weight);
    // The role for a script (a HarfBuzz script tag) in a language ("ur" picks Nastaliq for Arabic,
    // "ja" the Japanese forms of Han).
    static Role role_for_script(uint32_t hb_script, std::string_view language);
    // The first face that has `codepoint`, trying `preferred` first, then the others; `preferred`
    // when none has it.
    FontFace* face_for_codepoint(uint32_t codepoint, Role preferred, int weight);

    // The path the file `name` was found at, empty when it was not found.
    std::string find_file(const std::string& name);
    // The file name of a role's face at a weight, and its face index in the file.
    static std::string file_name(Role role, int weight);
    static int face_index(Role role);

private:
    void index_files();

    std::vector<std::string> _roots;
    std::map<std::string, std::string> _files;  // file name -> path
    bool _indexed = false;
    std::map<std::pair<int, int>, std::unique_ptr<FontFace>> _faces;  // (role, weight) -> face
    std::map<std::pair<int, int>, bool> _failed;
};

}  // namespace khv::platform
