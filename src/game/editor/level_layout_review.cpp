/*
 * Checks a level's geometry without simulating it and words the findings for the player. `objects`
 * turns dogs, blocks and weights into bodies in one fixed order, and `inspect` runs over that list
 * twice. The first pass finds what lies outside or overlaps and collects the bodies that stand by
 * themselves; support then spreads upward from those, and the second pass reports what it never
 * reached, along with walled-in dogs. `describe` turns one issue into a translated line. No state
 * is kept between calls.
 */
#include "game/editor/level_layout_review.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "game/data/dog_house_types.h"
#include "game/editor/editor_style.h"
#include "game/visuals/hanging_weight_visual.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"

namespace khv::game {

namespace {

using platform::Rect2;
using platform::Vec2;

constexpr float AREA_TOLERANCE = 0.1f;  // px the build area is grown by for the outside test
constexpr float DOG_BOX = 50.0f;
// Both dog distances allow the same 2 px as BOX_OVERLAP: two dogs of 50 px would touch at 48 + 2,
// and a dog beside a box at 23 + 2 from its point.
constexpr float DOG_DOG_DISTANCE = 48.0f;
constexpr float DOG_BOX_DISTANCE = 23.0f;
constexpr float BOX_OVERLAP = 2.0f;     // an intersection must be wider and higher than this
constexpr float SINK_TOLERANCE = 2.0f;  // an upper box may sink this far into the one below
// Shared width (px) that counts as resting on something; narrow bodies need less, see `holds_up`.
constexpr float MIN_CONTACT = 8.0f;
// Range (px) from the dog's point, not from the edge of its box, in which a block's facing side
// counts as a wall.
constexpr float COVER_NEAR = 25.0f;
constexpr float COVER_FAR = 100.0f;

Rect2 centred(Vec2 centre, Vec2 size) { return {centre - size * 0.5f, size}; }

bool contains(const Rect2& outer, const Rect2& inner) {
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

bool is_circle(const LevelLayoutReview::Body& body) { return !body.solid; }

// A dog without a house is a circle around its point; everything else its bounds box.
bool overlaps(const LevelLayoutReview::Body& a, const LevelLayoutReview::Body& b) {
    if (is_circle(a) && is_circle(b)) return a.point.distance_to(b.point) < DOG_DOG_DISTANCE;
    if (is_circle(a) || is_circle(b)) {
        // The box's nearest point to the dog is the dog's point clamped into the box. A dog whose
        // point is inside the box gets distance 0 and so overlaps.
        const Vec2 p = is_circle(a) ? a.point : b.point;
        const Rect2& box = is_circle(a) ? b.bounds : a.bounds;
        const Vec2 nearest{std::clamp(p.x, box.left(), box.right()),
                           std::clamp(p.y, box.top(), box.bottom())};
        return p.distance_to(nearest) < DOG_BOX_DISTANCE;
    }
    // Boxes that lie apart give a negative width or height, so they need no test of their own.
    // Spans 0..40 and 38..80 share exactly 2 px, which still passes as touching.
    const float width =
        std::min(a.bounds.right(), b.bounds.right()) - std::max(a.bounds.left(), b.bounds.left());
    const float height =
        std::min(a.bounds.bottom(), b.bounds.bottom()) - std::max(a.bounds.top(), b.bounds.top());
    return width > BOX_OVERLAP && height > BOX_OVERLAP;
}

bool holds_up(const Rect2& lower, const Rect2& upper) {
    // Y grows downward, so a positive gap is air between the two and a negative one means the
    // upper box has sunk in. With the lower top at 570, an upper bottom from 566 to 572 is held.
    const float gap = lower.top() - upper.bottom();
    if (gap < -SINK_TOLERANCE || gap > LevelLayoutReview::SUPPORT_GAP) return false;
    const float contact = std::min(lower.right(), upper.right()) - std::max(lower.left(), upper.left());
    // An upper body 20 px wide needs 5 px of contact; from 32 px on, the full 8 apply.
    return contact >= std::min(MIN_CONTACT, upper.size.x * 0.25f);
}

bool is_heavy(const std::string& material) { return material == "stone" || material == "metal"; }

// Walled in on the left, the right and from above by stone or metal within reach of a cat's body.
bool densely_covered(const LevelDefinition& level, int dog) {
    // A stone or metal house counts as cover by itself, whatever stands around it.
    if (is_heavy(level.dog_house_material_at(dog))) return true;
    const Vec2 p = level.dog_positions[static_cast<size_t>(dog)];
    bool left = false, right = false, top = false;
    const auto within = [](float d) { return d >= COVER_NEAR && d <= COVER_FAR; };
    for (size_t i = 0; i < level.block_positions.size(); ++i) {
        if (!is_heavy(level.block_material_at(static_cast<int>(i)))) continue;
        const Rect2 box = centred(level.block_positions[i], level.block_sizes[i]);
        // A side wall must span the dog's own height and a roof its own x. With the dog at x =
        // 600, a block ending at x = 560 is 40 px away and closes the left. Different blocks may
        // close the three sides.
        if (p.y >= box.top() && p.y <= box.bottom()) {
            left = left || within(p.x - box.right());
            right = right || within(box.left() - p.x);
        }
        if (p.x >= box.left() && p.x <= box.right()) top = top || within(p.y - box.bottom());
    }
    return left && right && top;
}

}  // namespace

std::vector<LevelLayoutReview::Body> LevelLayoutReview::objects(const LevelDefinition& level) {
    std::vector<Body> bodies;
    const size_t blocks = std::min(level.block_positions.size(), level.block_sizes.size());
    bodies.reserve(level.dog_positions.size() + blocks + level.weight_positions.size());
    for (size_t i = 0; i < level.dog_positions.size(); ++i) {
        const int index = static_cast<int>(i);
        const Vec2 p = level.dog_positions[i];
        Body body{KIND_DOG, index, centred(p, {DOG_BOX, DOG_BOX}), {}, false, p};
        if (!level.dog_house_material_at(index).empty()) {
            const DogHouseDefinition& house = DogHouseTypes::get_definition(level.dog_house_type_at(index));
            // The level stores the dog's place, so the house's centre is found by taking the dog's
            // offset back off. `point` stays the dog's own.
            body.bounds = centred(p - house.dog_offset, house.size);
            body.solid = true;
        }
        // Copied only now, so that a house's box is included.
        body.extent = body.bounds;
        bodies.push_back(body);
    }
    for (size_t i = 0; i < blocks; ++i) {
        const Rect2 box = centred(level.block_positions[i], level.block_sizes[i]);
        bodies.push_back({KIND_BLOCK, static_cast<int>(i), box, box, true, level.block_positions[i]});
    }
    for (size_t i = 0; i < level.weight_positions.size(); ++i) {
        const Vec2 p = level.weight_positions[i];
        const Rect2& rope = HangingWeightVisual::BOUNDS;
        bodies.push_back({KIND_WEIGHT,
                          static_cast<int>(i),
                          centred(p, HangingWeightVisual::WEIGHT_SIZE),
                          {p + rope.position, rope.size},
                          true,
                          p});
    }
    return bodies;
}

std::vector<LevelLayoutReview::Issue> LevelLayoutReview::inspect(const LevelDefinition& level) {
    std::vector<Issue> issues;
    // `densely_covered` reads a size for each block position, so lists of unequal length must not
    // get past here.
    if (level.block_positions.size() != level.block_sizes.size()) return issues;
    const std::vector<Body> bodies = objects(level);
    const size_t n = bodies.size();
    const Rect2 area = BUILD_AREA.grown(AREA_TOLERANCE);
    const float ground = BUILD_AREA.bottom();

    std::vector<char> supported(n, 0);
    std::deque<size_t> spread;
    for (size_t i = 0; i < n; ++i) {
        const Body& body = bodies[i];
        if (!contains(area, body.extent)) issues.push_back({OUTSIDE, body.kind, body.index});
        // Weights hang and need nothing below them. Other bodies stand when their bottom is within
        // 4 px of the ground at 620, so from 616 to 624.
        if (body.kind == KIND_WEIGHT || std::fabs(body.bounds.bottom() - ground) <= SUPPORT_GAP) {
            supported[i] = 1;
            spread.push_back(i);
        }
        // Looking only at earlier bodies tests a pair once and charges the overlap to the later
        // one. The break keeps it to one overlap issue per body, however many it touches.
        for (size_t j = 0; j < i; ++j) {
            if (overlaps(body, bodies[j])) {
                issues.push_back({OVERLAP, body.kind, body.index});
                break;
            }
        }
    }

    // Breadth first from the standing bodies, in the order they were found: whatever a supported solid body
    // holds up is supported too. Found while spreading rather than collected up front, which gives the same
    // set and touches only the pairs that matter.
    while (!spread.empty()) {
        const size_t lower = spread.front();
        spread.pop_front();
        // A dog without a house can be supported but passes no support on.
        if (!bodies[lower].solid) continue;
        for (size_t upper = 0; upper < n; ++upper) {
            if (supported[upper] || upper == lower) continue;
            if (holds_up(bodies[lower].bounds, bodies[upper].bounds)) {
                // Marked when queued, not when taken out, so a body enters the queue at most once
                // and the loop ends.
                supported[upper] = 1;
                spread.push_back(upper);
            }
        }
    }

    // This has to wait until the spread is done, since a body may be held up by one that comes
    // later in the list.
    for (size_t i = 0; i < n; ++i) {
        const Body& body = bodies[i];
        if (!supported[i]) issues.push_back({UNSUPPORTED, body.kind, body.index});
        if (body.kind == KIND_DOG && densely_covered(level, body.index))
            issues.push_back({COVERED, body.kind, body.index});
    }
    return issues;
}

// The text is returned untranslated, and `describe` passes it through `tr`. The view points at a
// literal, so it stays valid after the call.
std::string_view LevelLayoutReview::message_source(std::string_view code) {
    if (code == OUTSIDE) return platform::tr_noop("За границей поля: передвинь объект внутрь рамки.");
    if (code == OVERLAP)
        return platform::tr_noop(
            "Объекты пересекаются: раздвинь их, чтобы избежать резкого толчка на старте.");
    if (code == UNSUPPORTED)
        return platform::tr_noop("Не видно опоры: объект может упасть до первого броска.");
    if (code == COVERED)
        return platform::tr_noop("Плотное укрытие: проверь, можно ли добраться до собаки выбранными котами.");
    return {};
}

std::string LevelLayoutReview::describe(const Issue& issue) {
    // Any kind other than a block or a weight is named as a dog.
    std::string_view kind = platform::tr_noop("Собака");
    if (issue.kind == KIND_BLOCK) kind = platform::tr_noop("Блок");
    if (issue.kind == KIND_WEIGHT) kind = platform::tr_noop("Подвешенный груз");
    return platform::fill_text(
        platform::tr("%s %d · %s"),
        {platform::tr(kind), std::to_string(issue.index + 1), platform::tr(message_source(issue.code))});
}

}  // namespace khv::game
