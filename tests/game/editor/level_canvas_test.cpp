/*
 * Drives a level canvas with taps, drags, touches and direct calls, and checks what ends up in the
 * draft it edits. The draft is shared: tests write its lists directly, and the canvas, which was
 * given a pointer to it, reads and changes the same lists. Pointer positions double as world
 * coordinates at view scale 1, so the expected numbers follow from a build area of x 400 to 1240
 * and y 100 to 620 and a grid step of 10. The fixture counts the started and finished signals, so
 * a test can tell one edit from several or from none.
 */
#include "game/editor/level_canvas.h"

#include <memory>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/actors/dog_house.h"
#include "game/editor/level_thumbnail.h"
#include "game/levels/level_fixtures.h"
#include "platform/input/input_event.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;
using Tool = LevelCanvas::Tool;

// A canvas filling a 1280 x 720 view (one world pixel per view unit) with an empty draft, counting the
// edit brackets it emits.
class LevelCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        draft.title = "Двор";
        canvas = ui.tree.root()->add_child(std::make_unique<LevelCanvas>());
        canvas->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        canvas->set_draft(&draft);
        canvas->edit_started.connect([this] { ++started; });
        canvas->edit_finished.connect([this] { ++finished; });
        ui.frames();
        // The tests hand world coordinates straight to the pointer helpers, so any other scale
        // would shift every expected position. A failed assert here keeps the test body from
        // running.
        ASSERT_FLOAT_EQ(canvas->view_scale(), 1.0f);
    }
    // Sets the tool anew for each tap, because placing an object puts the canvas back to SELECT
    // and a second tap would then select instead of place.
    void tap(Tool tool, Vec2 at) {
        canvas->set_tool(tool);
        ui.tap(at);
    }
    // Pushes one touch event for the finger given by index. A cancelled touch arrives as pressed
    // false with canceled true, so only that flag sets it apart from a plain release.
    void touch(int index, Vec2 at, bool pressed, bool canceled = false) {
        InputEventScreenTouch e;
        e.index = index;
        e.position = at;
        e.pressed = pressed;
        e.canceled = canceled;
        ui.tree.push_input(e);
    }
    void finger_drag(int index, Vec2 at) {
        InputEventScreenDrag e;
        e.index = index;
        e.position = at;
        ui.tree.push_input(e);
    }

    UiFixture ui;
    LevelDefinition draft;
    // Owned by the tree; this pointer only refers to it.
    LevelCanvas* canvas = nullptr;
    int started = 0;
    int finished = 0;
};

