#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct FT_FaceRec_;
struct hb_font_t;

namespace khv::platform {

// A glyph rendered to coverage: `width` x `height` alpha bytes, rows top to bottom, placed `left`
// pixels right of the pen and `top` pixels above the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::unique_ptr<uint8_t[]> alpha;
};

// One font file at one weight: the HarfBuzz font that shapes with it (in font units, so one shaping
// serves every size) and the FreeType face that renders its glyphs. A variable font takes the weight
// on its "wght" axis; a static font ignores it. Main thread only.
class FontFace {
public:
    // Opens face `index` of the file (a collection holds several). Nothing when the file cannot be
    // read or holds no usable face; `error` then says why.
    static std::unique_ptr<FontFace> load(const std::string& path, int index, int weight, std::string* error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Unique per face, never reused (the glyph atlas's key).
    uint32_t id() const { return _id; }
    const std::string& path() const { return _path; }
    int weight() const { return _weight; }
    bool is_variable() const { return _variable; }
    hb_font_t* hb_font() const { return _hb_font; }
    int units_per_em() const { return _units_per_em; }
    bool has_glyph(uint32_t codepoint) const;

    // Line metrics in font units: ascent and descent are positive distances from the baseline.
    int ascent() const { return _ascent; }
    int descent() const { return _descent; }
    int line_gap() const { return _line_gap; }

    // The glyph's ink in font units: how far it reaches above and below the baseline (positive up and
    // down; 0 for a blank glyph), and from the pen to its left and right edges (x right; a stroke
    // that sweeps back behind the pen has a negative left). Remembered per glyph.
    struct InkExtent {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
    };
    InkExtent ink_extent(uint32_t glyph) const;

    // Renders a glyph at `pixel_size` pixels per em. An empty bitmap for a blank glyph (a space);
    // nothing when FreeType fails.
    // `x_shift` moves the outline right by that many 64ths of a pixel before it is rendered (0 to 63),
    // for pens that fall between whole pixels.
    std::optional<GlyphBitmap> render(uint32_t glyph, float pixel_size, int x_shift = 0) const;

private:
    FontFace() = default;

    uint32_t _id = 0;
    std::string _path;
    int _weight = 400;
    bool _variable = false;
    FT_FaceRec_* _ft_face = nullptr;
    hb_font_t* _hb_font = nullptr;
    int _units_per_em = 1000;
    int _ascent = 800;
    int _descent = 200;
    int _line_gap = 0;
    mutable float _current_pixel_size = 0.0f;
    mutable std::unordered_map<uint32_t, InkExtent> _ink;
};

}  // namespace khv::platform
