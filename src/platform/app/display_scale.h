#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace khv::platform {

// The system's interface scale: how many screen pixels one unit of the program's own sizes takes on the
// display (1 on ordinary screens, 2 on "2x" laptop screens, 1.25 or 1.5 between). Windows open at their
// size times this scale, so the game is as large on a dense screen as on an ordinary one, and is drawn
// at the screen's own pixels.
class DisplayScale {
public:
    static constexpr float MIN = 1.0f;
    static constexpr float MAX = 4.0f;
    // The X resources' Xft.dpi that counts as scale 1.
    static constexpr float BASE_DPI = 96.0f;

    // What the system says about the scale. Texts are environment values as they are (empty when unset).
    struct Sources {
        std::string own;  // the program's own setting (Environment "SCALE"), above everything
        // Drawable pixels per window coordinate: above 1 where the windowing system scales windows itself
        // (Wayland, macOS, browsers) and a window's size is already in the system's units.
        float pixel_ratio = 1.0f;
        std::string gdk_scale;         // GDK_SCALE: whole factor of GTK desktops
        std::string gdk_dpi_scale;     // GDK_DPI_SCALE: GTK's text factor, times GDK_SCALE
        std::string qt_scale_factor;   // QT_SCALE_FACTOR
        std::optional<float> xft_dpi;  // Xft.dpi of the X server's resources
    };

    // The scale the sources give, first of: the program's own setting, a pixel ratio above 1, GDK_SCALE
    // times GDK_DPI_SCALE (either one set), QT_SCALE_FACTOR, Xft.dpi / 96; else 1. A value that is not a
    // positive finite number is passed over; the result is kept within MIN..MAX.
    static float choose(const Sources& sources);
    // The Xft.dpi of an X resource list ("Xft.dpi:\t192\n..."), as XResourceManagerString gives it;
    // nothing when the list has none or its value is not a positive number.
    static std::optional<float> xft_dpi(std::string_view resources);
    // The environment's sources and, when the window runs on X11, the X server's Xft.dpi. `pixel_ratio`
    // is the window's. Main thread, once the video subsystem runs.
    static Sources system_sources(float pixel_ratio);
};

}  // namespace khv::platform
