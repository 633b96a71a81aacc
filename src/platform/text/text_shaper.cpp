#include "platform/text/text_shaper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include <fribidi.h>
#include <hb.h>
#include <linebreak.h>

#include "platform/text/font_face.h"
#include "platform/text/font_library.h"
#include "platform/text/translation_server.h"

namespace khv::platform {
namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;
constexpr uint32_t ELLIPSIS = 0x2026;
constexpr std::size_t NO_SOURCE = std::numeric_limits<std::size_t>::max();

// Decodes UTF-8, one code point per character with its byte offset; bad bytes become U+FFFD.
void decode_utf8(std::string_view text, std::vector<uint32_t>& cps, std::vector<std::size_t>& offsets) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp = REPLACEMENT;
        std::size_t len = 1;
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra == 0) {
            cp = c;
        } else if (extra > 0 && i + static_cast<std::size_t>(extra) < text.size()) {
            uint32_t v = c & (0x3F >> extra);
            bool ok = true;
            for (int k = 1; k <= extra; ++k) {
                const auto d = static_cast<unsigned char>(text[i + k]);
                if ((d & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                v = (v << 6) | (d & 0x3F);
            }
            const uint32_t min = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (ok && v >= min && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
                len = static_cast<std::size_t>(extra) + 1;
            }
        }
        cps.push_back(cp);
        offsets.push_back(i);
        i += len;
    }
}

bool is_mark(hb_unicode_funcs_t* uf, uint32_t cp) {
    const auto gc = hb_unicode_general_category(uf, cp);
    return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
           (cp >= 0xFE00 && cp <= 0xFE0F);
}

// Whether a character that no face has would leave a gap the reader should see: everything but
// controls, format characters and separators, which draw nothing anyway.
bool shows_when_missing(hb_unicode_funcs_t* uf, uint32_t cp) {
    switch (hb_unicode_general_category(uf, cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
            return false;
        default:
            return cp != REPLACEMENT;
    }
}

bool is_space(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x00A0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B) ||
           cp == 0x205F;
}

// One paragraph shaped as a whole, in logical order.
struct Run {
    std::size_t start = 0, end = 0;  // code point range
    int level = 0;
    FontFace* face = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
    struct G {
        uint32_t glyph;
        float advance, dx, dy;  // pixels
        std::size_t cluster;    // code point index
    };
    std::vector<G> glyphs;  // visual order within the run
};

struct Paragraph {
    std::vector<uint32_t> cps;
    std::vector<std::size_t> offsets;  // byte offsets in the whole text
    std::vector<FriBidiLevel> levels;
    bool rtl = false;
    std::vector<Run> runs;
    std::vector<float> advance;       // per code point: the advance of the cluster it starts
    std::vector<bool> cluster_start;  // a line may end before this code point
    std::vector<char> breaks;         // libunibreak's answer after each code point
};

struct Context {
    FontLibrary& fonts;
    const TextStyle& style;
    std::string language;
    hb_language_t hb_language;
    bool locale_rtl;
};

// Punctuation, arrows and symbols that no script owns: dashes, quotes, bullets, the ellipsis,
// guillemets, arrows, geometric shapes, stars and check marks.
bool is_interface_symbol(uint32_t cp) {
    return (cp >= 0x2010 && cp <= 0x2027) || (cp >= 0x2030 && cp <= 0x205E) ||
           (cp >= 0x2190 && cp <= 0x21FF) || (cp >= 0x25A0 && cp <= 0x27BF);
}

