/*
 * Checks the row of waiting cats through its draw list and its animation clock. Cats are
 * recognised by their scaled transforms, the overflow label by its textured quads and the shadows
 * by their colour. The queue is filled with set_cats, which also decides whether it processes
 * frames, and update_picture must run before the draw list is read.
 */
#include "game/visuals/cat_queue.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/character_catalog.h"
#include "game/visuals/draw_probe.h"
#include "platform/core/scene_tree.h"
#include "platform/render/draw_list.h"
#include "platform/text/text_server.h"

namespace khv::game {
namespace {

using platform::DrawList;
using platform::SceneTree;
using platform::Vec2;

std::vector<CharacterDefinition> first_cats(size_t n) {
    const auto& all = CharacterCatalog::CATS();
    std::vector<CharacterDefinition> out;
    // Wraps round the catalog, so a queue may be longer than the number of cats there are.
    for (size_t i = 0; i < n; ++i) out.push_back(all[i % all.size()]);
    return out;
}

// The drawing transforms the queue set for its cats, in drawing order.
std::vector<platform::Transform2D> cat_frames(const DrawList& list) {
    std::vector<platform::Transform2D> frames;
    for (const auto& c : list.commands) {
        if (c.op != DrawList::Op::SET_TRANSFORM) continue;
        const auto& t = list.transforms[c.aux];
        // A cat's frame is scaled by 0.62, giving a determinant of about 0.38, while unscaled
        // transforms have 1 and are passed over. Cats drawn at full scale would go unnoticed here.
        if (std::abs(t.determinant() - 1.0f) > 1e-4f) frames.push_back(t);
    }
    return frames;
}

size_t text_runs(const DrawList& list) {
    size_t n = 0;
    for (const auto& c : list.commands) n += c.op == DrawList::Op::TEXTURED_QUADS;
    return n;
}

TEST(CatQueue, DrawsAtMostSixCatsFarthestFirstAndCountsTheRest) {
    std::string error;
    // The "+N" label is text, so the fonts must be loaded before any picture is recorded.
    ASSERT_TRUE(platform::TextServer::singleton().load_fonts(&error)) << error;
    struct Case {
        size_t waiting;
        size_t drawn;
        std::string extra;
    };
    // Six is the last length without a label; from seven on, the label shows the waiting count
    // less six, so 15 gives "+9".
    const Case cases[] = {{1, 1, ""}, {6, 6, ""}, {7, 6, "+1"}, {8, 6, "+2"}, {15, 6, "+9"}};
    for (const Case& c : cases) {
        SceneTree tree;
        auto* queue = tree.root()->create_child<CatQueue>();
        queue->set_cats(first_cats(c.waiting));
        queue->update_picture();
        const auto frames = cat_frames(queue->draw_list());
        ASSERT_EQ(frames.size(), c.drawn) << c.waiting;
        for (size_t k = 0; k < frames.size(); ++k) {
            // With six drawn, the first frame has i = 5 and stands at x = -160, and the last has i
            // = 0 and stands at the origin. Nearer cats thus paint over those behind.
            const float i = static_cast<float>(c.drawn - 1 - k);  // the farthest comes first
            EXPECT_FLOAT_EQ(frames[k].origin.x, -32.0f * i);
            EXPECT_FLOAT_EQ(frames[k].origin.y, 0.0f);
            EXPECT_FLOAT_EQ(frames[k].scale().x, 0.62f);
        }
        EXPECT_EQ(queue->overflow_text(), c.extra);
        EXPECT_EQ(text_runs(queue->draw_list()), c.extra.empty() ? 0u : 1u) << c.waiting;
        // Each cat stands on a soft shadow.
        size_t shadows = 0;
        for (const auto& cmd : queue->draw_list().commands)
            shadows += cmd.op == DrawList::Op::POLYGON &&
                       testing::same_color(cmd.color, {0.15f, 0.29f, 0.26f, 0.15f});
        EXPECT_EQ(shadows, c.drawn);
    }
}

TEST(CatQueue, AnimatesOnlyWhileCatsWait) {
    SceneTree tree;
    auto* queue = tree.root()->create_child<CatQueue>();
    queue->set_cats(first_cats(3));
    EXPECT_TRUE(queue->is_processing());
    tree.process_frame(0.25);
    tree.process_frame(0.25);
    EXPECT_DOUBLE_EQ(queue->visual_time(), 0.5);
    EXPECT_TRUE(queue->is_redraw_queued());
    queue->set_cats({});
    EXPECT_FALSE(queue->is_processing());
    // Emptying the queue stops its clock, but the old cats leave the draw list only when the
    // picture is recorded again.
    queue->update_picture();
    EXPECT_TRUE(queue->draw_list().empty());
    tree.process_frame(0.25);
    EXPECT_DOUBLE_EQ(queue->visual_time(), 0.5);
}

}  // namespace
}  // namespace khv::game
