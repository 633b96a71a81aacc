// Screenshot scene "text": a page of every script the game speaks, in the locale of --locale: the
// title, hero names and a description wrapped to a column, a line cut with an ellipsis, the language
// names, mixed right-to-left lines with numbers and Latin names, and text turned and scaled.
#include <functional>
#include <string>

#include "cli/screenshot_scene.h"
#include "game/data/game_localization.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/node_2d.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"

namespace {

using namespace khv::platform;
using khv::game::GameLocalization;

class Page : public Node2D {
public:
    explicit Page(std::function<void(Canvas&)> paint) : _paint(std::move(paint)) {}

protected:
    void _draw(Canvas& canvas) override { _paint(canvas); }

private:
    std::function<void(Canvas&)> _paint;
};

const Color INK = Color::hex("284448");
const Color TEAL = Color::hex("387c73");
const Color MUTED = Color::hex("6d7f7b");
const Color PAPER = Color::hex("fff7df");

TextStyle style(float size, int weight, float max_width = 0.0f) {
    TextStyle s;
    s.size = size;
    s.weight = weight;
    s.max_width = max_width;
    return s;
}

// A frame showing the box a text was given, so wrapping and cuts can be judged.
void frame(Canvas& c, Vec2 at, Vec2 size) {
    c.draw_rect(Rect2{at, size}, MUTED.with_alpha(0.5f), false, 1.0f);
}

void paint_page(Canvas& c, Vec2 screen) {
    TextServer& text = TextServer::singleton();
    c.draw_rect(Rect2{16, 16, screen.x * 0.5f - 24, screen.y - 32}, PAPER);
    c.draw_rect(Rect2{screen.x * 0.5f + 8, 16, screen.x * 0.5f - 24, screen.y - 32}, PAPER);

    // Left: the active locale's own texts.
    const float col = screen.x * 0.5f - 64;
    const float x0 = 40;
    TextStyle title = style(56, 900, col);
    const auto title_layout = text.layout(tr("Хвостобой"), title);
    text.draw(c, *title_layout, {x0, 24}, INK);
    TextStyle caption = style(17, 600, col);
    caption.align = TextAlign::START;
    const std::string locale = TranslationServer::singleton().locale();
    const int index = GameLocalization::locale_index(locale);
    const std::string language =
        std::string(index >= 0 ? GameLocalization::LANGUAGE_NAMES[index] : locale) + " · " + locale;
    float y = 24 + title_layout->size.y;
    text.draw_string(c, {x0, y}, language, caption, TEAL);
    y += text.measure(language, caption).y + 10;
    TextStyle name = style(26, 900, col);
    TextStyle body = style(18, 400, col);
    const std::string names =
        tr("Рыжик") + " · " + tr("Снежок") + " · " + tr("Тень") + " · " + tr("Разведчик");
    text.draw_string(c, {x0, y}, names, name, INK);
    y += text.measure(names, name).y + 8;
    const std::string description =
        tr("Кот с магнитным ошейником.\nПритягивает к себе блоки и конуры, пока ничего не коснётся.") + "\n" +
        tr("Прыткий пёс на пружинистых лапах.\nПодпрыгивает, когда к нему летит кот, но не больше двух раз.");
    const auto wrapped = text.layout(description, body);
    frame(c, {x0, y}, {col, wrapped->size.y});
    text.draw(c, *wrapped, {x0, y}, INK);
    y += wrapped->size.y + 18;

    // One line cut with an ellipsis, and two lines cut after the second.
    TextStyle cut = style(18, 600, col * 0.62f);
    cut.wrap = false;
    const std::string hint = tr("Нажми E рядом с постройкой, чтобы поднять её порывом ветра.");
    frame(c, {x0, y}, {cut.max_width, text.measure(hint, cut).y});
    text.draw_string(c, {x0, y}, hint, cut, TEAL);
    y += text.measure(hint, cut).y + 14;
    TextStyle two = style(18, 400, col * 0.8f);
    two.max_lines = 2;
    const std::string long_text =
        tr("Крупный и упрямый кот.\nВ полёте становится вдвое тяжелее и падает почти отвесно.") + " " +
        tr("Лёгкая круглая бочка: прочна как блок и легко скатывается.");
    const auto two_lines = text.layout(long_text, two);
    frame(c, {x0, y}, {two.max_width, two_lines->size.y});
    text.draw(c, *two_lines, {x0, y}, INK);
    y += two_lines->size.y + 18;

    // A fraction in an isolate, as the game's texts in right-to-left languages show counts.
    TextStyle level = style(22, 600, col);
    text.draw_string(c, {x0, y},
                     tr("Тройка") + " " + TranslationServer::singleton().ltr_isolate("3 / 20") + " ★★☆",
                     level, INK);

    // Right: every script at once, whatever the locale.
    const float rx = screen.x * 0.5f + 32;
    const float rcol = screen.x * 0.5f - 72;
    float ry = 32;
    TextStyle names_style = style(22, 600, rcol);
    std::string all_names;
    for (std::size_t i = 0; i < GameLocalization::LANGUAGE_NAMES.size(); ++i) {
        all_names += std::string(GameLocalization::LANGUAGE_NAMES[i]) +
                     (i + 1 < GameLocalization::LANGUAGE_NAMES.size() ? "  ·  " : "");
    }
    names_style.direction = TextDirection::LTR;
    const auto names_layout = text.layout(all_names, names_style);
    text.draw(c, *names_layout, {rx, ry}, INK);
    ry += names_layout->size.y + 16;

    struct Sample {
        const char* language;
        const char* text;
    };
    const Sample samples[] = {
        {"ar", "فاز Ginger بالجولة 3 بعد 12 رمية، وبقي ⁦2 / 5⁩ قطط."},
        {"ur", "دُم کی لڑائی: Ginger نے 3 کتوں کو 12 سیکنڈ میں گرا دیا۔"},
        {"hi", "पूँछ की लड़ाई में बिल्ली ने 3 कुत्तों को गिराया — क्षमता, शक्ति, स्त्री।"},
        {"bn", "লেজের লড়াইয়ে বিড়াল ৩টি কুকুরকে ফেলে দিল — ক্ষমতা, শক্তি, স্ত্রী।"},
        {"zh_CN", "尾巴大战：小橘在第 3 关用 12 次发射击倒了所有狗狗。"},
        {"ja", "しっぽバトル：チャトラは第3ステージで12回の発射ですべてのイヌを倒した。"},
        {"ru", "Хвостобой: Рыжик сбил всех собак за 12 бросков — «ура»!"},
        {"de", "Schweifschlacht: Größe, Äpfel, Straße — „Überraschung“!"},
    };
    for (const Sample& s : samples) {
        TextStyle st = style(21, 400, rcol);
        st.language = s.language;
        const auto l = text.layout(s.text, st);
        text.draw(c, *l, {rx, ry}, INK);
        ry += l->size.y + 10;
    }

    // Weights of the interface face.
    float wx = rx;
    for (int weight : {400, 600, 900}) {
        const std::string label = "Хвостобой " + std::to_string(weight);
        TextStyle st = style(20, weight);
        text.draw_string(c, {wx, ry}, label, st, TEAL);
        wx += text.measure(label, st).x + 24;
    }
}

bool build_text_scene(khv::cli::ScreenshotContext& ctx) {
    const std::string locale = ctx.args.take_value("--locale").value_or("ru");
    GameLocalization::apply_locale(locale);
    std::string error;
    if (!TextServer::singleton().load_fonts(&error)) {
        ctx.error = error;
        return false;
    }
    // The page fills the view; a larger --size stretches it, with glyphs rendered for that scale.
    const Vec2 screen = Viewport::of(ctx.tree).size();
    ctx.tree.root()->create_child<Page>([screen](Canvas& c) { paint_page(c, screen); });

    // Turned and scaled text: glyphs are rendered for the scale, not stretched.
    auto* turned = ctx.tree.root()->create_child<Page>([](Canvas& c) {
        TextStyle s = style(16, 600);
        TextServer::singleton().draw_string(c, {0, 0}, tr("Хвостобой"), s, Color::hex("c0392b"));
    });
    turned->set_position(Vec2{screen.x - 330, screen.y - 80});
    turned->set_rotation(-0.08f);
    turned->set_scale(Vec2{2.0f, 2.0f});
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(text, "every script the game speaks: --locale L", build_text_scene);