void shape_paragraph(const Context& ctx, Paragraph& p, std::optional<bool> forced_rtl) {
    const std::size_t n = p.cps.size();
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    p.levels.assign(n, 0);
    p.advance.assign(n, 0.0f);
    p.cluster_start.assign(n + 1, false);
    p.cluster_start[n] = true;
    p.runs.clear();

    // Direction and embedding levels.
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    const auto* str = reinterpret_cast<const FriBidiChar*>(p.cps.data());
    fribidi_get_bidi_types(str, static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(str, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_LTR;
    if (forced_rtl) {
        base = *forced_rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    } else if (ctx.style.direction == TextDirection::LTR) {
        base = FRIBIDI_PAR_LTR;
    } else if (ctx.style.direction == TextDirection::RTL) {
        base = FRIBIDI_PAR_RTL;
    } else {
        const FriBidiParType found =
            n ? fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(n)) : FRIBIDI_PAR_ON;
        base = found == FRIBIDI_PAR_RTL   ? FRIBIDI_PAR_RTL
               : found == FRIBIDI_PAR_LTR ? FRIBIDI_PAR_LTR
                                          : (ctx.locale_rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR);
    }
    if (n > 0 &&
        fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                            &base, p.levels.data()) == 0) {
        std::fill(p.levels.begin(), p.levels.end(), base == FRIBIDI_PAR_RTL ? 1 : 0);
    }
    p.rtl = base == FRIBIDI_PAR_RTL;
    if (n == 0) return;

    // Scripts: common and inherited characters take their neighbour's script.
    std::vector<hb_script_t> scripts(n);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < n; ++i) {
        hb_script_t s = hb_unicode_script(uf, p.cps[i]);
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN)
            s = last;
        else
            last = s;
        scripts[i] = s;
    }
    hb_script_t next = HB_SCRIPT_LATIN;
    for (std::size_t i = n; i-- > 0;) {
        if (scripts[i] == HB_SCRIPT_INVALID)
            scripts[i] = next;
        else
            next = scripts[i];
    }

    // Faces: marks and format characters stay in their base's face. A character that no face has is
    // shaped as U+FFFD from the face that has that (the fallback face), so it shows as a replacement
    // mark instead of the empty box of a face's missing glyph.
    std::vector<FontFace*> faces(n);
    std::vector<uint32_t> shaped = p.cps;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && is_mark(uf, p.cps[i]) && faces[i - 1]) {
            faces[i] = faces[i - 1];
            continue;
        }
        auto role = FontLibrary::role_for_script(scripts[i], ctx.language);
        // Nastaliq draws arrows, chevrons, bullets and stars as small calligraphic marks ("›" looks like
        // a comma): Urdu lines show them in the interface face, as the other scripts do.
        if (role == FontLibrary::Role::URDU && is_interface_symbol(p.cps[i]))
            role = FontLibrary::Role::INTERFACE;
        faces[i] = ctx.fonts.face_for_codepoint(p.cps[i], role, ctx.style.weight);
        if (faces[i] && !faces[i]->has_glyph(p.cps[i]) && shows_when_missing(uf, p.cps[i])) {
            shaped[i] = REPLACEMENT;
            faces[i] = ctx.fonts.face_for_codepoint(REPLACEMENT, role, ctx.style.weight);
        }
    }

    // Runs of one level, script and face, shaped with the whole paragraph as context.
    const float scale_base = ctx.style.size;
    hb_buffer_t* buffer = hb_buffer_create();
    std::size_t start = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && p.levels[i] == p.levels[start] && scripts[i] == scripts[start] &&
            faces[i] == faces[start])
            continue;
        Run run;
        run.start = start;
        run.end = i;
        run.level = p.levels[start];
        run.face = faces[start];
        run.script = scripts[start];
        if (run.face) {
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf32(buffer, shaped.data(), static_cast<int>(n), static_cast<unsigned>(start),
                                static_cast<int>(i - start));
            hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, run.script);
            hb_buffer_set_language(buffer, ctx.hb_language);
            hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
            hb_shape(run.face->hb_font(), buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
            const float scale = scale_base / static_cast<float>(run.face->units_per_em());
            run.glyphs.reserve(count);
            for (unsigned g = 0; g < count; ++g) {
                const std::size_t cluster = info[g].cluster;
                run.glyphs.push_back({info[g].codepoint, pos[g].x_advance * scale, pos[g].x_offset * scale,
                                      pos[g].y_offset * scale, cluster});
                if (cluster < n) {
                    p.advance[cluster] += pos[g].x_advance * scale;
                    p.cluster_start[cluster] = true;
                }
            }
        }
        p.runs.push_back(std::move(run));
        start = i;
    }
    hb_buffer_destroy(buffer);
    for (const Run& run : p.runs) p.cluster_start[run.start] = true;
    // A consonant after a virama (or a joiner) belongs to the same syllable: no line ends or cut there,
    // even where the font draws the half form as a glyph cluster of its own.
    for (std::size_t i = 1; i < n; ++i) {
        if (p.cps[i - 1] == 0x200D ||
            hb_unicode_combining_class(uf, p.cps[i - 1]) == HB_UNICODE_COMBINING_CLASS_VIRAMA) {
            p.cluster_start[i] = false;
        }
    }

    // Break opportunities.
    p.breaks.assign(n, LINEBREAK_NOBREAK);
    static std::once_flag unibreak_ready;
    std::call_once(unibreak_ready, init_linebreak);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(p.cps.data()), n, ctx.language.c_str(),
                         p.breaks.data());
}

