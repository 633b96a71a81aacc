/*
 * Checks the ready-made buildings that the level editor can drop into a draft. The order of use is
 * at_position() to move a template to the tap, placement_error() to ask whether it fits the draft,
 * then append_to() to merge the lists. An empty error text means the placement is allowed.
 * Positions grow to the right and downwards, so the bottom of an extent is its larger y.
 */
#include "game/editor/building_templates.h"

#include <string>

#include <gtest/gtest.h>

#include "game/editor/level_layout_review.h"

namespace khv::game {
namespace {

using platform::Rect2;
using platform::Vec2;

// The tests compare the full texts, so rewording a message in the editor means changing it here as
// well.
const std::string NO_ROOM = "Здесь уже есть объекты. Выбери свободное место для всей постройки.";
const std::string NO_LIMIT = "Для постройки не хватает места в лимите объектов. Удали несколько объектов.";

// Clears the lists of dogs and blocks so that only objects a test adds itself can collide or count
// towards the limit.
LevelDefinition empty_draft() {
    LevelDefinition level;
    level.title = "Двор";
    level.dog_positions.clear();
    level.block_positions.clear();
    level.block_sizes.clear();
    return level;
}

TEST(BuildingTemplates, EveryTemplateIsABuildingStandingAroundTheMiddleOfTheArea) {
    ASSERT_EQ(BuildingTemplates::LEVELS().size(), 3u);
    for (int i = 0; i < BuildingTemplates::COUNT; ++i) {
        const LevelDefinition& t = BuildingTemplates::LEVELS()[static_cast<size_t>(i)];
        EXPECT_FALSE(t.dog_positions.empty()) << i;
        // Dog kinds are either absent altogether or given for each dog; a partly filled list would
        // break the pairing by index.
        EXPECT_TRUE(t.dog_kinds.empty() || t.dog_kinds.size() == t.dog_positions.size()) << i;
        const Rect2 extent = BuildingTemplates::bounds_for(t);
        EXPECT_NEAR(extent.center().x, BuildingTemplates::CENTER_X, 1.0f) << i;
        EXPECT_LE(extent.bottom(), 620.0f + 0.1f) << i;
        EXPECT_GE(extent.top(), 100.0f) << i;
        EXPECT_FALSE(BuildingTemplates::title(i).empty()) << i;
    }
    // A level without objects has no extent and gives the default rectangle.
    EXPECT_EQ(BuildingTemplates::bounds_for(empty_draft()), Rect2());
}

TEST(BuildingTemplates, ABuildingSlidesSidewaysToTheTapAndStopsAtTheAreaEdges) {
    for (int i = 0; i < BuildingTemplates::COUNT; ++i) {
        const Rect2 home = BuildingTemplates::bounds_for(BuildingTemplates::LEVELS()[static_cast<size_t>(i)]);
        struct Case {
            Vec2 tap;
            float left;
        };
        // The shift is the tap's x minus 820, so a tap at 870 moves the building 50 to the right.
        // A tap at 400 would move it 420 to the left, but the left edge stops at 400. At the other
        // side the right edge stops at 1240, which puts the left edge at 1240 minus the width.
        const Case cases[] = {
            {{820.0f, 300.0f}, home.left()},
            {{870.0f, 150.0f}, home.left() + 50.0f},
            {{400.0f, 600.0f}, 400.0f},
            {{0.0f, 600.0f}, 400.0f},
            {{1240.0f, 100.0f}, 1240.0f - home.size.x},
        };
        for (const Case& c : cases) {
            const LevelDefinition placed = BuildingTemplates::at_position(i, c.tap);
            const Rect2 extent = BuildingTemplates::bounds_for(placed);
            EXPECT_NEAR(extent.left(), c.left, 0.01f) << i << " at " << c.tap.x;
            // Never up or down, whatever the height of the tap.
            EXPECT_FLOAT_EQ(extent.top(), home.top()) << i;
            EXPECT_FLOAT_EQ(extent.bottom(), home.bottom()) << i;
        }
    }
    // An index outside the templates yields a level without dogs.
    EXPECT_TRUE(BuildingTemplates::at_position(7, {820.0f, 500.0f}).dog_positions.empty());
}

TEST(BuildingTemplates, PlacementIsRefusedOverAnythingInsideTheWholeExtentButNotAtItsEdge) {
    const LevelDefinition bridge = BuildingTemplates::at_position(0, {820.0f, 500.0f});
    const Rect2 extent = BuildingTemplates::bounds_for(bridge);
    EXPECT_EQ(BuildingTemplates::placement_error(empty_draft(), bridge), "");

    // A dog in the empty middle of the bridge's extent, away from every object of the bridge itself.
    LevelDefinition in_gap = empty_draft();
    // Placed near the top of the extent at its middle, where the bridge itself has no object.
    in_gap.dog_positions = {{extent.center().x, extent.top() + 12.0f}};
    const Rect2 dog_box = LevelLayoutReview::objects(in_gap)[0].extent;
    // Confirms the premise: the dog touches no single body of the bridge, so the refusal that
    // follows can only come from testing the extent as a whole.
    for (const LevelLayoutReview::Body& body : LevelLayoutReview::objects(bridge))
        ASSERT_FALSE(dog_box.intersects(body.extent)) << "the dog is not in a gap of the bridge";
    EXPECT_EQ(BuildingTemplates::placement_error(in_gap, bridge), NO_ROOM);

    // A block that begins exactly where the extent ends touches it and does not count; one pixel in does.
    for (float into : {0.0f, 1.0f}) {
        LevelDefinition beside = empty_draft();
        // Positions are centres, so a block 40 wide with its centre 20 to the right of the edge
        // begins exactly on it. Subtracting 1 makes it overlap by one pixel.
        beside.block_positions = {{extent.right() - into + 20.0f, 600.0f}};
        beside.block_sizes = {{40.0f, 40.0f}};
        EXPECT_EQ(BuildingTemplates::placement_error(beside, bridge), into > 0.0f ? NO_ROOM : "") << into;
    }
}

TEST(BuildingTemplates, PlacementIsRefusedWhenAnyListWouldPassTheObjectLimit) {
    const LevelDefinition tower = BuildingTemplates::at_position(1, {820.0f, 500.0f});
    const size_t blocks = tower.block_positions.size();
    // With at least one block in the tower, a draft of limit - blocks + 1 is itself within the
    // limit, so only the sum with the tower can be too large.
    ASSERT_GT(blocks, 0u);
    struct Case {
        const char* what;
        size_t dogs, blocks, weights;
        bool refused;
    };
    // The limit holds for each list by itself. The draft and the tower may reach it together
    // exactly, and one object more is refused. A full list of weights matters only if the tower
    // brings a weight, so that expectation is taken from the template.
    const size_t limit = LevelDefinition::MAX_OBJECTS;
    const Case cases[] = {
        {"blocks just fit", 0, limit - blocks, 0, false},
        {"one block too many", 0, limit - blocks + 1, 0, true},
        {"dogs too many", limit - tower.dog_positions.size() + 1, 0, 0, true},
        {"weights full", 0, 0, limit, !tower.weight_positions.empty()},
    };
    for (const Case& c : cases) {
        // Everything piled in the top left corner, far from where the tower lands.
        LevelDefinition draft = empty_draft();
        // The copies may share one position, because placement_error compares the draft with the
        // building and not the draft with itself.
        draft.dog_positions.assign(c.dogs, {430.0f, 130.0f});
        draft.block_positions.assign(c.blocks, {430.0f, 130.0f});
        draft.block_sizes.assign(c.blocks, {20.0f, 20.0f});
        draft.weight_positions.assign(c.weights, {430.0f, 300.0f});
        EXPECT_EQ(BuildingTemplates::placement_error(draft, tower), c.refused ? NO_LIMIT : "") << c.what;
    }
}

TEST(BuildingTemplates, AppendingKeepsEveryListParallelAndDogKindsFollowTheDraft) {
    const LevelDefinition tower = BuildingTemplates::at_position(1, {820.0f, 500.0f});
    const LevelDefinition bridge = BuildingTemplates::at_position(0, {820.0f, 500.0f});
    // These two premises give the test both cases: a template with kinds for its dogs and one
    // without.
    ASSERT_EQ(tower.dog_kinds.size(), tower.dog_positions.size());
    ASSERT_TRUE(bridge.dog_kinds.empty());

    LevelDefinition with_kinds = empty_draft();
    with_kinds.dog_positions = {{450.0f, 595.0f}};
    with_kinds.dog_kinds = {"jumper"};
    // Both buildings stand at the same place. append_to only merges, so a caller who cares about
    // collisions must ask placement_error first.
    BuildingTemplates::append_to(with_kinds, tower);
    BuildingTemplates::append_to(with_kinds, bridge);
    const size_t dogs = 1 + tower.dog_positions.size() + bridge.dog_positions.size();
    ASSERT_EQ(with_kinds.dog_positions.size(), dogs);
    ASSERT_EQ(with_kinds.dog_kinds.size(), dogs);
    EXPECT_EQ(with_kinds.dog_kinds[0], "jumper");
    for (size_t i = 0; i < tower.dog_kinds.size(); ++i)
        EXPECT_EQ(with_kinds.dog_kinds[1 + i], tower.dog_kinds[i]);
    // The order is the draft's own dog, the tower's dogs, then the bridge's dogs. The bridge names
    // no kinds, so its dogs are filled in as "scout" to keep the list as long as the positions.
    for (size_t i = 1 + tower.dog_kinds.size(); i < dogs; ++i) EXPECT_EQ(with_kinds.dog_kinds[i], "scout");
    EXPECT_EQ(with_kinds.dog_house_materials.size(), dogs);
    EXPECT_EQ(with_kinds.dog_house_types.size(), dogs);
    EXPECT_EQ(with_kinds.block_materials.size(), with_kinds.block_positions.size());
    EXPECT_EQ(with_kinds.block_sizes.size(), with_kinds.block_positions.size());
    EXPECT_EQ(with_kinds.block_positions.back(), bridge.block_positions.back());

    // A draft that names no kinds stays that way, even though the tower brings some. Taking over
    // only the tower's kinds would leave the list one shorter than the dogs.
    LevelDefinition sandbox = empty_draft();
    sandbox.dog_positions = {{450.0f, 595.0f}};
    BuildingTemplates::append_to(sandbox, tower);
    EXPECT_TRUE(sandbox.dog_kinds.empty());
    EXPECT_EQ(sandbox.dog_positions.size(), 1 + tower.dog_positions.size());
    EXPECT_TRUE(sandbox.is_valid()) << sandbox.validity_problem();
}

}  // namespace
}  // namespace khv::game
