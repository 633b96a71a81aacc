/*
 * Tests the script driver in two stages: parsing text into commands, or into an error that names a
 * line, and running those commands on a scene tree in memory. The fixture builds a screen of
 * buttons that log their presses in one shared string, and a node that counts frames, so a test
 * can see both what a command did and how long it took. Runs within a test share the tree, the
 * driver and the output, so focus, frame count and earlier errors carry over from one to the next.
 */
#include "cli/script_driver.h"

#include <cstdlib>
#include <functional>
#include <string>

#include <stdio.h>

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/render/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

namespace khv::cli {
namespace {

using platform::Button;
using platform::Control;
using platform::Rect2;
using platform::Side;

// Counts the frames that ran.
class FrameCounter : public platform::Node {
public:
    FrameCounter() { set_process(true); }
    int frames = 0;
    std::function<void()> on_frame;

protected:
    void _process(double) override {
        // The count rises before the hook is called, so a hook that reads frames sees the number
        // of the frame now running.
        ++frames;
        if (on_frame) on_frame();
    }
};

// A screen of buttons on a 2x screen, and a driver whose output is kept in memory.
class ScriptDriverTest : public ::testing::Test {
protected:
    ScriptDriverTest() {
        // The buttons are placed in units of a 1280 by 720 view, so each unit is two screen pixels
        // here. The tree test relies on this factor.
        platform::Viewport::of(tree).set_screen_size({2560, 1440});
        // The memory stream stores its buffer's address and length in these fields when it is
        // flushed or closed, not at each write.
        out = open_memstream(&out_text, &out_size);
        err = open_memstream(&err_text, &err_size);
        counter = tree.root()->create_child<FrameCounter>();
        screen = tree.root()->create_child<Control>("Screen");
        screen->set_anchors_and_offsets_preset(platform::LayoutPreset::FULL_RECT);
        play = button("Играть", {100, 100, 200, 50});
        // Two buttons with one text give a click that cannot choose between them.
        button("Дубль", {100, 200, 200, 50});
        button("Дубль", {400, 200, 200, 50});
        button("Закрыто", {100, 300, 200, 50})->set_disabled(true);
        button("Под крышкой", {700, 100, 200, 50});
        // Created after the button it covers, so it lies on top. It spans 650 to 950 across and 50
        // to 250 down, which takes in the button's centre at 800,125.
        place(screen->create_child<platform::Panel>(), {650, 50, 300, 200});
        other = button("Ещё", {400, 100, 200, 50});
        driver = std::make_unique<ScriptDriver>(tree, out, err);
    }
    ~ScriptDriverTest() override {
        // The driver goes first because it was given both streams. The buffers are freed only
        // after fclose, which still flushes into them.
        driver.reset();
        std::fclose(out);
        std::fclose(err);
        std::free(out_text);
        std::free(err_text);
    }
    static Control* place(Control* control, Rect2 r) {
        // The anchors are set first so that the offsets count from the parent's top left corner.
        // The offsets are edges, not sizes: {100, 100, 200, 50} becomes left 100, top 100, right
        // 300, bottom 150.
        control->set_anchors_preset(platform::LayoutPreset::TOP_LEFT);
        control->set_offset(Side::LEFT, r.left());
        control->set_offset(Side::TOP, r.top());
        control->set_offset(Side::RIGHT, r.right());
        control->set_offset(Side::BOTTOM, r.bottom());
        return control;
    }
    Button* button(const std::string& text, Rect2 r) {
        auto* b = static_cast<Button*>(place(screen->create_child<Button>(text), r));
        // The text is captured by value because the parameter is gone by the time the button is
        // pressed. The semicolon keeps repeated presses apart, so the log shows their order and
        // number.
        b->pressed.connect(b, [this, text] { pressed += text + ";"; });
        return b;
    }
    // Runs `script`; true when every command passed.
    bool run(const std::string& script) {
        std::string problem;
        const auto commands = ScriptDriver::parse(script, problem);
        EXPECT_TRUE(commands.has_value()) << problem;
        // A script that does not parse has already failed the test above; returning here avoids
        // reading an empty optional.
        if (!commands) return false;
        const bool passed = driver->run(*commands, "s.txt");
        // Without the flush, errors() and output() could miss what this run wrote.
        std::fflush(out);
        std::fflush(err);
        return passed;
    }
    // Returns the text of all runs so far in the test, not just the last. The pointer may still be
    // null before the first flush.
    std::string errors() const {
        return err_text != nullptr ? std::string(err_text, err_size) : std::string();
    }
    std::string output() const {
        return out_text != nullptr ? std::string(out_text, out_size) : std::string();
    }