// The visible width of code points [a, b): trailing spaces hang past the edge.
float span_width(const Paragraph& p, std::size_t a, std::size_t b) {
    while (b > a && is_space(p.cps[b - 1])) --b;
    float w = 0.0f;
    for (std::size_t i = a; i < b; ++i) w += p.advance[i];
    return w;
}

struct LineRange {
    std::size_t a, b;
};

// Greedy line breaking at the allowed opportunities; a word wider than the line breaks between clusters.
std::vector<LineRange> break_lines(const Paragraph& p, float max_width) {
    const std::size_t n = p.cps.size();
    std::vector<LineRange> lines;
    if (max_width <= 0.0f || n == 0) {
        lines.push_back({0, n});
        return lines;
    }
    std::size_t a = 0;
    while (a < n) {
        float width = 0.0f;          // of [a, i) without trailing spaces
        float running = 0.0f;        // of [a, i) with them
        std::size_t last_break = 0;  // a line may end after last_break - 1 (0: none yet)
        std::size_t i = a;
        std::size_t end = n;
        for (; i < n; ++i) {
            running += p.advance[i];
            if (!is_space(p.cps[i])) width = running;
            if (width > max_width && i > a) {
                if (last_break > a) {
                    end = last_break;
                } else {
                    // No opportunity on the line: break before the cluster that overflows.
                    std::size_t cut = i;
                    while (cut > a + 1 && !p.cluster_start[cut]) --cut;
                    end = std::max(cut, a + 1);
                    while (end < n && !p.cluster_start[end]) ++end;
                }
                break;
            }
            if (p.breaks[i] == LINEBREAK_ALLOWBREAK && p.cluster_start[i + 1]) last_break = i + 1;
        }
        if (i == n) end = n;
        lines.push_back({a, end});
        a = end;
    }
    return lines;
}

// The glyphs of code points [a, b) of a paragraph, laid out visually on one line from x = 0.
struct PlacedLine {
    std::vector<TextLayout::Glyph> glyphs;
    float width = 0.0f;
    float ascent = 0.0f, descent = 0.0f;
};

PlacedLine place_line(const Paragraph& p, std::size_t a, std::size_t b, const TextStyle& style,
                      const FontFace* fallback_metrics) {
    PlacedLine line;
    while (b > a && is_space(p.cps[b - 1])) --b;
    struct Piece {
        const Run* run;
        int level;
    };
    std::vector<Piece> pieces;
    for (const Run& run : p.runs) {
        if (run.end <= a || run.start >= b) continue;
        pieces.push_back({&run, run.level});
    }
    // Reverse every maximal sequence at or above each level, from the highest down to the lowest odd one.
    int highest = 0, lowest_odd = 255;
    for (const Piece& piece : pieces) {
        highest = std::max(highest, piece.level);
        if (piece.level & 1) lowest_odd = std::min(lowest_odd, piece.level);
    }
    for (int level = highest; level >= lowest_odd && level > 0; --level) {
        std::size_t i = 0;
        while (i < pieces.size()) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < pieces.size() && pieces[j].level >= level) ++j;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                         pieces.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    // A line is as tall as the interface face's metrics, or as the ink of its glyphs where they reach
    // further (Arabic and Nastaliq marks and swashes, Devanagari vowel signs), taken from each glyph's
    // real extent: scripts whose fonts declare very tall metrics for rare stacks do not spread every
    // line apart, and a face whose strokes reach past what it declares (Nastaliq) still fits its line.
    // The same holds across: ink that sweeps past the first pen or the last advance widens the line.
    if (fallback_metrics) {
        const float scale = style.size / static_cast<float>(fallback_metrics->units_per_em());
        line.ascent = fallback_metrics->ascent() * scale;
        line.descent = fallback_metrics->descent() * scale;
    }
    float x = 0.0f;
    float ink_left = 0.0f, ink_right = 0.0f;
    for (const Piece& piece : pieces) {
        const FontFace* face = piece.run->face;
        const float scale = face ? style.size / static_cast<float>(face->units_per_em()) : 0.0f;
        for (const Run::G& g : piece.run->glyphs) {
            if (g.cluster < a || g.cluster >= b) continue;
            const std::size_t source = g.cluster < p.offsets.size() ? p.offsets[g.cluster] : NO_SOURCE;
            line.glyphs.push_back({face, g.glyph, Vec2{x + g.dx, -g.dy}, source});
            if (face && face != fallback_metrics) {
                const FontFace::InkExtent ink = face->ink_extent(g.glyph);
                // A little air above the tallest mark and below the deepest descender.
                line.ascent = std::max(line.ascent, ink.top * scale + g.dy + style.size * 0.08f);
                line.descent = std::max(line.descent, ink.bottom * scale - g.dy + style.size * 0.08f);
                if (ink.right > ink.left) {
                    ink_left = std::min(ink_left, x + g.dx + ink.left * scale);
                    ink_right = std::max(ink_right, x + g.dx + ink.right * scale);
                }
            }
            x += g.advance;
        }
    }
    // Ink behind the first pen moves the line right by as much; ink past the last advance widens it.
    const float lead = -ink_left;
    if (lead > 0.0f) {
        for (TextLayout::Glyph& glyph : line.glyphs) glyph.origin.x += lead;
    }
    line.width = std::max(x, ink_right) + std::max(lead, 0.0f);
    return line;
}

}  // namespace

