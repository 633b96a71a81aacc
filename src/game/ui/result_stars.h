#pragma once

#include <string>

#include "platform/ui/control.h"

namespace khv::game {

// The stars a won round earned, drawn large on the result panel: three stars side by side, the earned
// ones in gold, the others as pale outlines. It is the largest thing on the panel, so the rating reads
// first. Takes no pointer input.
class ResultStars : public platform::Control {
public:
    static constexpr int MAX_STARS = 3;
    static constexpr float STAR_SIZE = 64.0f;  // units: each star's box
    static constexpr float GAP = 10.0f;        // units between the boxes

    explicit ResultStars(std::string name = "Stars");

    int stars() const { return _stars; }
    // Shows `stars` of MAX_STARS filled (cut to 0 .. MAX_STARS).
    void set_stars(int stars);
    // The rating as a line of text ("★★☆"), for readers of the tree.
    std::string text() const;

protected:
    void _draw(platform::Canvas& canvas) override;
    void _resized() override { queue_redraw(); }

private:
    int _stars = 0;
};

}  // namespace khv::game
