/*
 * Loads the building templates once and carries out the steps of placing one in a draft.
 * at_position() makes a shifted copy, placement_error() tests that copy against the draft, and
 * append_to() joins the two. append_to() checks neither limits nor overlaps, so the test has to
 * come before it and use the same shifted copy. The loaded templates are shared and constant;
 * changes are made on copies.
 */
#include "game/editor/building_templates.h"

#include <algorithm>

#include "game/editor/level_layout_review.h"
#include "game/levels/level_record.h"
#include "platform/text/translation_server.h"

namespace khv::game {

namespace {

using platform::Rect2;
using platform::Vec2;

// Objects that only touch the building's edge do not count as in its way.
constexpr float EDGE_TOLERANCE = 0.1f;

// The comparisons are strict, so rectangles that share an edge do not overlap: a right side at 100
// and a left side at 100 give false.
bool overlaps_strictly(const Rect2& a, const Rect2& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Both rectangles of a test are shrunk, so facing edges may overlap by up to 0.2 px before it
// counts.
Rect2 shrunk(const Rect2& r) { return r.grown(-EDGE_TOLERANCE); }

}  // namespace

const std::array<std::string_view, BuildingTemplates::COUNT>& BuildingTemplates::HINTS() {
    // The texts are stored untranslated and go through tr() when shown, so this list can outlive a
    // change of language.
    static const std::array<std::string_view, COUNT> hints = {
        platform::tr_noop("Две цели под мостом. Разрушь одну из опор."),
        platform::tr_noop("Цели на двух этажах. Попробуй обрушить верхний этаж."),
        platform::tr_noop("Попади в верёвку: груз пробьёт стеклянную крышу."),
    };
    return hints;
}

const std::vector<LevelDefinition>& BuildingTemplates::LEVELS() {
    static const std::vector<LevelDefinition> levels = [] {
        std::vector<LevelDefinition> out;
        for (std::string_view name : NAMES) {
            std::optional<LevelDefinition> level = LevelRecord::load_content(name);
            if (!level) {
                // An unreadable record still takes its place in the list. Skipping it would shift
                // the later templates away from their entries in NAMES and HINTS and make indexing
                // up to COUNT run past the end.
                level.emplace();
                level->dog_positions.clear();
                level->block_positions.clear();
                level->block_sizes.clear();
            }
            level->normalize_materials();
            out.push_back(std::move(*level));
        }
        return out;
    }();
    return levels;
}

std::string BuildingTemplates::title(int index) {
    if (index < 0 || index >= COUNT) return {};
    return platform::tr(LEVELS()[static_cast<size_t>(index)].title);
}

Rect2 BuildingTemplates::bounds_for(const LevelDefinition& level) {
    const std::vector<LevelLayoutReview::Body> bodies = LevelLayoutReview::objects(level);
    if (bodies.empty()) return {};
    // Starts from a real body, because merging into a default rectangle could stretch the extent
    // to the origin.
    Rect2 extent = bodies.front().extent;
    for (const LevelLayoutReview::Body& body : bodies) extent = extent.merged(body.extent);
    return extent;
}

LevelDefinition BuildingTemplates::at_position(int index, Vec2 point) {
    if (index < 0 || index >= COUNT) {
        LevelDefinition empty;
        empty.dog_positions.clear();
        empty.block_positions.clear();
        empty.block_sizes.clear();
        return empty;
    }
    LevelDefinition building = LEVELS()[static_cast<size_t>(index)];
    const Rect2 extent = bounds_for(building);
    // The wanted shift is point.x - 820, first capped at the room on the right and then raised to
    // the limit on the left. A tap at x = 900 asks for 80, but a building whose right edge is 50
    // px from the area's right edge moves only 50.
    const Rect2& area = LevelLayoutReview::BUILD_AREA;
    // A building wider than the area keeps its left edge on the area's left edge.
    const float shift =
        std::max(area.left() - extent.left(), std::min(point.x - CENTER_X, area.right() - extent.right()));
    // Each position list moves by the same amount, so the parts keep their places relative to one
    // another; y stays as the template has it.
    for (Vec2& p : building.dog_positions) p.x += shift;
    for (Vec2& p : building.block_positions) p.x += shift;
    for (Vec2& p : building.weight_positions) p.x += shift;
    return building;
}

std::string BuildingTemplates::placement_error(const LevelDefinition& draft,
                                               const LevelDefinition& building) {
    // Dogs, blocks and weights are each held to MAX_OBJECTS on their own, not by their sum, and
    // reaching the limit exactly is allowed.
    const auto over = [](size_t a, size_t b) {
        return a + b > static_cast<size_t>(LevelDefinition::MAX_OBJECTS);
    };
    if (over(draft.dog_positions.size(), building.dog_positions.size()) ||
        over(draft.block_positions.size(), building.block_positions.size()) ||
        over(draft.weight_positions.size(), building.weight_positions.size()))
        return std::string(
            platform::tr_noop("Для постройки не хватает места в лимите объектов. Удали несколько объектов."));
    // The building counts as one rectangle, gaps included, so an object of the draft that would
    // stand in the open space under a bridge is refused too.
    const Rect2 footprint = shrunk(bounds_for(building));
    for (const LevelLayoutReview::Body& body : LevelLayoutReview::objects(draft)) {
        if (overlaps_strictly(footprint, shrunk(body.extent)))
            return std::string(
                platform::tr_noop("Здесь уже есть объекты. Выбери свободное место для всей постройки."));
    }
    return {};
}

void BuildingTemplates::append_to(LevelDefinition& draft, const LevelDefinition& building) {
    // The building is constant and normalising changes a level, hence the copy. It also means the
    // appends never read from a vector they are growing, even if both arguments are the same
    // level.
    LevelDefinition b = building;
    draft.normalize_materials();
    b.normalize_materials();
    // The dog kinds follow the draft: an explicit list stays parallel to the dogs, and without one the
    // building's dogs are sandbox dogs like the rest.
    if (!draft.dog_kinds.empty()) {
        // With two dogs and two kinds the kinds are taken over; with two dogs and any other number
        // of kinds both become "scout".
        const bool one_per_dog = b.dog_kinds.size() == b.dog_positions.size();
        for (size_t i = 0; i < b.dog_positions.size(); ++i)
            draft.dog_kinds.push_back(one_per_dog ? b.dog_kinds[i] : "scout");
    }
    const auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    // The lists are joined end to end, so after a draft with three dogs the building's first dog
    // has index 3. A new per-object list in the level needs its own append here, or its indices
    // stop matching.
    append(draft.dog_positions, b.dog_positions);
    append(draft.dog_house_materials, b.dog_house_materials);
    append(draft.dog_house_types, b.dog_house_types);
    append(draft.block_positions, b.block_positions);
    append(draft.block_sizes, b.block_sizes);
    append(draft.block_materials, b.block_materials);
    append(draft.weight_positions, b.weight_positions);
}

}  // namespace khv::game
