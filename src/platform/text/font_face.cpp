/*
 * Opens one face of a font file twice, in HarfBuzz for shaping and measuring and in FreeType for
 * drawing, with both set to the same weight. Loading fixes the HarfBuzz scale first, then the
 * variable axes, then reads the line metrics from the font as configured. Later lookups and ink
 * measurements ask HarfBuzz in font units, while rendering goes through the FreeType face, whose
 * current size and glyph slot carry over between calls. Const methods therefore still change
 * shared state.
 */
#include "platform/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include <hb-ot.h>
#include <hb.h>

namespace khv::platform {
namespace {

// Started by the first caller and shared by every face. A failed start is remembered as null and
// not tried again. It is never shut down, so a face destroyed late can still be released.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

// Starts at 1, so the default id 0 belongs to no loaded face. Failed loads use up no id.
std::atomic<uint32_t> next_face_id{1};

// Packs four letters with the first in the highest byte, the layout of OpenType tags: "wght" gives
// 0x77676874.
constexpr FT_ULong tag(char a, char b, char c, char d) {
    return (FT_ULong(a) << 24) | (FT_ULong(b) << 16) | (FT_ULong(c) << 8) | FT_ULong(d);
}

}  // namespace

std::unique_ptr<FontFace> FontFace::load(const std::string& path, int index, int weight, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<FontFace> {
        if (error) *error = path + ": " + why;
        return nullptr;
    };
    if (!library()) return fail("FreeType did not start");
    // Owned from here on, so every early return lets the destructor release whatever was already
    // opened.
    std::unique_ptr<FontFace> face(new FontFace());
    face->_path = path;
    face->_weight = weight;
    if (FT_New_Face(library(), path.c_str(), index, &face->_ft_face) != 0)
        return fail("cannot open the font");
    FT_Face ft = face->_ft_face;
    if (!FT_IS_SCALABLE(ft)) return fail("not a scalable font");

    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) return fail("cannot read the font");
    hb_face_t* hb_face = hb_face_create(blob, static_cast<unsigned>(index));
    // The HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the
    // face, so the local references can go at once.
    hb_blob_destroy(blob);
    face->_hb_font = hb_font_create(hb_face);
    hb_face_destroy(hb_face);
    face->_units_per_em = static_cast<int>(ft->units_per_EM > 0 ? ft->units_per_EM : 1000);
    // With the scale equal to the em size, HarfBuzz reports positions in font units.
    hb_font_set_scale(face->_hb_font, face->_units_per_em, face->_units_per_em);

    // A variable font takes the weight on its wght axis, clamped to the axis's range.
    if (FT_HAS_MULTIPLE_MASTERS(ft)) {
        FT_MM_Var* mm = nullptr;
        if (FT_Get_MM_Var(ft, &mm) == 0 && mm) {
            // FreeType takes one value per axis in the font's own order, so the other axes are
            // filled with their defaults.
            std::vector<FT_Fixed> coords(mm->num_axis);
            for (FT_UInt a = 0; a < mm->num_axis; ++a) {
                coords[a] = mm->axis[a].def;
                if (mm->axis[a].tag == tag('w', 'g', 'h', 't')) {
                    // FreeType's axis values are 16.16 fixed point: 700 becomes 45875200. HarfBuzz
                    // wants a float, so the clamped value is divided back, and both use the same
                    // weight.
                    const FT_Fixed want = static_cast<FT_Fixed>(weight) << 16;
                    coords[a] = std::clamp(want, mm->axis[a].minimum, mm->axis[a].maximum);
                    face->_variable = true;
                    const hb_variation_t variation{HB_TAG('w', 'g', 'h', 't'),
                                                   static_cast<float>(coords[a]) / 65536.0f};
                    hb_font_set_variations(face->_hb_font, &variation, 1);
                }
            }
            FT_Set_Var_Design_Coordinates(ft, mm->num_axis, coords.data());
            FT_Done_MM_Var(library(), mm);
        }
    }

