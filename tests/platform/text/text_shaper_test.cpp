#include "platform/text/text_shaper.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <hb.h>

#include "platform/text/font_face.h"
#include "platform/text/font_library.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"
#include "support/run_command.h"

namespace khv::platform {
namespace {

constexpr std::size_t ELLIPSIS_SOURCE = static_cast<std::size_t>(-1);

class TextShaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(FontLibrary::singleton().check(&error)) << error;
        TranslationServer::singleton().set_locale("ru");
    }
    void TearDown() override { TranslationServer::singleton().set_locale("ru"); }

    static TextLayout set(std::string_view text, TextStyle style) {
        return TextShaper(FontLibrary::singleton()).layout(text, style);
    }
    static TextStyle style(float max_width = 0.0f, TextDirection direction = TextDirection::AUTO) {
        TextStyle s;
        s.size = 20.0f;
        s.max_width = max_width;
        s.direction = direction;
        return s;
    }
    // The byte offsets of the glyphs of line `line`, left to right.
    static std::vector<std::size_t> visual_sources(const TextLayout& layout, std::size_t line = 0) {
        std::vector<std::size_t> out;
        const auto& l = layout.lines.at(line);
        for (std::size_t g = l.first_glyph; g < l.first_glyph + l.glyph_count; ++g)
            out.push_back(layout.glyphs[g].source);
        return out;
    }
    // Where in the visual order the glyph showing byte `offset` is; -1 when none shows it.
    static int position_of(const std::vector<std::size_t>& visual, std::size_t offset) {
        const auto it = std::find(visual.begin(), visual.end(), offset);
        return it == visual.end() ? -1 : static_cast<int>(it - visual.begin());
    }
};

TEST_F(TextShaperTest, OrdersAMixedArabicLineWithNumbersAndALatinName) {
    // "John won round 3": Arabic words around a Latin name and a number, a right-to-left paragraph.
    const std::string won = "فاز", round = "بالجولة";
    const std::string text = won + " John " + round + " 37";
    const TextLayout layout = set(text, style());
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].rtl);
    const auto visual = visual_sources(layout);
    const std::size_t john = text.find("John"), number = text.find("37"), round_at = text.find(round);
    const int three = position_of(visual, number), seven = position_of(visual, number + 1);
    const int round_first = position_of(visual, round_at),
              round_last = position_of(visual, round_at + round.size() - 2);
    const int j = position_of(visual, john), n = position_of(visual, john + 3);
    const int won_first = position_of(visual, 0), won_last = position_of(visual, won.size() - 2);
    for (int p : {three, seven, round_first, round_last, j, n, won_first, won_last}) ASSERT_GE(p, 0);
    // Left to right on screen: "37", the second Arabic word, "John", the first Arabic word; numbers and
    // Latin read left to right, Arabic words right to left.
    EXPECT_LT(three, seven);
    EXPECT_LT(seven, round_last);
    EXPECT_LT(round_last, round_first);
    EXPECT_LT(round_first, j);
    EXPECT_LT(j, n);
    EXPECT_LT(n, won_last);
    EXPECT_LT(won_last, won_first);
    // A Latin name followed by a number in right-to-left text keeps them together, name first.
    const std::string tail = won + " John 12";
    const auto tail_visual = visual_sources(set(tail, style()));
    EXPECT_LT(position_of(tail_visual, tail.find("John")), position_of(tail_visual, tail.find("12")));
    EXPECT_LT(position_of(tail_visual, tail.find("12")), position_of(tail_visual, 0));
    // The letters are joined: the first letter takes its initial form, not the isolated one.
    const TextLayout alone = set("ف", style());
    ASSERT_FALSE(alone.glyphs.empty());
    EXPECT_NE(layout.glyphs[layout.lines[0].first_glyph + won_first].glyph, alone.glyphs[0].glyph);
}

