#pragma once

#include <string_view>

#include "platform/text/text_layout.h"
#include "platform/text/text_style.h"

namespace khv::platform {

class FontLibrary;

// Sets text: splits it into paragraphs at line feeds, finds each paragraph's direction and embedding
// levels (FriBidi, isolates U+2066..U+2069 included), splits it into runs of one script, level and
// face (each script in its own face, characters no face of the script has in a face that has them),
// shapes the runs (HarfBuzz), breaks lines at the language's opportunities (libunibreak), cuts with an
// ellipsis, orders every line's runs visually and aligns the lines. No caching: TextServer caches.
class TextShaper {
public:
    explicit TextShaper(FontLibrary& fonts) : _fonts(fonts) {}

    // `language` empty means the active locale; AUTO direction falls back to the active locale's.
    TextLayout layout(std::string_view text, const TextStyle& style) const;

private:
    FontLibrary& _fonts;
};

}  // namespace khv::platform