    // Typographic metrics from OS/2 when the font asks for them (USE_TYPO_METRICS), else hhea.
    hb_position_t asc = 0, desc = 0, gap = 0;
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(face->_hb_font, &extents)) {
        asc = extents.ascender;
        // HarfBuzz gives the descender as negative below the baseline; it is stored as a positive
        // distance.
        desc = -extents.descender;
        gap = extents.line_gap;
    }
    if (asc <= 0) asc = ft->ascender;
    if (desc <= 0) desc = -ft->descender;
    // Last resort when neither library gives a usable value: 80% and 20% of the em, so 1638 and
    // 409 for 2048 units.
    face->_ascent = asc > 0 ? asc : face->_units_per_em * 8 / 10;
    face->_descent = desc > 0 ? desc : face->_units_per_em * 2 / 10;
    face->_line_gap = std::max(0, static_cast<int>(gap));
    face->_id = next_face_id++;
    return face;
}

// Either handle may still be null when loading stopped halfway.
FontFace::~FontFace() {
    if (_hb_font) hb_font_destroy(_hb_font);
    if (_ft_face) FT_Done_Face(_ft_face);
}

bool FontFace::has_glyph(uint32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's "missing glyph" shape, so it counts as not found.
    return hb_font_get_nominal_glyph(_hb_font, codepoint, &glyph) && glyph != 0;
}

FontFace::InkExtent FontFace::ink_extent(uint32_t glyph) const {
    if (auto it = _ink.find(glyph); it != _ink.end()) return it->second;
    InkExtent ink;
    hb_glyph_extents_t extents{};
    if (hb_font_get_glyph_extents(_hb_font, glyph, &extents)) {
        ink.top = std::max(0, static_cast<int>(extents.y_bearing));
        // The height is negative because y points up. A bearing of 700 with height -900 ends at
        // -200, giving a bottom of 200; ink that ends above the baseline gives 0.
        ink.bottom = std::max(0, -static_cast<int>(extents.y_bearing + extents.height));
        ink.left = static_cast<int>(extents.x_bearing);
        ink.right = static_cast<int>(extents.x_bearing + extents.width);
    }
    // A glyph without extents is stored too, as zeros, so it is not asked for again.
    _ink.emplace(glyph, ink);
    return ink;
}

std::optional<GlyphBitmap> FontFace::render(uint32_t glyph, float pixel_size, int x_shift) const {
    FT_Face ft = _ft_face;
    if (pixel_size != _current_pixel_size) {
        // FreeType sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 12.5 becomes
        // 800. The floor of 64 is one pixel.
        const auto size = static_cast<FT_F26Dot6>(std::lround(pixel_size * 64.0f));
        if (FT_Set_Char_Size(ft, 0, std::max<FT_F26Dot6>(size, 64), 72, 72) != 0) return std::nullopt;
        // Recorded only after success, so a failed size change is tried again by the next call.
        _current_pixel_size = pixel_size;
    }
    // Light hinting snaps only vertically, so advances stay those that HarfBuzz shaped with.
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    if (x_shift != 0 && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The loaded outline is already scaled to 64ths of a pixel, so a shift of 16 moves it a
        // quarter pixel.
        FT_Outline_Translate(&ft->glyph->outline, std::clamp(x_shift, 0, 63), 0);
    }
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    GlyphBitmap out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = ft->glyph->bitmap_left;
    out.top = ft->glyph->bitmap_top;
    if (out.width > 0 && out.height > 0) {
        // The bitmap belongs to the glyph slot, which the next load overwrites, so the pixels are
        // copied out.
        out.alpha = std::make_unique<uint8_t[]>(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y) {
            // Rows in the source are pitch bytes apart, which can exceed the width; the copy is
            // packed tightly.
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                std::memcpy(out.alpha.get() + static_cast<size_t>(y) * out.width, row,
                            static_cast<size_t>(out.width));
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                for (int x = 0; x < out.width; ++x) {
                    out.alpha[static_cast<size_t>(y) * out.width + x] =
                        (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                }
            } else {
                return std::nullopt;
            }
        }
    }
    return out;
}

}  // namespace khv::platform
