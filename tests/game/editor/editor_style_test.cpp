#include "game/editor/editor_style.h"

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/render/viewport.h"
#include "platform/ui/control.h"

namespace khv::game {
namespace {

using platform::Vec2;

// The finger-sized form is for screens that are small to their user: a window's pixels count through
// the screen's density, so a small window on a 2x screen is as small as on an ordinary one.
TEST(EditorStyle, TakesTheCompactFormBySizeAsTheUserSeesIt) {
    struct Case {
        Vec2 pixels;
        float scale;
        bool compact;
    };
    const Case cases[] = {
        {{1280, 720}, 1.0f, false},  {{640, 360}, 1.0f, true},   {{1280, 720}, 2.0f, true},
        {{2560, 1440}, 2.0f, false}, {{1600, 900}, 1.5f, false}, {{1280, 800}, 1.5f, true},
    };
    for (const Case& c : cases) {
        platform::SceneTree tree;
        platform::Viewport::of(tree).set_content_scale(c.scale);
        platform::Viewport::of(tree).set_screen_size(c.pixels);
        auto* control = tree.root()->create_child<platform::Control>();
        EXPECT_EQ(EditorStyle::compact(*control), c.compact)
            << c.pixels.x << "x" << c.pixels.y << " at " << c.scale;
        EXPECT_FLOAT_EQ(EditorStyle::ui_scale(*control), c.compact ? EditorStyle::COMPACT_SCALE : 1.0f);
    }
}

}  // namespace
}  // namespace khv::game
