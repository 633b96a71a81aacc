/*
 * Checks where containers and anchors put their children. Each test builds a small tree under a
 * UiFixture root, mostly from children that block gives a fixed minimum size, runs ui.frames() to
 * lay it out and compares the rectangles with numbers worked out by hand. Tests that change a
 * size, an offset or a direction call frames() again before reading positions. The full-view
 * expectations rest on a view of 1280 by 720.
 */
#include <gtest/gtest.h>

#include "platform/render/canvas_layer.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/center_container.h"
#include "platform/ui/flow_container.h"
#include "platform/ui/grid_container.h"
#include "platform/ui/margin_container.h"
#include "platform/ui/panel.h"
#include "ui_fixture.h"

namespace khv::platform {
namespace {

using testing::UiFixture;

// With the default SIZE_FILL a child takes no share of spare width, so a test can leave room
// unused; SIZE_EXPAND_FILL makes it grow in proportion to ratio. The vertical flags are left
// alone, which is why a child 20 high still fills a row 50 high.
Control* block(Node* parent, Vec2 min, int h_flags = SIZE_FILL, float ratio = 1.0f) {
    auto* c = parent->create_child<Control>();
    c->set_custom_minimum_size(min);
    c->set_h_size_flags(h_flags);
    c->set_stretch_ratio(ratio);
    return c;
}

TEST(BoxContainer, SharesRoomByExpandFlagsAndRatiosWithSeparation) {
    UiFixture ui;
    auto* row = ui.tree.root()->create_child<HBoxContainer>();
    row->add_theme_constant_override("separation", 10);
    row->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
    row->set_offset(Side::RIGHT, 400);
    row->set_offset(Side::BOTTOM, 50);
    Control* fixed = block(row, {50, 20});
    Control* one = block(row, {10, 20}, SIZE_EXPAND_FILL, 1);
    Control* three = block(row, {10, 20}, SIZE_EXPAND_FILL, 3);
    ui.frames();
    // Minimums add up along the row, 50 + 10 + 10 and two gaps of 10, while across it the tallest
    // child decides.
    EXPECT_EQ(row->minimum_size(), Vec2(90, 20));
    // 400 - 50 - 2 * 10 = 330 to share 1 : 3.
    EXPECT_EQ(fixed->rect(), Rect2(0, 0, 50, 50));
    EXPECT_FLOAT_EQ(one->position().x, 60);
    // A quarter of 330 is 82.5; the half unit of tolerance covers an edge such as 60 + 82.5 =
    // 142.5 landing on a whole number.
    EXPECT_NEAR(one->size().x, 82.5f, 0.5f);
    EXPECT_NEAR(three->size().x, 247.5f, 0.5f);
    EXPECT_FLOAT_EQ(three->rect().right(), 400);  // edges are rounded, never the lengths

    // A share below a child's minimum leaves it at its minimum and the others share the rest.
    three->set_custom_minimum_size({320, 20});
    ui.frames();
    // The fixed child, the gaps and the new minimum take 50 + 20 + 320 = 390 of 400, so 10 is left
    // for the other expanding child, exactly its own minimum.
    EXPECT_FLOAT_EQ(three->size().x, 320);
    EXPECT_LE(one->size().x, 10.5f);
}

TEST(BoxContainer, ARowTooNarrowCutsItsLongestLabelsFirstInsteadOfOverflowing) {
    UiFixture ui;
    auto* row = ui.tree.root()->create_child<HBoxContainer>();
    row->add_theme_constant_override("separation", 10);
    row->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
    row->set_offset(Side::BOTTOM, 50);
    auto* fixed = block(row, {60, 20});
    std::vector<Button*> cut;
    for (const char* text : {"Да", "Рывок", "Нажми E рядом с собаками, чтобы их заморозить."}) {
        cut.push_back(row->create_child<Button>(text));
        cut.back()->set_clip_text(true);
    }
    const float whole_short = cut[1]->preferred_size().x, whole_long = cut[2]->preferred_size().x;
    // The step to half the long text further down relies on this margin: a text wider than 100
    // loses more than 50 when halved.
    ASSERT_GT(whole_long, whole_short + 100);
    // With room to spare every text shows whole.
    row->set_offset(Side::RIGHT, 60 + 30 + cut[0]->preferred_size().x + whole_short + whole_long + 40);
    ui.frames();
    for (Button* b : cut) EXPECT_NEAR(b->size().x, b->preferred_size().x, 1.0f) << b->text();
    // Short of room the longest text gives way alone; the short ones stay whole and nothing overflows.
    const float width = 60 + 30 + cut[0]->preferred_size().x + whole_short + whole_long / 2;
    // 60 is the fixed block and 30 the three gaps between four children, so the row is short by
    // exactly half of the longest text.
    row->set_offset(Side::RIGHT, width);
    ui.frames();
    EXPECT_GE(cut[1]->size().x, whole_short - 1.0f);
    EXPECT_LT(cut[2]->size().x, whole_long - 50);
    EXPECT_LE(cut[2]->rect().right(), width + 0.5f);
    EXPECT_EQ(fixed->size().x, 60);
    // Far too narrow: each cut text is down to its minimum, then the row overflows as before.
    row->set_offset(Side::RIGHT, 100);
    // 100 - 60 - 30 leaves 10 units for three buttons.
    ui.frames();
    for (Button* b : cut) EXPECT_NEAR(b->size().x, b->minimum_size().x, 1.0f) << b->text();
}

TEST(BoxContainer, MirrorsRowsInRightToLeftButNotColumns) {
    UiFixture ui;
    TranslationServer::singleton().set_locale("ar");
    auto* row = ui.tree.root()->create_child<HBoxContainer>();
    row->add_theme_constant_override("separation", 0);
    row->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    Control* first = block(row, {100, 10});
    Control* second = block(row, {200, 10});
    auto* column = ui.tree.root()->create_child<VBoxContainer>();
    column->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    Control* top = block(column, {10, 30});
    ui.frames();
    const float w = row->size().x;
    // Mirrored, the first child starts from the right edge and the second ends where the first
    // begins, 100 further left.
    EXPECT_FLOAT_EQ(first->rect().right(), w);
    EXPECT_FLOAT_EQ(second->rect().right(), w - 100);
    EXPECT_FLOAT_EQ(top->position().y, 0);
    // A row forced left to right keeps reading order whatever the locale.
    row->set_layout_direction(LayoutDirection::LTR);
    ui.frames();
    EXPECT_FLOAT_EQ(first->position().x, 0);
    EXPECT_FLOAT_EQ(second->position().x, 100);
}

TEST(BoxContainer, AlignsRowsWithoutExpandingChildren) {
    struct Case {
        BoxAlignment alignment;
        float first_x;
    };
    // The children take 60 + 40 = 100 of 400. Neither expands, so 300 stays spare: none of it,
    // half of it or all of it goes before the first child.
    for (const Case& c :
         {Case{BoxAlignment::BEGIN, 0}, Case{BoxAlignment::CENTER, 150}, Case{BoxAlignment::END, 300}}) {
        UiFixture ui;
        auto* row = ui.tree.root()->create_child<HBoxContainer>();
        row->add_theme_constant_override("separation", 0);
        row->set_alignment(c.alignment);
        row->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
        row->set_offset(Side::RIGHT, 400);
        Control* a = block(row, {60, 10});
        block(row, {40, 10});
        ui.frames();
        EXPECT_FLOAT_EQ(a->position().x, c.first_x);
    }
}

TEST(GridContainer, SizesColumnsAndRowsByTheirLargestCells) {
    UiFixture ui;
    auto* grid = ui.tree.root()->create_child<GridContainer>();
    grid->set_columns(3);
    grid->add_theme_constant_override("h_separation", 5);
    grid->add_theme_constant_override("v_separation", 7);
    grid->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
    std::vector<Control*> cells;
    // Cells fill row by row: three on top, then two, with the last place of the second row empty.
    // The first column is as wide as the larger of 10 and 30, and the second row as high as the
    // larger of 5 and 12.
    const Vec2 mins[] = {{10, 10}, {40, 10}, {20, 30}, {30, 5}, {10, 12}};
    for (Vec2 m : mins) cells.push_back(block(grid, m));
    ui.frames();
    // Columns 30, 40, 20; rows 30, 12.
    EXPECT_EQ(grid->minimum_size(), Vec2(30 + 40 + 20 + 10, 30 + 12 + 7));
    // A cell is stretched to its column and row, so the one of 30 by 5 becomes 30 by 12. It lies
    // at 30 + 7 = 37 down, and its neighbour starts at 30 + 5 = 35 across.
    EXPECT_EQ(cells[3]->rect(), Rect2(0, 37, 30, 12));
    EXPECT_EQ(cells[4]->rect(), Rect2(35, 37, 40, 12));
    EXPECT_EQ(cells[2]->rect(), Rect2(80, 0, 20, 30));
}

TEST(FlowContainer, WrapsOntoNewLines) {
    UiFixture ui;
    auto* flow = ui.tree.root()->create_child<FlowContainer>();
    flow->add_theme_constant_override("h_separation", 10);
    flow->add_theme_constant_override("v_separation", 4);
    flow->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
    flow->set_offset(Side::RIGHT, 250);
    Control* a = block(flow, {100, 20});
    Control* b = block(flow, {100, 20});
    Control* c = block(flow, {100, 20});
    ui.frames();
    EXPECT_EQ(a->position(), Vec2(0, 0));
    EXPECT_EQ(b->position(), Vec2(110, 0));
    // Two children need 100 + 10 + 100 = 210 of the 250 units, a third would need 320. It opens a
    // new line at the height of the first plus the gap, 20 + 4.
    EXPECT_EQ(c->position(), Vec2(0, 24));
    EXPECT_EQ(flow->line_count(), 2);
}

TEST(Control, AnchorsPlaceControlsInsideTheViewAndGrowTowardTheirAnchor) {
    UiFixture ui;
    auto* full = ui.tree.root()->create_child<Panel>();
    full->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 20);
    auto* corner = ui.tree.root()->create_child<Control>();
    corner->set_custom_minimum_size({100, 40});
    corner->set_anchors_and_offsets_preset(LayoutPreset::BOTTOM_RIGHT, 10);
    auto* margin = ui.tree.root()->create_child<MarginContainer>();
    margin->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    margin->set_margins(30, 20, 10, 5);
    Control* inside = block(margin, {10, 10});
    auto* center = ui.tree.root()->create_child<CenterContainer>();
    center->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    Control* middle = block(center, {200, 100});
    ui.frames();
    // An inset of 20 on every side leaves 1280 - 40 by 720 - 40. The corner control ends 10 short
    // of the right and bottom edges, so it starts at 1280 - 10 - 100 = 1170. The margins run left,
    // top, right, bottom, leaving 1240 by 695, and the centred child starts at (1280 - 200) / 2.
    EXPECT_EQ(full->rect(), Rect2(20, 20, 1240, 680));
    EXPECT_EQ(corner->rect(), Rect2(1170, 670, 100, 40));
    EXPECT_EQ(inside->rect(), Rect2(30, 20, 1240, 695));
    EXPECT_EQ(middle->rect(), Rect2(540, 310, 200, 100));
    // A child that needs more than its anchors give grows past them.
    corner->set_custom_minimum_size({300, 40});
    ui.frames();
    // The right edge stays at 1270 and the extra 200 units go left, from 1170 to 970.
    EXPECT_EQ(corner->rect(), Rect2(970, 670, 300, 40));
}

TEST(Control, ControlsInACanvasLayerInsideAControlArePlacedInTheView) {
    // A button's own dialog: a layer under the button, and a full-view control in it.
    UiFixture ui;
    auto* row = ui.tree.root()->create_child<HBoxContainer>();
    row->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
    Control* cell = block(row, {60, 30});
    auto* layer = cell->create_child<CanvasLayer>();
    // A plain Node between the layer and the dialog: the dialog must find its area even though its
    // direct parent is no control.
    auto* wrapper = layer->create_child<Node>();
    auto* dialog = wrapper->create_child<CenterContainer>();
    dialog->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    Control* card = block(dialog, {200, 100});
    ui.frames();
    EXPECT_EQ(cell->rect(), Rect2(0, 0, 60, 30));
    // Measured against the cell, the full rectangle would be just 60 by 30.
    EXPECT_EQ(dialog->rect(), Rect2(0, 0, 1280, 720));
    EXPECT_EQ(card->rect(), Rect2(540, 310, 200, 100));
}

}  // namespace
}  // namespace khv::platform
