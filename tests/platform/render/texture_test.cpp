// A texture's log of grown regions, which lets a renderer upload only what changed.
#include "platform/render/texture.h"

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

TEST(Texture, TellsTheRegionsGrownSinceAVersionOrThatItCannotTell) {
    auto texture = Texture::create(64, 64);
    const uint64_t start = texture->version();
    EXPECT_EQ(texture->changed_since(start), Rect2{});
    texture->mark_grown(Rect2{2, 3, 4, 5});
    const uint64_t first = texture->version();
    texture->mark_grown(Rect2{20, 1, 2, 2});
    EXPECT_EQ(texture->changed_since(start), (Rect2{2, 1, 20, 7}));
    EXPECT_EQ(texture->changed_since(first), (Rect2{20, 1, 2, 2}));
    EXPECT_EQ(texture->changed_since(texture->version()), Rect2{});

    // A change without a region hides everything before it; regions after it are known again.
    const struct {
        const char* change;
        void (*apply)(Texture&);
    } unknown[] = {{"mark_changed", [](Texture& t) { t.mark_changed(); }},
                   {"mark_grown without a region", [](Texture& t) { t.mark_grown(); }},
                   {"set_filter", [](Texture& t) { t.set_filter(false); }}};
    for (const auto& u : unknown) {
        const uint64_t before = texture->version();
        u.apply(*texture);
        EXPECT_FALSE(texture->changed_since(before)) << u.change;
        const uint64_t after = texture->version();
        texture->mark_grown(Rect2{1, 1, 1, 1});
        EXPECT_EQ(texture->changed_since(after), (Rect2{1, 1, 1, 1})) << u.change;
        EXPECT_FALSE(texture->changed_since(before)) << u.change;
    }

    // Only the latest regions are kept: a renderer far behind uploads everything.
    const uint64_t old = texture->version();
    for (int i = 0; i < 100; ++i) texture->mark_grown(Rect2{static_cast<float>(i % 60), 0, 1, 1});
    EXPECT_FALSE(texture->changed_since(old));
    EXPECT_TRUE(texture->changed_since(texture->version() - 10));
}

}  // namespace
}  // namespace khv::platform
