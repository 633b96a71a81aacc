#pragma once

#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// Small markers at the edge of the round's view, one toward every dog not yet knocked out whose body
// lies outside the view (thrown past the edge, or out of sight at the largest zoom-out): a disc with
// the dog's face and an arrow pointing where it is. Dogs whose discs would lie on one another share the
// first one's disc, drawn as a little stack: a pack thrown off the top of the yard shows a row of stacks,
// not a hundred faces on top of each other. A child of the round at the world origin; each frame
// it reads the dogs under its sibling "Actors" and the view. Each marker is a child node whose picture
// is recorded once: a moving marker only moves and turns, so a dog in flight costs no redraw.
class DogMarkers : public platform::Node2D {
public:
    static constexpr int DRAW_LAYER = 4;            // above the actors, below the bursts
    static constexpr float RADIUS = 15.0f;          // screen px: the disc
    static constexpr float EDGE_INSET = 26.0f;      // screen px from the view's edge to the disc's centre
    static constexpr float DOG_REACH = 28.0f;       // world px: a dog this near the view is still seen
    static constexpr float SHARED = 2.0f * RADIUS;  // screen px: discs nearer than this are one

    struct Dog {
        platform::Vec2 position;  // world px
        platform::Color fur, accent;
        std::string kind;
    };
    struct Marker {
        platform::Vec2 at;         // world px: the disc's centre, inside the view
        platform::Vec2 direction;  // unit, toward the dog
        platform::Color fur, accent;
        std::string kind;
        int dogs = 1;  // the dogs this disc stands for (the first one's face)
        bool operator==(const Marker&) const = default;
    };

    explicit DogMarkers(std::string name = "DogMarkers");

    // The markers for `dogs` seen through `view` (world px) at `zoom` screen px per world px; the discs
    // keep below the top `covered` view units (the HUD's header).
    static std::vector<Marker> markers_for(const std::vector<Dog>& dogs, const platform::Rect2& view,
                                           float zoom, float covered = 0.0f);
    const std::vector<Marker>& markers() const { return _markers; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    std::vector<Marker> _markers;
};

}  // namespace khv::game