TEST_F(TextShaperTest, IsolateMarksKeepAFractionLeftToRightInsideRightToLeftText) {
    const std::string level = "المستوى ";
    const std::string bare = level + "3 / 20";
    const std::string isolated = level + "\u2066" + "3 / 20" + "\u2069";
    const auto order = [&](const std::string& text) {
        const TextLayout layout = set(text, style());
        const auto visual = visual_sources(layout);
        return std::pair{position_of(visual, text.find('3')), position_of(visual, text.find("20"))};
    };
    const auto [bare3, bare20] = order(bare);
    const auto [iso3, iso20] = order(isolated);
    ASSERT_GE(bare3, 0);
    ASSERT_GE(iso3, 0);
    EXPECT_GT(bare3, bare20) << "without isolates the fraction reads right to left";
    EXPECT_LT(iso3, iso20) << "inside the isolate it reads left to right";
}

TEST_F(TextShaperTest, ShapesDevanagariConjunctsIntoFewerGlyphsThanCodePoints) {
    struct Case {
        const char* language;
        const char* word;
        std::size_t code_points;
    };
    const Case cases[] = {
        {"hi", "क्षत्रिय", 8},  // two conjuncts and a vowel sign before its consonant
        {"hi", "स्त्री", 6},
        {"bn", "ক্ষমতা", 6},
    };
    for (const Case& c : cases) {
        TextStyle s = style();
        s.language = c.language;
        const TextLayout layout = set(c.word, s);
        EXPECT_LT(layout.glyphs.size(), c.code_points) << c.word;
        for (const auto& g : layout.glyphs) {
            EXPECT_NE(g.glyph, 0u) << c.word << ": a missing glyph";
            ASSERT_NE(g.face, nullptr);
            EXPECT_NE(g.face->path().find(std::string(c.language) == "hi" ? "Devanagari" : "Bengali"),
                      std::string::npos)
                << g.face->path();
        }
    }
    // The i vowel sign of "कि" is written before its consonant: its glyph comes first on screen.
    const std::string ki = "कि";
    const TextLayout layout = set(ki, style());
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_LT(layout.glyphs[0].origin.x, layout.glyphs[1].origin.x);
}

TEST_F(TextShaperTest, PicksAFaceForEveryScriptWithoutMissingGlyphs) {
    struct Case {
        const char* language;
        const char* text;
        const char* face;
    };
    const Case cases[] = {
        {"ru", "Хвостобой", "Inter"},       {"zh_CN", "尾巴大战", "CJK"},
        {"ja", "しっぽバトル", "CJK"},      {"ar", "معركة الذيول", "NotoSansArabic"},
        {"ur", "دُم کی لڑائی", "Nastaliq"},  {"bn", "লেজের লড়াই", "Bengali"},
        {"hi", "पूँछ की लड़ाई", "Devanagari"},
    };
    for (const Case& c : cases) {
        TextStyle s = style();
        s.language = c.language;
        const TextLayout layout = set(c.text, s);
        ASSERT_FALSE(layout.glyphs.empty()) << c.text;
        for (const auto& g : layout.glyphs) {
            EXPECT_NE(g.glyph, 0u) << c.text;
            EXPECT_NE(g.face->path().find(c.face), std::string::npos) << c.text << " in " << g.face->path();
        }
    }
}

TEST_F(TextShaperTest, UrduLinesShowArrowsStarsAndChevronsInTheInterfaceFace) {
    // Nastaliq's own chevron is a comma-sized mark: a button's trailing "›" would read as punctuation.
    struct Case {
        const char* text;
        const char* symbol;
    };
    const Case cases[] = {
        {"کھیلیں  ›", "›"},  {"منتخب کریں  →", "→"}, {"★  آواز", "★"},
        {"ٹیم میں  ✓", "✓"}, {"ابھی  •  تکڑی", "•"},
    };
    for (const Case& c : cases) {
        TextStyle s = style();
        s.language = "ur";
        const std::string text = c.text;
        const TextLayout layout = set(text, s);
        ASSERT_EQ(layout.lines.size(), 1u) << c.text;
        const std::size_t at = text.find(c.symbol);
        bool seen = false;
        for (const auto& g : layout.glyphs) {
            ASSERT_NE(g.face, nullptr) << c.text;
            EXPECT_NE(g.glyph, 0u) << c.text;
            const bool symbol = g.source == at;
            seen = seen || symbol;
            EXPECT_EQ(g.face->path().find("Nastaliq") == std::string::npos, symbol)
                << c.text << ": byte " << g.source << " in " << g.face->path();
        }
        EXPECT_TRUE(seen) << c.text;
    }
    // The trailing chevron of a right-to-left line ends it on the left and points that way: the glyph
    // of "‹" in the same face.
    TextStyle urdu = style();
    urdu.language = "ur";
    const std::string play = "کھیلیں  ›";
    const TextLayout line = set(play, urdu);
    const auto visual = visual_sources(line);
    ASSERT_FALSE(visual.empty());
    EXPECT_EQ(visual.front(), play.find("›"));
    const TextLayout left = set("‹", style());
    ASSERT_EQ(left.glyphs.size(), 1u);
    EXPECT_EQ(line.glyphs[line.lines[0].first_glyph].glyph, left.glyphs[0].glyph);
    EXPECT_EQ(line.glyphs[line.lines[0].first_glyph].face, left.glyphs[0].face);
}

