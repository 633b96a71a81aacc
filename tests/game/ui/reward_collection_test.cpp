/*
 * Checks a reward collection laid out in a box of a chosen size: its summary line, the state text
 * and progress bar of each card, and the column count of its grid. A test fills the fixture's
 * profile first and then calls open, which hands the collection a pointer to that profile, adds it
 * under the box and runs two frames before anything is read. The collection is anchored to fill
 * the box, so later size changes go through the box.
 */
#include "game/ui/reward_collection.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/levels/reward_catalog.h"
#include "platform/ui/grid_container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// U+2066 opens a left-to-right isolate and U+2069 closes it, so a fraction such as "1 / 15" keeps
// its order inside right-to-left text. Both are invisible, but an expected string without them
// would not compare equal.
const std::string LRI = "\u2066";
const std::string PDI = "\u2069";

class RewardCollectionTest : public ::testing::Test {
protected:
    // A collection of `profile` inside a box of `size` units.
    RewardCollection* open(Vec2 size = {1200, 700}) {
        box = ui.tree.root()->create_child<Control>("Box");
        box->set_offset(Side::RIGHT, size.x);
        box->set_offset(Side::BOTTOM, size.y);
        auto made = std::make_unique<RewardCollection>();
        // Set before the collection enters the tree. It is a borrowed pointer to the fixture's own
        // profile.
        made->profile = &profile;
        made->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        // Ownership moves to the box here; the fixture keeps only a plain pointer.
        collection = box->add_child(std::move(made));
        ui.frames(2);
        return collection;
    }
    void resize(Vec2 size) {
        box->set_offset(Side::RIGHT, size.x);
        box->set_offset(Side::BOTTOM, size.y);
        ui.frames(2);
    }

    UiFixture ui;
    PlayerProfile profile{""};
    Control* box = nullptr;
    RewardCollection* collection = nullptr;
};

TEST_F(RewardCollectionTest, EveryRewardHeldShowsCollectedCardsWithFullBars) {
    for (std::string_view id : RewardCatalog::IDS) profile.rewards.emplace_back(id);
    open();
    EXPECT_EQ(collection->summary()->text(), "Награды: " + LRI + "15 / 15" + PDI);
    ASSERT_EQ(collection->cards().size(), RewardCatalog::IDS.size());
    for (size_t i = 0; i < RewardCatalog::IDS.size(); ++i) {
        SCOPED_TRACE(RewardCatalog::IDS[i]);
        EXPECT_EQ(collection->cards()[i]->name(), RewardCatalog::IDS[i]) << "in catalog order, named by id";
        EXPECT_EQ(collection->state_label(i)->text(), "Получено");
        EXPECT_FLOAT_EQ(collection->progress_bar(i)->ratio(), 1.0f);
    }
}

TEST_F(RewardCollectionTest, OpenRewardsShowTheirProgressAsDoneOfNeeded) {
    // The first number of each result is the one that adds up to stars: 5 levels x 2 = the 10
    // stars expected at the end.
    for (int i = 0; i < 5; ++i)
        profile.results[std::string(CampaignCatalog::IDS[static_cast<size_t>(i)])] = {2, 3};
    profile.rewards = {"first_win"};
    open();
    EXPECT_EQ(collection->summary()->text(), "Награды: " + LRI + "1 / 15" + PDI);
    for (size_t i = 0; i < RewardCatalog::IDS.size(); ++i) {
        SCOPED_TRACE(RewardCatalog::IDS[i]);
        if (RewardCatalog::IDS[i] == "first_win") {
            EXPECT_EQ(collection->state_label(i)->text(), "Получено");
            continue;
        }
        const RewardProgress p = RewardCatalog::progress(static_cast<int>(i), profile);
        EXPECT_EQ(collection->state_label(i)->text(),
                  "Прогресс: " + LRI + std::to_string(p.current) + " / " + std::to_string(p.target) + PDI);
        EXPECT_EQ(collection->progress_bar(i)->max_value(), p.target);
        // The text shows the count as it is, while the bar's value is capped at the target.
        EXPECT_EQ(collection->progress_bar(i)->value(), std::min(p.current, p.target));
    }
    // Ten stars of twelve: the star collector's bar stands part way.
    const int star_collector = RewardCatalog::index_of("star_collector");
    EXPECT_FLOAT_EQ(collection->progress_bar(static_cast<size_t>(star_collector))->ratio(), 10.0f / 12.0f);
}

TEST_F(RewardCollectionTest, CardsStandInTwoColumnsFrom1050UnitsAndFollowTheSize) {
    open({1200, 700});
    EXPECT_EQ(collection->grid()->columns(), 2);
    // Starting from two columns, the widths run 1, 2, 1, 2, so each resize has to change the grid;
    // 1049 and 1050 stand on either side of the limit.
    for (const auto& [width, columns] :
         {std::pair{1049.0f, 1}, std::pair{1050.0f, 2}, std::pair{640.0f, 1}, std::pair{2000.0f, 2}}) {
        resize({width, 700});
        EXPECT_FLOAT_EQ(collection->size().x, width);
        EXPECT_EQ(collection->grid()->columns(), columns) << width;
        // The grid never scrolls sideways: it is as wide as the area.
        EXPECT_LE(collection->grid()->size().x, collection->scroll()->size().x);
    }
}

}  // namespace
}  // namespace khv::game