TEST_F(LevelCanvasTest, NewObjectsAreSnappedAndKeptInsideTheBuildArea) {
    struct Case {
        const char* what;
        Tool tool;
        Vec2 tap;
        bool grid;
        int kind;
        Vec2 stored;  // reference point of the new object
    };
    // A dog in a house is stored by a reference point that lies offset_for away from the centre of
    // the house's box, so the expected value is the box centre plus that offset.
    const Vec2 classic_offset = DogHouse::offset_for("classic");
    const Vec2 classic_size = DogHouse::size_for("classic");
    // The position is snapped first and clamped second, so an object at an edge may end off the
    // grid: a dog tapped at x 404 rounds to 400, then moves to 425 so that its 50-wide box starts
    // at 400. Clamping first would give 430. A weight's box reaches 180 above its reference point,
    // which is why a tap at y 101 is stored as 280.
    const std::vector<Case> cases = {
        {"box in the far corner", Tool::BOX, {1239, 619}, true, LevelCanvas::SELECT_BLOCK, {1200, 580}},
        {"dog at the left edge, grid on", Tool::DOG, {404, 300}, true, LevelCanvas::SELECT_DOG, {425, 300}},
        {"dog at the left edge, grid off", Tool::DOG, {404, 300}, false, LevelCanvas::SELECT_DOG, {425, 300}},
        {"dog off the grid, grid off", Tool::DOG, {703, 404}, false, LevelCanvas::SELECT_DOG, {703, 404}},
        {"dog rounded halfway up", Tool::DOG, {705, 415}, true, LevelCanvas::SELECT_DOG, {710, 420}},
        {"post on the ground", Tool::POST, {800, 619}, true, LevelCanvas::SELECT_BLOCK, {800, 550}},
        {"beam at the right edge", Tool::BEAM, {1238, 300}, true, LevelCanvas::SELECT_BLOCK, {1150, 300}},
        {"weight at the top edge",
         Tool::HANGING_WEIGHT,
         {700, 101},
         true,
         LevelCanvas::SELECT_WEIGHT,
         {700, 280}},
        {"house on the ground",
         Tool::DOG_HOUSE,
         {800, 619},
         true,
         LevelCanvas::SELECT_DOG,
         Vec2{800, 620 - classic_size.y / 2} + classic_offset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the draft for each case makes the new object number 0 in its list, which the
        // object_box call below relies on.
        draft = LevelDefinition{};
        canvas->set_draft(&draft);
        canvas->set_grid_enabled(c.grid);
        tap(c.tool, c.tap);
        ASSERT_EQ(canvas->selected_kind(), c.kind);
        EXPECT_EQ(canvas->selected_position(), c.stored);
        // The area is grown by a hundredth because a box pushed against an edge may miss it by a
        // rounding error.
        EXPECT_TRUE(LevelCanvas::BUILD_AREA.grown(0.01f).has_point(canvas->object_box(c.kind, 0).position));
        EXPECT_EQ(canvas->tool(), Tool::SELECT) << "each tool places one object";
    }
}

TEST_F(LevelCanvasTest, TapOutsideTheBuildAreaAddsNothing) {
    // x 300 is left of the area's edge at 400, and y 80 in the next tap is above its top at 100. A
    // tap outside is dropped, not pulled inside as a tap near the edge is, and it opens no edit.
    tap(Tool::BOX, {300, 500});
    tap(Tool::DOG, {800, 80});
    EXPECT_TRUE(draft.block_positions.empty());
    EXPECT_TRUE(draft.dog_positions.empty());
    EXPECT_EQ(started, 0);
}

TEST_F(LevelCanvasTest, TowerIsTwoPostsUnderABeamAndTheBeamIsSelected) {
    canvas->material_id = "stone";
    // The whole tower is clamped as one box, not part by part, so the posts keep their spacing:
    // centre x is 1240 - 90 = 1150 and the posts stand 70 to either side of it. The posts are 140
    // tall, so their tops at 550 - 70 = 480 meet the underside of the 20-thick beam centred at
    // 470.
    tap(Tool::TOWER, {1235, 615});
    ASSERT_EQ(draft.block_positions.size(), 3u);
    // The footprint 180 x 160 is kept inside: its centre stands at (1150, 540).
    EXPECT_EQ(draft.block_positions[0], Vec2(1080, 550));
    EXPECT_EQ(draft.block_positions[1], Vec2(1220, 550));
    EXPECT_EQ(draft.block_positions[2], Vec2(1150, 470));
    EXPECT_EQ(draft.block_sizes[2], LevelCanvas::BEAM_SIZE);
    EXPECT_EQ(draft.block_materials, (std::vector<std::string>{"stone", "stone", "stone"}));
    EXPECT_EQ(canvas->selected_kind(), LevelCanvas::SELECT_BLOCK);
    // The beam is added after the two posts, so it has index 2.
    EXPECT_EQ(canvas->selected_index(), 2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(LevelCanvasTest, ObjectLimitsRefuseSilently) {
    // The limit is 200 per list. From 199 a tower would reach 202 and is refused whole, not cut
    // down to the one block that would fit, while a single post still goes in.
    draft.block_positions = khv::testing::points(199);
    draft.block_sizes = khv::testing::points(199, {40, 40});
    tap(Tool::TOWER, {800, 500});
    EXPECT_EQ(draft.block_positions.size(), 199u) << "a tower needs three blocks";
    tap(Tool::POST, {800, 500});
    EXPECT_EQ(draft.block_positions.size(), 200u);
    tap(Tool::BOX, {800, 500});
    EXPECT_EQ(draft.block_positions.size(), 200u);

    // A dog and a dog house both add an entry to dog_positions, so they share one limit.
    draft.dog_positions = khv::testing::points(200);
    tap(Tool::DOG, {800, 500});
    tap(Tool::DOG_HOUSE, {800, 500});
    EXPECT_EQ(draft.dog_positions.size(), 200u);
    draft.weight_positions = khv::testing::points(200);
    tap(Tool::HANGING_WEIGHT, {800, 500});
    EXPECT_EQ(draft.weight_positions.size(), 200u);
    EXPECT_EQ(started, 1) << "only the post was added";
}

TEST_F(LevelCanvasTest, NewDogsKeepAnExplicitKindListParallel) {
    // The first dog has a kind but no house entries. Adding dogs must fill the house lists with
    // empty strings for those without a house, or "wood" and "classic" would land at index 0 and
    // belong to the wrong dog.
    draft.dog_positions = {{500, 595}};
    draft.dog_kinds = {"jumper"};
    tap(Tool::DOG, {700, 595});
    tap(Tool::DOG_HOUSE, {900, 595});
    EXPECT_EQ(draft.dog_kinds, (std::vector<std::string>{"jumper", "scout", "scout"}));
    EXPECT_EQ(draft.dog_house_materials, (std::vector<std::string>{"", "", "wood"}));
    EXPECT_EQ(draft.dog_house_types, (std::vector<std::string>{"", "", "classic"}));
}

TEST_F(LevelCanvasTest, DragIsOneEditThatSnapsAndIgnoresTremor) {
    draft.block_positions = {{700, 500}};
    draft.block_sizes = {{80, 80}};
    struct Case {
        bool grid;
        Vec2 by;
        Vec2 ends_at;
    };
    // The press is 5 units off the block's centre and that offset is kept through the drag.
    // Snapping applies to the block, not the pointer: 700 + 33 = 733 becomes 730, while the
    // pointer at 738 would have rounded to 740.
    const std::vector<Case> cases = {
        {true, {1.5f, 0}, {700, 500}},  // tremor: stays exactly where it was
        {false, {2.5f, 0}, {702.5f, 500}},
        {true, {33, -27}, {730, 470}},  // snapped on the move
        {true, {900, 0}, {1200, 500}},  // pulled past the edge: held inside
    };
    for (const Case& c : cases) {
        draft.block_positions = {{700, 500}};
        canvas->set_grid_enabled(c.grid);
        started = finished = 0;
        ui.click({705, 505}, true);
        ASSERT_TRUE(canvas->is_dragging());
        // Two motions per case show that the edit is counted by press and release, not by motion.
        ui.move(Vec2{705, 505} + c.by * 0.5f, true);
        ui.move(Vec2{705, 505} + c.by, true);
        ui.click(Vec2{705, 505} + c.by, false);
        EXPECT_FALSE(canvas->is_dragging());
        EXPECT_EQ(draft.block_positions[0], c.ends_at);
        // Even a press that moves nothing opens and closes an edit, so the two signals stay
        // paired.
        EXPECT_EQ(started, 1);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(LevelCanvasTest, DragOutsideTheAreaAndTheCanvasEndsOnReleaseAtTheEdge) {
    draft.dog_positions = {{800, 400}};
    ui.click({800, 400}, true);
    // The pointer is beyond both the right and the top edge, so each axis is clamped on its own:
    // 1240 - 25 = 1215 and 100 + 25 = 125.
    ui.move({1275, 30}, true);
    EXPECT_EQ(draft.dog_positions[0], Vec2(1215, 125)) << "the 50 x 50 box stays inside";
    // Released beyond the canvas (the view's corner): the drag still ends.
    ui.click({1300, -40}, false);
    EXPECT_FALSE(canvas->is_dragging());
    EXPECT_EQ(draft.dog_positions[0], Vec2(1215, 125));
    EXPECT_EQ(finished, 1);
}

TEST_F(LevelCanvasTest, LosingFocusOrCancellingPutsTheObjectBack) {
    draft.weight_positions = {{800, 400}};
    // The weight is taken 70 above its reference point, and only the pointer's movement of 100 to
    // the right is added to it, so y stays 400.
    ui.click({800, 330}, true);
    ui.move({900, 330}, true);
    ASSERT_EQ(draft.weight_positions[0], Vec2(900, 400));
    ui.tree.notify_application(NOTIFICATION_WM_WINDOW_FOCUS_OUT);
    EXPECT_FALSE(canvas->is_dragging());
    EXPECT_EQ(draft.weight_positions[0], Vec2(800, 400));
    // A cancelled drag also emits the finished signal, so whoever listens is not left with an open
    // edit.
    EXPECT_EQ(finished, 1);
    // The motion after the cancel moves nothing.
    ui.move({1000, 330}, true);
    EXPECT_EQ(draft.weight_positions[0], Vec2(800, 400));
}

TEST_F(LevelCanvasTest, OneFingerDrivesTheDragFromPressToRelease) {
    draft.block_positions = {{700, 500}};
    draft.block_sizes = {{80, 80}};
    // The drag remembers the index of the finger that began it, and events from other pointers are
    // ignored until it ends.
    touch(0, {700, 500}, true);
    ASSERT_EQ(canvas->drag_pointer(), 0);
    touch(1, {1000, 300}, true);  // a second finger does nothing
    finger_drag(1, {1100, 300});
    ui.move({900, 200}, true, true);  // a mouse motion made from the touch is not the drag
    EXPECT_EQ(draft.block_positions[0], Vec2(700, 500));
    finger_drag(0, {760, 500});
    EXPECT_EQ(draft.block_positions[0], Vec2(760, 500));
    touch(0, {760, 500}, false, true);  // the system took the touch away
    EXPECT_FALSE(canvas->is_dragging());
    EXPECT_EQ(draft.block_positions[0], Vec2(700, 500));
}

TEST_F(LevelCanvasTest, HitTestPrefersWeightsThenDogsThenTheTopmostBlock) {
    draft.block_positions = {{800, 560}, {800, 560}};
    draft.block_sizes = {{120, 120}, {120, 120}};
    draft.dog_positions = {{800, 480}};
    draft.weight_positions = {{800, 560}};  // its tall box covers the dog
    // At this point the weight's box and the dog's box overlap, and the blocks start lower, at y
    // 500.
    ui.tap({800, 480});
    EXPECT_EQ(canvas->selected_kind(), LevelCanvas::SELECT_WEIGHT);
    draft.weight_positions.clear();
    ui.tap({800, 480});
    EXPECT_EQ(canvas->selected_kind(), LevelCanvas::SELECT_DOG);
    // Inside both blocks but outside the dog's box, which ends at x 825, so only the order of the
    // blocks decides.
    ui.tap({850, 600});
    EXPECT_EQ(canvas->selected_kind(), LevelCanvas::SELECT_BLOCK);
    EXPECT_EQ(canvas->selected_index(), 1) << "the block added last is drawn on top";
    ui.tap({500, 200});
    EXPECT_EQ(canvas->selected_kind(), LevelCanvas::SELECT_NOTHING);
    EXPECT_EQ(started, 3) << "a press that hits nothing starts no edit";
}

TEST_F(LevelCanvasTest, DeletingADogTakesItsParallelEntriesWithIt) {
    draft.dog_positions = {{500, 595}, {700, 595}, {900, 595}};
    // Only the kinds are given; the house lists start empty. After the deletion they hold one
    // entry for each of the two remaining dogs, as the kinds do.
    draft.dog_kinds = {"scout", "armored", "jumper"};
    canvas->select(LevelCanvas::SELECT_DOG, 1);
    canvas->delete_selected();
    EXPECT_EQ(draft.dog_positions, (std::vector<Vec2>{{500, 595}, {900, 595}}));
    EXPECT_EQ(draft.dog_kinds, (std::vector<std::string>{"scout", "jumper"}));
    EXPECT_EQ(draft.dog_house_materials.size(), 2u);
    EXPECT_EQ(draft.dog_house_types.size(), 2u);
    EXPECT_EQ(canvas->selected_kind(), LevelCanvas::SELECT_NOTHING);
}

TEST_F(LevelCanvasTest, RotatingABeamOnTheGroundKeepsItsBottomOnTheGround) {
    draft.block_positions = {{800, 610}};
    draft.block_sizes = {LevelCanvas::BEAM_SIZE};
    canvas->select(LevelCanvas::SELECT_BLOCK, 0);
    // The beam's bottom is at 610 + 10 = 620. Turned about its centre it would reach down to 700,
    // so the centre rises to 620 - 90 = 530.
    canvas->rotate_selected();
    EXPECT_EQ(draft.block_sizes[0], Vec2(20, 180));
    EXPECT_EQ(draft.block_positions[0], Vec2(800, 530));
}

TEST_F(LevelCanvasTest, MaterialAndHouseChangesNeedAStructure) {
    draft.dog_positions = {{600, 595}, {900, 583}};
    draft.dog_house_materials = {"", "wood"};
    draft.dog_house_types = {"", "classic"};
    canvas->select(LevelCanvas::SELECT_DOG, 0);
    canvas->set_selected_material("glass");
    EXPECT_EQ(draft.dog_house_materials[0], "") << "a dog without a house never gains one";
    canvas->set_selected_material("granite");
    // Neither call opened an edit, so a refused change leaves nothing to undo.
    EXPECT_EQ(started, 0);

    canvas->select(LevelCanvas::SELECT_DOG, 1);
    canvas->set_selected_material("glass");
    EXPECT_EQ(draft.dog_house_materials[1], "glass");
    // The house types differ in size, so a change of type can also move the dog's stored position
    // to keep the new box inside the area.
    canvas->set_selected_house_type("fortress");
    EXPECT_EQ(draft.dog_house_types[1], "fortress");
    // The new house's box is kept inside with its own size.
    const Rect2 box = canvas->object_box(LevelCanvas::SELECT_DOG, 1);
    EXPECT_EQ(box.size, DogHouse::size_for("fortress"));
    EXPECT_LE(box.bottom(), LevelCanvas::BUILD_AREA.bottom() + 0.01f);
    EXPECT_GE(box.top(), LevelCanvas::BUILD_AREA.top() - 0.01f);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(finished, 2);
}

TEST_F(LevelCanvasTest, ThumbnailFillsItselfWithItsViewBoundsAndTakesNoInput) {
    auto* thumb = ui.tree.root()->add_child(std::make_unique<LevelThumbnail>());
    thumb->set_level(khv::testing::small_level());
    thumb->set_size({200, 104});
    thumb->set_view_bounds({800, 500, 200, 100});
    // The scale is the smaller of the two ratios, 200 / 200 and 104 / 100, so the whole bounds
    // fit. The spare 4 units of height are split evenly, which puts the centre at y 52.
    EXPECT_FLOAT_EQ(thumb->view_scale(), 1.0f);
    EXPECT_EQ(thumb->world_to_local({900, 550}), Vec2(100, 52))
        << "the bounds' centre is the picture's centre";
    thumb->set_size({400, 400});
    thumb->set_view_bounds({800, 500, 100, 100});
    EXPECT_FLOAT_EQ(thumb->view_scale(), 4.0f);
    EXPECT_EQ(thumb->mouse_filter(), MouseFilter::IGNORE);
    EXPECT_FALSE(thumb->press_at_world({900, 595}));
}

}  // namespace
}  // namespace khv::game