TEST_F(TextShaperTest, WrapsAtWordBreaksWithinTheWidth) {
    const std::vector<std::string> words = {"один", "два", "три", "четыре", "пять", "шесть", "семь"};
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    TextStyle measure = style();
    auto width_of = [&](const std::string& t) { return set(t, measure).size.x; };
    const float space = width_of("a b") - width_of("ab");
    struct Case {
        float max_width;
    };
    for (const Case c : {Case{90.0f}, Case{140.0f}, Case{200.0f}, Case{1000.0f}}) {
        // The greedy lines from the words' own widths.
        std::vector<std::string> expected;
        std::string line;
        float width = 0.0f;
        for (const auto& w : words) {
            const float ww = width_of(w);
            if (!line.empty() && width + space + ww > c.max_width) {
                expected.push_back(line);
                line.clear();
                width = 0.0f;
            }
            width += (line.empty() ? 0.0f : space) + ww;
            line += (line.empty() ? "" : " ") + w;
        }
        expected.push_back(line);

        const TextLayout layout = set(text, style(c.max_width));
        ASSERT_EQ(layout.lines.size(), expected.size()) << c.max_width;
        EXPECT_FALSE(layout.truncated);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            EXPECT_LE(layout.lines[i].width, c.max_width + 0.01f) << c.max_width << " line " << i;
            EXPECT_NEAR(layout.lines[i].width, width_of(expected[i]), 0.5f) << expected[i];
        }
        EXPECT_LE(layout.size.x, c.max_width + 0.01f);
    }
}

TEST_F(TextShaperTest, BreaksAWordTooLongForTheLineAndHonoursLineFeeds) {
    const TextLayout layout = set("Хвостобойхвостобойхвостобой", style(80.0f));
    EXPECT_GE(layout.lines.size(), 3u);
    for (const auto& line : layout.lines) EXPECT_LE(line.width, 80.01f);
    EXPECT_EQ(set("раз\nдва\n\nтри", style()).lines.size(), 4u);
    // Chinese breaks between ideographs.
    TextStyle zh = style(60.0f);
    zh.language = "zh_CN";
    const TextLayout chinese = set("尾巴大战尾巴大战尾巴大战", zh);
    EXPECT_GE(chinese.lines.size(), 3u);
    for (const auto& line : chinese.lines) EXPECT_LE(line.width, 60.01f);
}

TEST_F(TextShaperTest, CutsWithAnEllipsisOnTheSideWhereTheTextGoesOn) {
    struct Case {
        const char* text;
        bool rtl;
    };
    const Case cases[] = {
        {"Нажми E рядом с постройкой, чтобы поднять её порывом ветра.", false},
        {"اضغط E قرب المبنى لترفعه بهبّة ريح قوية جدًا.", true},
    };
    for (const Case& c : cases) {
        TextStyle s = style(150.0f);
        s.wrap = false;
        const TextLayout layout = set(c.text, s);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_TRUE(layout.truncated);
        EXPECT_LE(layout.lines[0].width, 150.01f);
        EXPECT_GT(layout.lines[0].width, 100.0f) << "the cut keeps what fits";
        const auto visual = visual_sources(layout);
        ASSERT_FALSE(visual.empty());
        EXPECT_EQ(c.rtl ? visual.front() : visual.back(), ELLIPSIS_SOURCE) << c.text;
        EXPECT_EQ(std::count(visual.begin(), visual.end(), ELLIPSIS_SOURCE), 1);
    }
    // Text that fits is left alone.
    TextStyle roomy = style(1000.0f);
    roomy.wrap = false;
    const TextLayout whole = set(cases[0].text, roomy);
    EXPECT_FALSE(whole.truncated);
    for (const auto& g : whole.glyphs) EXPECT_NE(g.source, ELLIPSIS_SOURCE);
    // At most two lines: the second ends in the ellipsis and fits.
    TextStyle two = style(160.0f);
    two.max_lines = 2;
    const TextLayout cut = set(cases[0].text, two);
    ASSERT_EQ(cut.lines.size(), 2u);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(visual_sources(cut, 1).back(), ELLIPSIS_SOURCE);
    EXPECT_LE(cut.lines[1].width, 160.01f);
}