TextLayout TextShaper::layout(std::string_view text, const TextStyle& style) const {
    const TranslationServer& tr = TranslationServer::singleton();
    const std::string language = style.language.empty() ? tr.locale() : style.language;
    std::string hb_tag = language;
    std::replace(hb_tag.begin(), hb_tag.end(), '_', '-');
    const bool locale_rtl =
        style.language.empty() ? tr.is_layout_rtl() : TranslationServer::is_rtl_locale(language);
    Context ctx{_fonts, style, language, hb_language_from_string(hb_tag.c_str(), -1), locale_rtl};

    TextLayout out;
    out.font_size = style.size;
    const FontFace* primary = _fonts.face(FontLibrary::Role::INTERFACE, style.weight);
    const float spacing = std::max(0.1f, style.line_spacing);
    const float max_width = style.max_width > 0.0f ? style.max_width : 0.0f;
    float y = 0.0f;
    float widest = 0.0f;

    auto add_line = [&](PlacedLine&& placed, bool rtl) {
        TextLayout::Line line;
        line.first_glyph = out.glyphs.size();
        line.glyph_count = placed.glyphs.size();
        line.width = placed.width;
        line.ascent = placed.ascent;
        line.descent = placed.descent;
        line.rtl = rtl;
        for (auto& g : placed.glyphs) out.glyphs.push_back(g);
        widest = std::max(widest, placed.width);
        out.lines.push_back(line);
    };
    const int max_lines = style.max_lines > 0 ? style.max_lines : std::numeric_limits<int>::max();

    // Paragraphs split at line feeds.
    std::size_t para_start = 0;
    while (para_start <= text.size() && static_cast<int>(out.lines.size()) < max_lines) {
        std::size_t para_end = text.find('\n', para_start);
        if (para_end == std::string_view::npos) para_end = text.size();
        std::string_view piece = text.substr(para_start, para_end - para_start);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);

        Paragraph p;
        decode_utf8(piece, p.cps, p.offsets);
        for (auto& off : p.offsets) off += para_start;
        shape_paragraph(ctx, p, std::nullopt);

        std::vector<LineRange> ranges = break_lines(p, style.wrap ? max_width : 0.0f);
        const bool more_paragraphs = para_end < text.size();
        for (std::size_t li = 0; li < ranges.size(); ++li) {
            const bool last_allowed = static_cast<int>(out.lines.size()) + 1 == max_lines;
            const bool text_goes_on = li + 1 < ranges.size() || more_paragraphs;
            const LineRange r = ranges[li];
            const bool too_wide = max_width > 0.0f && span_width(p, r.a, r.b) > max_width + 0.01f;
            const bool cut = (last_allowed && text_goes_on) || too_wide;
            if (!cut) {
                add_line(place_line(p, r.a, r.b, style, primary), p.rtl);
                if (last_allowed) break;
                continue;
            }
            out.truncated = true;
            // Cut: keep as many clusters as fit with the ellipsis, then shape the kept part with the
            // ellipsis again, in the paragraph's direction, so joining and ordering stay right.
            float ellipsis_width = 0.0f;
            if (style.ellipsis) {
                Paragraph e;
                e.cps = {ELLIPSIS};
                e.offsets = {NO_SOURCE};
                shape_paragraph(ctx, e, p.rtl);
                ellipsis_width = span_width(e, 0, 1);
            }
            const float room =
                max_width > 0.0f ? max_width - ellipsis_width : std::numeric_limits<float>::max();
            std::size_t keep = r.a;
            float running = 0.0f, visible = 0.0f;
            for (std::size_t i = r.a; i < r.b; ++i) {
                running += p.advance[i];
                if (!is_space(p.cps[i])) visible = running;
                if (!p.cluster_start[i + 1]) continue;
                if (visible > room) break;
                keep = i + 1;
            }
            // Retry with fewer clusters while the re-shaped line is still too wide.
            for (int attempt = 0;; ++attempt) {
                std::size_t end = keep;
                while (end > r.a && is_space(p.cps[end - 1])) --end;
                Paragraph q;
                q.cps.assign(p.cps.begin() + static_cast<std::ptrdiff_t>(r.a),
                             p.cps.begin() + static_cast<std::ptrdiff_t>(end));
                q.offsets.assign(p.offsets.begin() + static_cast<std::ptrdiff_t>(r.a),
                                 p.offsets.begin() + static_cast<std::ptrdiff_t>(end));
                if (style.ellipsis) {
                    q.cps.push_back(ELLIPSIS);
                    q.offsets.push_back(NO_SOURCE);
                }
                shape_paragraph(ctx, q, p.rtl);
                PlacedLine placed = place_line(q, 0, q.cps.size(), style, primary);
                if (max_width <= 0.0f || placed.width <= max_width + 0.01f || end == r.a || attempt == 8) {
                    add_line(std::move(placed), p.rtl);
                    break;
                }
                std::size_t back = end - 1;
                while (back > r.a && !p.cluster_start[back]) --back;
                keep = back;
            }
            if (last_allowed) break;
        }
        if (para_end >= text.size()) break;
        para_start = para_end + 1;
    }
    if (out.lines.empty()) {
        PlacedLine empty;
        if (primary) {
            const float scale = style.size / static_cast<float>(primary->units_per_em());
            empty.ascent = primary->ascent() * scale;
            empty.descent = primary->descent() * scale;
        }
        add_line(std::move(empty), locale_rtl);
    }

    // Every line of a text is as tall as its tallest, so paragraphs keep an even rhythm.
    float ascent = 0.0f, descent = 0.0f;
    for (const auto& line : out.lines) {
        ascent = std::max(ascent, line.ascent);
        descent = std::max(descent, line.descent);
    }
    const float natural = ascent + descent;
    const float extra = natural * (spacing - 1.0f);
    for (auto& line : out.lines) {
        line.ascent = ascent;
        line.descent = descent;
        line.baseline = y + ascent + std::max(0.0f, extra) * 0.5f;
        y += natural + extra;
        for (std::size_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g)
            out.glyphs[g].origin.y += line.baseline;
    }

    // Alignment within the given width, or within the widest line.
    const float box = max_width > 0.0f ? max_width : widest;
    for (auto& line : out.lines) {
        float left = 0.0f;
        TextAlign align = style.align;
        if (align == TextAlign::START) align = line.rtl ? TextAlign::RIGHT : TextAlign::LEFT;
        if (align == TextAlign::END) align = line.rtl ? TextAlign::LEFT : TextAlign::RIGHT;
        if (align == TextAlign::RIGHT) left = box - line.width;
        if (align == TextAlign::CENTER) left = (box - line.width) * 0.5f;
        line.left = left;
        for (std::size_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g)
            out.glyphs[g].origin.x += left;
    }
    out.size = Vec2{widest, y};
    return out;
}

}  // namespace khv::platform
