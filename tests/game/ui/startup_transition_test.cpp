#include "game/ui/startup_transition.h"

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/ui/startup_entrance.h"
#include "platform/ui/button.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// Records the calls in place of a real menu, so a test can check both how often it was prepared
// and the order of the progress values.
class FakeMenu : public Control, public StartupEntrance {
public:
    void prepare_startup_entrance() override { ++prepared; }
    void set_startup_progress(double progress) override { seen.push_back(progress); }
    int prepared = 0;
    std::vector<double> seen;
};

TEST(StartupTransition, OpacityFollowsTheSmoothStepAndEndsAtZero) {
    // The fade is complete at 0.88, before progress ends. Its midpoint 0.44 gives 0.5, because a
    // smooth step is symmetric.
    const std::vector<std::pair<double, float>> cases = {
        {0.0, 1.0f}, {0.44, 0.5f}, {0.88, 0.0f}, {1.0, 0.0f}};
    for (const auto& [progress, opacity] : cases)
        EXPECT_NEAR(StartupTransition::opacity_for(progress), opacity, 1e-5);
}

TEST(StartupTransition, HoldsThenRevealsAndFinishesOnce) {
    UiFixture ui;
    auto* menu = ui.tree.root()->create_child<FakeMenu>();
    auto* splash = ui.tree.root()->create_child<StartupTransition>();
    int finished = 0;
    splash->finished.connect([&] { ++finished; });
    splash->begin(*menu);
    EXPECT_EQ(menu->prepared, 1);
    ui.frames(6);  // 0.1 s: still holding
    EXPECT_DOUBLE_EQ(splash->progress(), 0.0);
    // Six frames are 0.1 s, so 46 frames make about 0.77 s, which lies inside the reveal; the 86
    // reached below make about 1.43 s, beyond its end at 1.27 s.
    ui.frames(40);
    EXPECT_GT(splash->progress(), 0.0);
    EXPECT_LT(splash->progress(), 1.0);
    ui.frames(40);  // past 0.12 + 1.15 s
    EXPECT_DOUBLE_EQ(splash->progress(), 1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(splash->modulate().a, 0.0f);
    // Extra frames after the end would expose a second finished signal.
    ui.frames(30);
    EXPECT_EQ(finished, 1);
    for (size_t i = 1; i < menu->seen.size(); ++i) EXPECT_GE(menu->seen[i], menu->seen[i - 1]);
    EXPECT_DOUBLE_EQ(menu->seen.back(), 1.0);
}

TEST(StartupTransition, SwallowsTapsAndKeysDuringTheReveal) {
    UiFixture ui;
    auto* menu = ui.tree.root()->create_child<FakeMenu>();
    auto* button = ui.tree.root()->create_child<Button>("Под заставкой");
    button->set_anchors_preset(LayoutPreset::TOP_LEFT);
    button->set_offset(Side::LEFT, 100);
    button->set_offset(Side::TOP, 100);
    button->set_offset(Side::RIGHT, 300);
    button->set_offset(Side::BOTTOM, 160);
    int presses = 0;
    button->pressed.connect([&] { ++presses; });
    ui.frames();
    // This tap proves that the point hits the button, so zero presses under the splash can only
    // mean that the tap was held back.
    ui.tap({150, 130});
    ASSERT_EQ(presses, 1);
    presses = 0;
    auto* splash = ui.tree.root()->create_child<StartupTransition>();
    splash->begin(*menu);
    ui.frames();
    ui.tap({150, 130});
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(ui.key(Key::SPACE));
}

}  // namespace
}  // namespace khv::game
