#pragma once

#include <string>

#include "platform/ui/control.h"

namespace khv::game {

class MenuBackdrop;

// The moving layer of the menu backdrop: three drifting clouds, eight floating motes and, with the
// showcase shown, the cat and the dog in their current placement with the hearts or paw prints of a
// running reaction. It covers its backdrop, takes no pointer input, and is re-recorded only when the
// backdrop asks (at most 30 times a second).
class MenuBackdropMotion : public platform::Control {
public:
    explicit MenuBackdropMotion(const MenuBackdrop& backdrop, std::string name = "Motion");

    // The clouds and motes at clock `t` in the design frame of design width `w`.
    static void paint_sky_life(platform::Canvas& canvas, double t, float w);
    // The three rising symbols of a reaction `e` seconds old, in the hero's own frame: hearts for the cat,
    // paw prints for the dog.
    static void paint_symbols(platform::Canvas& canvas, const platform::Transform2D& hero, bool cat,
                              double e);

protected:
    void _draw(platform::Canvas& canvas) override;

private:
    const MenuBackdrop& _backdrop;
};

}  // namespace khv::game