TEST_F(TextShaperTest, MeasuresBySizeAndWeight) {
    TextStyle regular = style();
    TextStyle black = style();
    black.weight = 900;
    TextStyle large = style();
    large.size = 40.0f;
    const Vec2 a = set("Хвостобой", regular).size;
    const Vec2 b = set("Хвостобой", black).size;
    const Vec2 c = set("Хвостобой", large).size;
    EXPECT_GT(a.x, 50.0f);
    EXPECT_GT(b.x, a.x * 1.05f) << "weight 900 is wider than 400";
    EXPECT_NEAR(c.x, a.x * 2.0f, a.x * 0.01f);
    EXPECT_NEAR(c.y, a.y * 2.0f, a.y * 0.01f);
    EXPECT_GT(a.y, 20.0f) << "a line is taller than the em";
    EXPECT_EQ(set("", regular).lines.size(), 1u);
    EXPECT_GT(set("", regular).size.y, 0.0f) << "an empty text still has a line's height";
}

// A title typed in a script none of the game's faces has (the browser's faces are cut down to the game's
// own texts, so there even Polish letters may be missing) must not show as empty boxes.
TEST_F(TextShaperTest, DrawsCharactersNoFaceHasAsTheReplacementMarkOfTheFallbackFace) {
    FontFace* fallback = FontLibrary::singleton().face(FontLibrary::Role::FALLBACK, 400);
    ASSERT_NE(fallback, nullptr);
    ASSERT_TRUE(fallback->has_glyph(0xFFFD));
    hb_codepoint_t replacement = 0;
    ASSERT_TRUE(hb_font_get_nominal_glyph(fallback->hb_font(), 0xFFFD, &replacement));
    struct Case {
        const char* text;
        int replaced;  // glyphs drawn as the replacement mark
        int kept;      // glyphs drawn from the game's own faces (-1: not counted)
    };
    const Case cases[] = {
        {"ไทย", 3, 0},               // Thai
        {"ქართ", 4, 0},              // Georgian
        {"Двор שלום", 4, 5},         // Hebrew after Cyrillic: the word and the space keep their face
        {"кот 🐱", 1, 4},             // an emoji
        {"Łódź 고양이", 0, 8},       // Polish letters and Hangul are in the game's faces
        {"a\u200Db\u2066c", 0, -1},  // a joiner and an isolate draw nothing and are no gap
    };
    for (const Case& c : cases) {
        const TextLayout layout = set(c.text, style());
        int replaced = 0, kept = 0;
        for (const auto& g : layout.glyphs) {
            EXPECT_NE(g.glyph, 0u) << c.text << ": an empty box";
            if (g.face == fallback && g.glyph == replacement)
                ++replaced;
            else
                ++kept;
        }
        EXPECT_EQ(replaced, c.replaced) << c.text;
        if (c.kept >= 0) {
            EXPECT_EQ(kept, c.kept) << c.text;
        }
    }
}

TEST_F(TextShaperTest, AlignsToTheParagraphsStartAndSurvivesBadUtf8) {
    const TextLayout ltr = set("abc", style(300.0f));
    const TextLayout rtl = set("مرحبا", style(300.0f));
    EXPECT_NEAR(ltr.lines[0].left, 0.0f, 0.01f);
    EXPECT_NEAR(rtl.lines[0].left + rtl.lines[0].width, 300.0f, 0.01f);
    TextStyle centred = style(300.0f);
    centred.align = TextAlign::CENTER;
    const TextLayout mid = set("abc", centred);
    EXPECT_NEAR(mid.lines[0].left * 2.0f + mid.lines[0].width, 300.0f, 0.01f);
    // Digits alone follow the active locale's direction.
    TranslationServer::singleton().set_locale("ar");
    EXPECT_TRUE(set("12", style(300.0f)).lines[0].rtl);
    TranslationServer::singleton().set_locale("ru");
    EXPECT_FALSE(set("12", style(300.0f)).lines[0].rtl);
    const TextLayout broken = set(std::string("a\xC3\x28\xFF\xE2\x82", 6), style());
    EXPECT_FALSE(broken.glyphs.empty());
}

