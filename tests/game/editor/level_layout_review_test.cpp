/*
 * Builds small levels in code and checks which layout issues the inspector reports: bodies outside
 * the field, overlapping, without support, or dogs shut in by dense material. A Yard fills the
 * level's parallel lists and passes them to inspect(); has() then looks for one exact issue, while
 * codes() flattens the whole result so that order and unwanted extras show too. Coordinates are
 * pixels with y growing downward, so a box's bottom is its larger y. Most numeric cases come in
 * pairs on either side of a limit, so moving a tolerance breaks a row. The closing tests cover
 * levels loaded from content and the translated messages.
 */
#include "game/editor/level_layout_review.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/dog_house_types.h"
#include "game/levels/level_record.h"
#include "platform/text/translation_server.h"

namespace khv::testing {
namespace {

using game::LevelDefinition;
using game::LevelLayoutReview;
using platform::Vec2;
using Issue = LevelLayoutReview::Issue;

// codes() prints kinds as bare numbers: in the expected strings 0 is a dog, 1 a block and 2 a
// weight.
constexpr int DOG = LevelLayoutReview::KIND_DOG;
constexpr int BLOCK = LevelLayoutReview::KIND_BLOCK;
constexpr int WEIGHT = LevelLayoutReview::KIND_WEIGHT;
// The y of the ground line. A bare dog standing on it has its point 25 px higher, at 595.
constexpr float GROUND = 620.0f;

// A builder of small yards: blocks given by their box edges, dogs by their points.
struct Yard {
    LevelDefinition level;
    // Clears the lists a default level may already fill, so that slot numbers in the tests start
    // at 0.
    Yard() {
        level.title = "Двор";
        level.dog_positions.clear();
        level.block_positions.clear();
        level.block_sizes.clear();
    }
    // A block whose box spans left..left+w and whose bottom is at `bottom`.
    Yard& block(float left, float bottom, float w, float h, const std::string& material = "wood") {
        // The level stores centres, not edges: block(600, 620, 40, 140) becomes centre (620, 550),
        // spanning x 600..640 and y 480..620.
        level.block_positions.push_back({left + w / 2, bottom - h / 2});
        level.block_sizes.push_back({w, h});
        // Each call adds one entry to every block list; the same index must mean the same block in
        // all of them.
        level.block_materials.push_back(material);
        return *this;
    }
    // The point is the dog's own, not the house's. For a dog in a house, callers take the house
    // centre and add the type's dog_offset.
    Yard& dog(Vec2 p, const std::string& house_material = "", const std::string& type = "") {
        level.dog_positions.push_back(p);
        level.dog_house_materials.push_back(house_material);
        level.dog_house_types.push_back(type);
        return *this;
    }
    // The point is the centre of the hanging body, which reaches 32 px up and down from it; the
    // rope runs upward from there.
    Yard& weight(Vec2 p) {
        level.weight_positions.push_back(p);
        return *this;
    }
    // Inspects afresh on each call, so a yard may be changed between calls.
    std::vector<Issue> issues() const { return LevelLayoutReview::inspect(level); }
};

// Other issues in the list are ignored, so a case may break further rules without disturbing the
// one under test.
bool has(const std::vector<Issue>& issues, std::string_view code, int kind, int index) {
    for (const Issue& issue : issues)
        if (issue.code == code && issue.kind == kind && issue.index == index) return true;
    return false;
}

// Writes each issue as "code kind index;", for example "overlap 0 1;" for dog 1. No issues give an
// empty string.
std::string codes(const std::vector<Issue>& issues) {
    std::string out;
    for (const Issue& i : issues)
        out += std::string(i.code) + " " + std::to_string(i.kind) + " " + std::to_string(i.index) + ";";
    return out;
}

TEST(LevelLayoutReview, GroundContactStandsWithinFourPixelsAndBelowTheGroundIsOutside) {
    struct Case {
        float bottom;
        bool stands;
        bool outside;
    };
    // 616 and 624 are exactly 4 px off the ground and still stand; 615 and 625 are 5 px off and do
    // not. Being outside is judged separately with a much smaller tolerance, so 624 both stands
    // and lies outside.
    const Case cases[] = {
        {616.0f, true, false}, {620.0f, true, false},  {620.1f, true, false},
        {624.0f, true, true},  {615.0f, false, false}, {625.0f, false, true},
    };
    for (const Case& c : cases) {
        // A post with a beam on top: the beam stands exactly when the post does.
        Yard yard;
        // The beam's bottom is always the post's top, so their contact stays exact and only the
        // post's footing decides for both.
        yard.block(600.0f, c.bottom, 40.0f, 140.0f).block(560.0f, c.bottom - 140.0f, 120.0f, 20.0f);
        const auto issues = yard.issues();
        EXPECT_EQ(has(issues, LevelLayoutReview::UNSUPPORTED, BLOCK, 0), !c.stands)
            << c.bottom << codes(issues);
        EXPECT_EQ(has(issues, LevelLayoutReview::UNSUPPORTED, BLOCK, 1), !c.stands)
            << c.bottom << codes(issues);
        EXPECT_EQ(has(issues, LevelLayoutReview::OUTSIDE, BLOCK, 0), c.outside) << c.bottom << codes(issues);
    }
}

TEST(LevelLayoutReview, ABoxRestsOnAnotherWithinTheGapAndContactTolerances) {
    struct Case {
        const char* what;
        float gap;      // lower top minus upper bottom
        float width;    // upper box width
        float contact;  // horizontal contact
        bool supported;
    };
    // The contact needed depends on the upper box's width: at 40 px wide 8 is enough and 7 is not,
    // while at 20 px wide 5 is enough and 4 is not.
    const Case cases[] = {
        {"touching", 0.0f, 120.0f, 40.0f, true},
        {"gap of 3", 3.0f, 120.0f, 40.0f, true},
        {"gap of 4", 4.0f, 120.0f, 40.0f, true},
        {"gap of 5", 5.0f, 120.0f, 40.0f, false},
        {"sunk 2", -2.0f, 120.0f, 40.0f, true},
        {"contact 9 of a 40 px box", 0.0f, 40.0f, 9.0f, true},
        {"contact 8 of a 40 px box", 0.0f, 40.0f, 8.0f, true},
        {"contact 7 of a 40 px box", 0.0f, 40.0f, 7.0f, false},
        {"contact 5 of a 20 px box", 0.0f, 20.0f, 5.0f, true},
        {"contact 4 of a 20 px box", 0.0f, 20.0f, 4.0f, false},
    };
    for (const Case& c : cases) {
        Yard yard;
        // The post spans x 600..640 with its top at y 480.
        yard.block(600.0f, GROUND, 40.0f, 140.0f);
        // The upper box overlaps the post's right part by `contact`.
        const float left = 640.0f - c.contact;
        // A positive gap lifts the box: gap 5 puts its bottom at 475. The gap of -2 puts it at
        // 482, inside the post.
        yard.block(left, GROUND - 140.0f - c.gap, c.width, 20.0f);
        const auto issues = yard.issues();
        EXPECT_EQ(has(issues, LevelLayoutReview::UNSUPPORTED, BLOCK, 1), !c.supported)
            << c.what << ": " << codes(issues);
        // Sinking by 2 px counts as resting, not as an overlap.
        EXPECT_FALSE(has(issues, LevelLayoutReview::OVERLAP, BLOCK, 1)) << c.what;
    }
}

TEST(LevelLayoutReview, SupportSpreadsUpwardThroughHousesAndWeightsButNotThroughBareDogs) {
    Yard yard;
    // 0: a classic house on the ground, a block on its roof; 1: a bare dog with a box balanced on it;
    // a box resting on a hanging weight's body; a stack of three.
    const auto& house = game::DogHouseTypes::get_definition("classic");
    // Half the house's height above the ground, so its bottom edge lies exactly on it.
    const Vec2 house_centre{500.0f, GROUND - house.size.y / 2};
    yard.dog(house_centre + house.dog_offset, "wood", "classic");
    yard.dog({800.0f, GROUND - 25.0f});
    yard.block(480.0f, house_centre.y - house.size.y / 2, 40.0f, 40.0f);  // block 0 on the house
    // The bottom at 570 just touches the dog's top, 595 - 25, so it is the kind of body below and
    // not a gap that denies support.
    yard.block(780.0f, GROUND - 50.0f, 40.0f, 40.0f);                     // block 1 on the bare dog
    yard.weight({1000.0f, 300.0f});                                       // body y 268..332
    // The weight touches no ground, yet its body carries the block.
    yard.block(980.0f, 268.0f, 40.0f, 20.0f);                             // block 2 on the weight
    // Bottoms at 620, 580 and 540: the third block stands only because support passes through the
    // two below it.
    yard.block(1100.0f, GROUND, 40.0f, 40.0f)
        .block(1100.0f, GROUND - 40.0f, 40.0f, 40.0f)
        .block(1100.0f, GROUND - 80.0f, 40.0f, 40.0f);  // blocks 3..5 stacked
    const auto issues = yard.issues();
    // Comparing the full text also proves that the house, both dogs, the weight and the other
    // blocks raise nothing.
    EXPECT_EQ(codes(issues), "unsupported 1 1;") << codes(issues);
}

TEST(LevelLayoutReview, OverlapsFollowTheDogCircleAndBoxDistances) {
    struct Case {
        const char* what;
        Yard yard;
        bool overlap;
        int kind;  // the later body in slot order (dogs come before blocks), which alone carries the issue
        int index;
    };
    std::vector<Case> cases;
    // Two dogs need 48 px between their points; exactly 48 is already clear.
    cases.push_back({"dogs 47 apart", Yard().dog({600.0f, 595.0f}).dog({647.0f, 595.0f}), true, DOG, 1});
    cases.push_back({"dogs 48 apart", Yard().dog({600.0f, 595.0f}).dog({648.0f, 595.0f}), false, DOG, 1});
    // A block whose right edge is 22 or 23 px left of the dog.
    cases.push_back({"dog 22 from a box", Yard().block(500.0f, GROUND, 78.0f, 60.0f).dog({600.0f, 595.0f}),
                     true, BLOCK, 0});
    cases.push_back({"dog 23 from a box", Yard().block(500.0f, GROUND, 77.0f, 60.0f).dog({600.0f, 595.0f}),
                     false, BLOCK, 0});
    // From a corner the distance is the diagonal: 16 x 16 is 22.6, 17 x 17 is 24.0.
    cases.push_back({"dog 22.6 from a corner",
                     Yard().block(534.0f, 650.0f, 50.0f, 39.0f).dog({600.0f, 595.0f}), true, BLOCK, 0});
    // The right edge is 533 + 50 = 583 and the top 650 - 38 = 612, so the corner is 17 px from the
    // dog both ways. The bottom at 650 is below the ground, which raises other issues, but only
    // overlaps are checked here.
    cases.push_back({"dog 24 from a corner", Yard().block(533.0f, 650.0f, 50.0f, 38.0f).dog({600.0f, 595.0f}),
                     false, BLOCK, 0});
    // The second box starts at x 547 and ends at y 573, sharing x 547..550 and y 570..573 with the
    // first.
    cases.push_back({"boxes crossed 3 x 3",
                     Yard().block(500.0f, GROUND, 50.0f, 50.0f).block(547.0f, GROUND - 47.0f, 50.0f, 50.0f),
                     true, BLOCK, 1});
    // Shares the full 50 px of height but only 2 px of width: the shallower direction decides.
    cases.push_back({"boxes crossed 2 wide",
                     Yard().block(500.0f, GROUND, 50.0f, 50.0f).block(548.0f, GROUND, 50.0f, 50.0f), false,
                     BLOCK, 1});
    for (Case& c : cases) {
        const auto issues = c.yard.issues();
        EXPECT_EQ(has(issues, LevelLayoutReview::OVERLAP, c.kind, c.index), c.overlap)
            << c.what << codes(issues);
        // Counting shows that a pair is reported once; has() alone would miss a second issue on
        // the earlier body.
        int overlaps = 0;
        for (const Issue& issue : issues) overlaps += issue.code == LevelLayoutReview::OVERLAP;
        EXPECT_EQ(overlaps, c.overlap ? 1 : 0) << c.what << codes(issues);
    }
}

TEST(LevelLayoutReview, AWeightOverlapsWithItsBodyOnlyNotItsRope) {
    Yard rope;
    // A beam at y 200..220 crosses the rope (the weight's body is 268..332) ...
    rope.block(900.0f, 220.0f, 200.0f, 20.0f).weight({1000.0f, 300.0f});
    // The rope runs from y 300 up to 120, so the beam does cross it.
    EXPECT_FALSE(has(rope.issues(), LevelLayoutReview::OVERLAP, WEIGHT, 0)) << codes(rope.issues());
    // ... while one through its body overlaps.
    Yard body;
    // This beam spans y 290..310, inside the body. The weight carries the issue because weights
    // come after blocks in slot order.
    body.block(900.0f, 310.0f, 200.0f, 20.0f).weight({1000.0f, 300.0f});
    EXPECT_TRUE(has(body.issues(), LevelLayoutReview::OVERLAP, WEIGHT, 0)) << codes(body.issues());
}

TEST(LevelLayoutReview, OutsideUsesTheWholeExtentWithATenthOfAPixel) {
    struct Case {
        const char* what;
        Yard yard;
        bool outside;
    };
    // The cases fix three edges of the field: left 400, right 1240 and top 100. A tenth of a pixel
    // beyond the left or right edge is tolerated, a whole pixel is not.
    std::vector<Case> cases;
    cases.push_back({"right edge at 1240.1", Yard().block(1200.1f, GROUND, 40.0f, 40.0f), false});
    cases.push_back({"right edge at 1241", Yard().block(1201.0f, GROUND, 40.0f, 40.0f), true});
    cases.push_back({"left edge at 399.9", Yard().block(399.9f, GROUND, 40.0f, 40.0f), false});
    cases.push_back({"left edge at 399", Yard().block(399.0f, GROUND, 40.0f, 40.0f), true});
    // A weight's rope reaches 180 px above its point.
    cases.push_back({"rope top at 100", Yard().weight({800.0f, 280.0f}), false});
    cases.push_back({"rope top at 99", Yard().weight({800.0f, 279.0f}), true});
    // The dog's box reaches 25 px above its point: 124 - 25 = 99.
    cases.push_back({"dog box top at 99", Yard().dog({800.0f, 124.0f}), true});
    for (Case& c : cases) {
        const auto issues = c.yard.issues();
        // Each case holds a single body, so the one filled list tells its kind, and its index is
        // 0.
        const int kind = !c.yard.level.weight_positions.empty() ? WEIGHT
                         : !c.yard.level.dog_positions.empty()  ? DOG
                                                                : BLOCK;
        EXPECT_EQ(has(issues, LevelLayoutReview::OUTSIDE, kind, 0), c.outside) << c.what << codes(issues);
    }
}

TEST(LevelLayoutReview, ADogIsDenselyCoveredOnlyByStoneOrMetalOnThreeSides) {
    struct Case {
        const char* what;
        std::string left, right, top;
        float distance;
        bool covered;
    };
    // The distance runs from the dog's point to the near face of each block and counts from 25 to
    // 100, both included. One side of wood or glass is enough to leave the dog uncovered.
    const Case cases[] = {
        {"stone at 30", "stone", "stone", "stone", 30.0f, true},
        {"metal and stone", "metal", "stone", "metal", 30.0f, true},
        {"one wood", "stone", "wood", "stone", 30.0f, false},
        {"one glass", "stone", "stone", "glass", 30.0f, false},
        {"at 25", "stone", "stone", "stone", 25.0f, true},
        {"at 100", "stone", "stone", "stone", 100.0f, true},
        {"at 24", "stone", "stone", "stone", 24.0f, false},
        {"at 101", "stone", "stone", "stone", 101.0f, false},
    };
    for (const Case& c : cases) {
        Yard yard;
        const Vec2 dog{800.0f, 595.0f};
        yard.dog(dog);
        // Placed by its right edge: at distance 30 it spans x 750..770, 30 px left of the dog at
        // 800.
        yard.block(dog.x - c.distance - 20.0f, GROUND, 20.0f, 80.0f, c.left);
        yard.block(dog.x + c.distance, GROUND, 20.0f, 80.0f, c.right);
        // Its bottom is what lies at the given distance above the dog. This block touches neither
        // side block and floats, so the check asks for COVERED alone.
        yard.block(dog.x - 10.0f, dog.y - c.distance, 20.0f, 20.0f, c.top);
        EXPECT_EQ(has(yard.issues(), LevelLayoutReview::COVERED, DOG, 0), c.covered) << c.what;
    }
    // A house of stone or metal always covers; one of wood never does on its own.
    for (const char* material : {"stone", "metal", "wood"}) {
        Yard yard;
        const auto& igloo = game::DogHouseTypes::get_definition("igloo");
        // No blocks stand around this house, so its material alone decides.
        yard.dog(Vec2{800.0f, GROUND - igloo.size.y / 2} + igloo.dog_offset, material, "igloo");
        EXPECT_EQ(has(yard.issues(), LevelLayoutReview::COVERED, DOG, 0), std::string(material) != "wood")
            << material << codes(yard.issues());
    }
}

TEST(LevelLayoutReview, IssuesComeOutsideAndOverlapFirstThenSupportAndCoverInSlotOrder) {
    Yard yard;
    yard.dog({800.0f, 400.0f});                 // dog 0: floating
    yard.dog({820.0f, 400.0f});                 // dog 1: overlaps dog 0, floating
    yard.block(1230.0f, GROUND, 40.0f, 40.0f);  // block 0: outside on the right, standing
    yard.block(600.0f, 300.0f, 40.0f, 40.0f);   // block 1: floating
    yard.weight({1000.0f, 300.0f});             // weight 0: fine
    yard.weight({1000.0f, 320.0f});             // weight 1: its body overlaps weight 0's
    // Outside and overlap come in one pass over dogs, blocks and weights; support follows in a
    // second pass, which is why dog 0 appears after weight 1. Dog 1 turns up in both passes, and
    // the hanging weights are not reported as unsupported.
    EXPECT_EQ(codes(yard.issues()),
              "overlap 0 1;outside 1 0;overlap 2 1;unsupported 0 0;unsupported 0 1;unsupported 1 1;");
}

TEST(LevelLayoutReview, EmptyAndMismatchedLevelsHaveNoIssues) {
    EXPECT_TRUE(Yard().issues().empty());
    Yard mismatched;
    mismatched.block(600.0f, 300.0f, 40.0f, 40.0f);
    // One position is left with no size. The block would float at y 300, so an empty result shows
    // the level is rejected as a whole rather than inspected in part.
    mismatched.level.block_sizes.clear();
    EXPECT_TRUE(mismatched.issues().empty());
    EXPECT_TRUE(LevelLayoutReview::objects(mismatched.level).empty());
}

TEST(LevelLayoutReview, TheShippedLevelsAndBuildingsHaveACleanGroundPlan) {
    // The first draft and the buildings stand as laid out; nothing in them floats, leaves the area or
    // overlaps (dense cover is a design choice and allowed).
    for (const char* name : {"level_01", "buildings/bridge", "buildings/tower", "buildings/weight_trap"}) {
        const auto level = game::LevelRecord::load_content(std::string("levels/") + name);
        // Fatal, because the loop below dereferences the level.
        ASSERT_TRUE(level.has_value()) << name;
        for (const Issue& issue : LevelLayoutReview::inspect(*level))
            EXPECT_EQ(issue.code, LevelLayoutReview::COVERED)
                << name << ": " << issue.code << " " << issue.kind << " " << issue.index;
    }
}

TEST(LevelLayoutReview, DescribeNamesTheKindTheNumberFromOneAndTheMessage) {
    // The translation server is shared by the whole process, so the locale is set explicitly
    // instead of relying on what an earlier test left.
    platform::TranslationServer::singleton().set_locale("ru");
    EXPECT_EQ(LevelLayoutReview::describe({LevelLayoutReview::OVERLAP, DOG, 1}),
              "Собака 2 · Объекты пересекаются: раздвинь их, чтобы избежать резкого толчка на старте.");
    EXPECT_EQ(LevelLayoutReview::describe({LevelLayoutReview::UNSUPPORTED, WEIGHT, 0}),
              "Подвешенный груз 1 · Не видно опоры: объект может упасть до первого броска.");
    platform::TranslationServer::singleton().set_locale("en");
    // Slots count from 0 and the text from 1, so index 11 reads as Block 12.
    EXPECT_EQ(LevelLayoutReview::describe({LevelLayoutReview::OUTSIDE, BLOCK, 11}),
              "Block 12 · Outside the field: move the object inside the frame.");
    // Puts the shared locale back to Russian for tests that run later in the same process.
    platform::TranslationServer::singleton().set_locale("ru");
}

}  // namespace
}  // namespace khv::testing