    platform::SceneTree tree;
    FrameCounter* counter;
    Control* screen;
    Button* play;
    Button* other;
    std::string pressed;
    std::unique_ptr<ScriptDriver> driver;

private:
    std::FILE* out;
    std::FILE* err;
    char* out_text = nullptr;
    char* err_text = nullptr;
    size_t out_size = 0, err_size = 0;
};

TEST(ScriptDriverParse, ReadsEveryCommandAndNamesTheLineOfTheFirstThatIsNot) {
    std::string problem;
    const auto commands = ScriptDriver::parse(
        "# a comment\n\nwait 1.5\r\nclick   \"  Играть  \"\ntap 10,20\ndrag 1,2 3,4\ndrag 1,2 3,4 2\nkey "
        "space\n"
        "same-frame click Дубль\nexpect Пауза\nshot out.png\ntree\n",
        problem);
    ASSERT_TRUE(commands.has_value()) << problem;
    // The prefix same-frame is a flag on the click that follows it, not a command of its own, so
    // the script yields ten.
    ASSERT_EQ(commands->size(), 10u);
    EXPECT_EQ((*commands)[0].line, 3);
    EXPECT_DOUBLE_EQ((*commands)[0].seconds, 1.5);
    EXPECT_EQ((*commands)[1].text, "  Играть  ") << "quotes keep the blanks at the ends";
    EXPECT_EQ((*commands)[2].from, (platform::Vec2{10, 20}));
    EXPECT_DOUBLE_EQ((*commands)[3].seconds, 0.5) << "a drag lasts half a second unless told";
    EXPECT_DOUBLE_EQ((*commands)[4].seconds, 2.0);
    EXPECT_TRUE((*commands)[6].same_frame);
    EXPECT_FALSE((*commands)[5].same_frame);

    struct Bad {
        const char* script;
        const char* error;
    };
    for (const Bad& bad : {
             Bad{"wait 1\nwait -1\n", "line 2: wait wants seconds"},
             Bad{"wait soon", "line 1: wait wants seconds"},
             Bad{"wait 1e9", "line 1: wait wants seconds"},
             Bad{"\n\ntap 10", "line 3: tap wants X,Y"},
             Bad{"drag 1,2", "line 1: drag wants X1,Y1 X2,Y2"},
             Bad{"drag 1,2 3,4 0", "line 1: drag wants X1,Y1 X2,Y2"},
             Bad{"key Spacebar", "line 1: no key is named 'Spacebar'"},
             Bad{"click", "line 1: click wants a text"},
             Bad{"expect \"\"", "line 1: expect wants a text"},
             Bad{"tree now", "line 1: tree takes nothing"},
             Bad{"same-frame expect X", "line 1: same-frame goes only before"},
             Bad{"jump 3", "line 1: unknown command 'jump'"},
             Bad{"pad", "line 1: pad wants press, down, up, stick or unplug"},
             Bad{"pad wiggle A", "line 1: pad wants press, down, up, stick or unplug"},
             Bad{"pad press Z", "line 1: no pad button is named 'Z'"},
             Bad{"pad down", "line 1: no pad button is named ''"},
             Bad{"pad stick 1.5,0", "line 1: pad stick wants X,Y each from -1 to 1"},
             Bad{"pad stick left", "line 1: pad stick wants X,Y"},
             Bad{"pad unplug now", "line 1: pad unplug takes nothing"},
         }) {
        // Cleared so that a message left by the case before cannot pass for this one.
        problem.clear();
        EXPECT_FALSE(ScriptDriver::parse(bad.script, problem).has_value()) << bad.script;
        // rfind with position 0 tests only whether the message starts with the expected words; it
        // may go on after them.
        EXPECT_EQ(problem.rfind(bad.error, 0), 0u) << bad.script << " -> " << problem;
    }
}

TEST_F(ScriptDriverTest, PadLinesDriveTheFocusAndPressThroughTheWindowsPath) {
    // This input state is shared by the whole process, so it is reset before the test and again at
    // its end, lest a held button or leaning stick reach another test.
    platform::Input::main().reset();
    // The first D-pad press shows the ring on the first control; a held D-pad repeats; A presses.
    EXPECT_TRUE(
        run("pad press D-pad down\nexpect-focus Играть\npad press D-pad right\nexpect-focus Ещё\n"
            "pad press a\n"))
        << errors();
    // Only the A button adds to the log; moving the focus presses nothing.
    EXPECT_EQ(pressed, "Ещё;");
    EXPECT_TRUE(run("pad down D-pad left\nexpect-focus Играть\npad up D-pad left\n")) << errors();
    // The stick steps too, and a stick left leaning is let back by "pad stick 0,0" or an unplugging.
    EXPECT_TRUE(
        run("pad stick 0,0.9\nexpect-focus Дубль\npad stick 0,0\npad stick 0,-1\nexpect-focus Играть\n"
            "pad unplug\nwait 1\nexpect-focus Играть\n"))
        << errors();
    EXPECT_EQ(pressed, "Ещё;");
    platform::Input::main().reset();
}

TEST_F(ScriptDriverTest, ClickFindsTheOneEnabledUncoveredControlThatShowsTheText) {
    struct Case {
        const char* text;
        const char* error;  // "" when the click goes through
    };
    for (const Case& c : {
             Case{"Играть", ""},
             Case{"Дубль", "2 controls show \"Дубль\""},
             Case{"Закрыто", "the control that shows \"Закрыто\" is disabled"},
             Case{"Нет такого", "no visible, enabled control shows \"Нет такого\""},
             Case{"Под крышкой", "\"Под крышкой\" is covered at its centre by Panel"},
         }) {
        pressed.clear();
        const bool passed = run(std::string("click ") + c.text);
        EXPECT_EQ(passed, *c.error == '\0') << c.text;
        if (*c.error == '\0')
            EXPECT_EQ(pressed, std::string(c.text) + ";");
        else
            EXPECT_NE(errors().find(c.error), std::string::npos) << c.text << ": " << errors();
    }
    // The log was cleared before the last case, so this looks at the click on the covered button.
    EXPECT_EQ(pressed, "") << "a refused click presses nothing";
}

TEST_F(ScriptDriverTest, InputRunsOneFrameAfterItUnlessTheNextLineSharesTheFrame) {
    struct Case {
        const char* script;
        int frames;
    };
    // Time runs at 60 frames a second: 0.5 s is 30 frames, and 0.01 s, less than one frame, still
    // takes one. A drag of 0.25 s takes 15 frames and two more. Commands that only look run none.
    for (const Case& c :
         {Case{"wait 0.5", 30}, Case{"wait 0", 0}, Case{"wait 0.01", 1}, Case{"click Играть", 1},
          Case{"click Играть\nsame-frame click Ещё", 1}, Case{"key E", 2}, Case{"tap 10,10", 1},
          Case{"drag 10,10 20,20 0.25", 17}, Case{"expect Играть\ntree", 0}}) {
        // The counter is never set back, so each case is measured from where the last one ended.
        const int before = counter->frames;
        EXPECT_TRUE(run(c.script)) << c.script << ": " << errors();
        EXPECT_EQ(counter->frames - before, c.frames) << c.script;
    }
}

TEST_F(ScriptDriverTest, AFailedCommandNamesItsLineAndStopsTheScript) {
    EXPECT_FALSE(run("expect Играть\n\nexpect Пауза\nclick Играть\n"));
    EXPECT_EQ(errors().rfind("s.txt:3: expect: no visible control shows \"Пауза\"", 0), 0u) << errors();
    EXPECT_EQ(pressed, "") << "nothing after the failed line runs";

    struct Case {
        const char* script;
        bool passes;
    };
    // Focus is set directly, so the expect-focus cases do not depend on any input command. The
    // last case passes although a panel covers the button: expect asks for a visible control, and
    // only click minds the cover.
    play->grab_focus();
    for (const Case& c :
         {Case{"expect-not Пауза", true}, Case{"expect-not Играть", false}, Case{"expect-focus Играть", true},
          Case{"expect-focus Ещё", false}, Case{"expect Под крышкой", true}})
        EXPECT_EQ(run(c.script), c.passes) << c.script;

    // This has to come last, since after the request the driver refuses to wait and the script
    // fails.
    tree.request_quit();
    EXPECT_FALSE(run("wait 1"));
    EXPECT_NE(errors().find("s.txt:1: wait: the game has quit"), std::string::npos);
}

TEST_F(ScriptDriverTest, WaitForRunsFramesUntilTheTextShowsAndNoLonger) {
    // A label that appears on the 45th frame from now.
    auto* late = place(screen->create_child<platform::Label>("Победа"), {0, 600, 200, 40});
    late->hide();
    const int start = counter->frames;
    // The hook refers to local variables of this test, so no frame may run once the test body has
    // ended.
    counter->on_frame = [&] {
        if (counter->frames - start == 45) late->show();
    };
    EXPECT_TRUE(run("wait-for Победа"));
    EXPECT_EQ(counter->frames - start, 45);
    EXPECT_TRUE(run("wait-for Победа")) << errors();
    EXPECT_EQ(counter->frames - start, 45) << "shown already: no frame runs";

    EXPECT_FALSE(run("wait-for Поражение"));
    EXPECT_NE(errors().find("s.txt:1: wait-for: no visible control showed \"Поражение\" within 60 s"),
              std::string::npos)
        << errors();
    // The second wait ran no frame, so the total is the first 45 and then the full limit, 60 s at
    // 60 frames a second.
    EXPECT_EQ(counter->frames - start, 45 + 3600);
}

TEST_F(ScriptDriverTest, TreePrintsTheVisibleControls) {
    ASSERT_TRUE(run("tree"));
    // The rectangle is printed in screen pixels as position and size: {100, 100, 200, 50} doubled.
    // The newline and two blanks also pin the button's depth in the tree.
    EXPECT_NE(output().find("\n  Button \"Играть\" 200,200,400,100\n"), std::string::npos) << output();
    EXPECT_NE(output().find("Button \"Закрыто\" disabled"), std::string::npos) << output();
}

}  // namespace
}  // namespace khv::cli