TEST_F(TextShaperTest, MirrorsChevronsAndBracketsInRightToLeftLines) {
    // A chevron that points onward in a left-to-right line must point onward (left) in a right-to-left
    // one: the same glyph as its mirror image set left to right.
    struct Case {
        const char* text;
        const char* mirror;
    };
    for (const Case c : {Case{"\u203A", "\u2039"}, Case{"(", ")"}}) {
        SCOPED_TRACE(c.text);
        const TextLayout rtl = set(c.text, style(0.0f, TextDirection::RTL));
        const TextLayout mirrored = set(c.mirror, style(0.0f, TextDirection::LTR));
        ASSERT_EQ(rtl.glyphs.size(), 1u);
        ASSERT_EQ(mirrored.glyphs.size(), 1u);
        EXPECT_EQ(rtl.glyphs[0].glyph, mirrored.glyphs[0].glyph);
    }
    // The same inside Urdu text, whose face draws the chevron too.
    TranslationServer::singleton().set_locale("ur");
    const TextLayout urdu = set("\u06A9\u06BE\u06CC\u0644\u06CC\u06BA  \u203A", style());
    const TextLayout urdu_mirror = set("\u06A9\u06BE\u06CC\u0644\u06CC\u06BA  \u2039", style());
    ASSERT_FALSE(urdu.glyphs.empty());
    EXPECT_TRUE(urdu.lines[0].rtl);
    EXPECT_NE(urdu.glyphs.front().glyph, urdu_mirror.glyphs.front().glyph);
}

TEST_F(TextShaperTest, NeverBreaksAConjunctAfterItsVirama) {
    // A word too long for the line breaks between syllables: never between ल् and का of "हल्का",
    // which would leave a bare virama at the line's end.
    const std::string word = "हल्काहल्काहल्काहल्काहल्का";
    int breaks = 0;
    for (float width = 20.0f; width < 120.0f; width += 2.0f) {
        TextStyle s = style(width);
        s.language = "hi";
        const TextLayout layout = set(word, s);
        for (std::size_t line = 1; line < layout.lines.size(); ++line) {
            std::size_t start = word.size();
            const auto& l = layout.lines[line];
            for (std::size_t g = l.first_glyph; g < l.first_glyph + l.glyph_count; ++g) {
                start = std::min(start, layout.glyphs[g].source);
            }
            ASSERT_GE(start, 3u);
            EXPECT_NE(word.substr(start - 3, 3), "\u094D") << "line " << line << " at width " << width;
            ++breaks;
        }
    }
    EXPECT_GT(breaks, 10);
}

