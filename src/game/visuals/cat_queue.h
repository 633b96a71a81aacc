#pragma once

#include <string>
#include <vector>

#include "game/data/character_definition.h"
#include "platform/math/rect2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// The cats still waiting for their shot: a row of small idle cats beside the slingshot, the next one at
// the node's origin and the others leftward behind it, with "+N" when more wait than are drawn.
class CatQueue : public platform::Node2D {
public:
    static constexpr int MAX_VISIBLE = 6;
    static constexpr float SPACING = 32.0f;    // px between neighbours, leftward
    static constexpr float CAT_SCALE = 0.62f;  // of a flying cat's painting

    explicit CatQueue(std::string name = "CatQueue");

    // Copies the row (first = next to fly); animates only while it is not empty.
    void set_cats(const std::vector<CharacterDefinition>& cats);
    const std::vector<CharacterDefinition>& cats() const { return _cats; }
    double visual_time() const { return _visual_time; }
    // The "+N" text shown beyond MAX_VISIBLE cats, empty when all fit.
    std::string overflow_text() const;
    // What a row of `count` waiting cats covers around the node's origin, px (empty for none): each
    // small cat with its shadow, and the "+N" text above the far end when more than MAX_VISIBLE wait.
    static platform::Rect2 drawn_bounds(int count);

protected:
    void _process(double delta) override;
    void _draw(platform::Canvas& canvas) override;

private:
    std::vector<CharacterDefinition> _cats;
    double _visual_time = 0.0;
};

}  // namespace khv::game
