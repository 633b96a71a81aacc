#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_definition.h"
#include "platform/math/rect2.h"

namespace khv::game {

// A quick, static look at the geometry of a level before it is played: objects outside the build area,
// objects that overlap (and would be shoved apart violently at the start), objects nothing holds up (and
// would fall before the first shot), and dogs so closely walled in by stone or metal that the cats may not
// reach them. Boxes and distances only, no simulation; the texts say so. Class-level operations only; runs
// on the main thread in well under a millisecond for the largest legal level, so the editor can follow
// every edit.
class LevelLayoutReview {
public:
    LevelLayoutReview() = delete;

    // The editor's build area (world px); its bottom edge, y = 620, is the ground.
    static constexpr platform::Rect2 BUILD_AREA{400.0f, 100.0f, 840.0f, 520.0f};
    // How far (px) above or below the ground a body's bottom may be and still stand on it.
    static constexpr float SUPPORT_GAP = 4.0f;
    // The review dialog lists at most this many issues.
    static constexpr int DISPLAY_LIMIT = 12;

    // Issue codes, each with its message (a Russian source text, shown through tr()).
    static constexpr std::string_view OUTSIDE = "outside";
    static constexpr std::string_view OVERLAP = "overlap";
    static constexpr std::string_view UNSUPPORTED = "unsupported";
    static constexpr std::string_view COVERED = "covered";

    // Selection kinds of the canvas: an object is named by its kind and its index in that kind's list.
    static constexpr int KIND_DOG = 0;
    static constexpr int KIND_BLOCK = 1;
    static constexpr int KIND_WEIGHT = 2;

    // One object as the review sees it (world px).
    struct Body {
        int kind = KIND_DOG;
        int index = 0;
        platform::Rect2 bounds;  // what overlaps and what holds up: a weight's body without its rope
        platform::Rect2 extent;  // all the object occupies: a weight with its rope and hook
        bool solid = false;      // can hold something up and counts as a box (all but a dog without a house)
        platform::Vec2 point;    // the object's own point: a dog's centre, a block's centre, a weight's hook
    };

    struct Issue {
        std::string_view code;
        int kind = KIND_DOG;
        int index = 0;
        bool operator==(const Issue&) const = default;
    };

    // Every object of the level: dogs, then blocks, then weights, each kind in index order (the slot order
    // that orders the issues). Block positions without a size are left out.
    static std::vector<Body> objects(const LevelDefinition& level);
    // The issues of the level: first "outside" and "overlap", body by body in slot order, then
    // "unsupported" and "covered", body by body. Empty when the block positions and sizes differ in number.
    static std::vector<Issue> inspect(const LevelDefinition& level);
    // The message of a code, as a Russian source text; empty for an unknown code.
    static std::string_view message_source(std::string_view code);
    // "Собака 2 · <message>": the translated kind name, the index from 1 and the translated message.
    static std::string describe(const Issue& issue);
};

}  // namespace khv::game