TEST_F(TextShaperTest, LinesHoldTheirGlyphsInkWithAnEvenRhythm) {
    struct Case {
        const char* language;
        const char* text;
    };
    const Case cases[] = {
        {"ar", "يجذب الكتل وبيوت الكلاب نحوه إلى أن يلمس شيئًا، ويقفز حين يطير نحوه قطّ."},
        {"ur", "کسی چیز کو چھونے تک بلاکوں اور کتوں کے گھروں کو اپنی طرف کھینچتی ہے۔"},
        {"hi", "पूँछ की लड़ाई में बिल्ली ने तीन कुत्तों को गिराया, क्षमता और शक्ति से।"},
        {"bn", "লেজের লড়াইয়ে বিড়াল তিনটি কুকুরকে ফেলে দিল, ক্ষমতা আর শক্তি দিয়ে।"},
        {"ja", "磁石の首輪をつけたネコ。何かに触れるまで、ブロックや犬小屋を引きよせる。"},
        {"ru", "Ёжик в тумане: Йод, Щука, Ъ — ручки и хвостики."},
    };
    for (const Case& c : cases) {
        TextStyle s = style(160.0f);
        s.language = c.language;
        const TextLayout layout = set(c.text, s);
        ASSERT_GE(layout.lines.size(), 2u) << c.language;
        const float pitch = layout.lines[1].baseline - layout.lines[0].baseline;
        // Nastaliq's strokes truly reach over three ems from top to bottom; the others stay nearer.
        EXPECT_LT(pitch, s.size * (std::string_view(c.language) == "ur" ? 3.3f : 2.6f)) << c.language;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const auto& line = layout.lines[i];
            if (i > 0) {
                EXPECT_NEAR(line.baseline - layout.lines[i - 1].baseline, pitch, 0.01f) << c.language;
            }
            // The ink stays within the line's box, whatever the face declares; the scripts set in a
            // face of their own keep it within the line's width too (Nastaliq's swashes reach back
            // past the pen).
            const float top = line.baseline - line.ascent, bottom = line.baseline + line.descent;
            const bool own_face = std::string_view(c.language) != "ru";
            for (std::size_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g) {
                const auto& glyph = layout.glyphs[g];
                const auto ink = glyph.face->ink_extent(glyph.glyph);
                const float scale = s.size / static_cast<float>(glyph.face->units_per_em());
                EXPECT_GE(glyph.origin.y - ink.top * scale, top - 0.01f) << c.language << " glyph " << g;
                EXPECT_LE(glyph.origin.y + ink.bottom * scale, bottom + 0.01f)
                    << c.language << " glyph " << g;
                if (own_face && ink.right > ink.left) {
                    EXPECT_GE(glyph.origin.x + ink.left * scale, line.left - 0.01f)
                        << c.language << " glyph " << g;
                    EXPECT_LE(glyph.origin.x + ink.right * scale, line.left + line.width + 0.01f)
                        << c.language << " glyph " << g;
                }
            }
        }
    }
    // Arabic lines are not spread apart by the font's declared metrics (over two ems).
    TextStyle s = style(160.0f);
    s.language = "ar";
    const TextLayout arabic = set(cases[0].text, s);
    EXPECT_LT(arabic.lines[1].baseline - arabic.lines[0].baseline, s.size * 1.9f);
}

TEST(FontLibrary, NamesTheMissingFontFiles) {
    testing::TempDir empty;
    FontLibrary fonts({empty.path()});
    std::string error;
    EXPECT_FALSE(fonts.check(&error));
    for (const char* name :
         {"Inter-roman.var.ttf", "NotoSansArabic-Regular.ttf", "NotoNastaliqUrdu-Bold.ttf",
          "NotoSansDevanagari-Regular.ttf", "NotoSansBengali-Bold.ttf", "NotoSansCJK-Regular.ttc"}) {
        EXPECT_NE(error.find(name), std::string::npos) << name << " in:\n" << error;
    }
    // Without faces nothing is drawn, and nothing crashes.
    EXPECT_TRUE(TextShaper(fonts).layout("Хвостобой", TextStyle{}).glyphs.empty());
}

TEST(FontLibrary, TakesTheWeightOnTheVariableInterfaceFace) {
    auto& fonts = FontLibrary::singleton();
    FontFace* regular = fonts.face(FontLibrary::Role::INTERFACE, 400);
    FontFace* semibold = fonts.face(FontLibrary::Role::INTERFACE, 600);
    FontFace* black = fonts.face(FontLibrary::Role::INTERFACE, 900);
    ASSERT_TRUE(regular && semibold && black);
    EXPECT_TRUE(regular->is_variable());
    EXPECT_NE(regular, semibold);
    EXPECT_EQ(black->weight(), 900);
    for (uint32_t cp : {U'Х', U'ё', U'A', U'7', U'«'}) EXPECT_TRUE(regular->has_glyph(cp)) << cp;
    // The static faces have two files: bold from 600 on.
    EXPECT_EQ(fonts.face(FontLibrary::Role::ARABIC, 600), fonts.face(FontLibrary::Role::ARABIC, 900));
    EXPECT_NE(fonts.face(FontLibrary::Role::ARABIC, 400), fonts.face(FontLibrary::Role::ARABIC, 600));
}

}  // namespace
}  // namespace khv::platform
