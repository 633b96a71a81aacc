/*
 * Works out how many screen pixels one of the program's units takes. Gathering and deciding are
 * kept apart: system_sources collects raw texts and numbers, and choose ranks them using nothing
 * but its argument. The texts go through one strict number parser, which turns a malformed value
 * into an unset one, so that the next source is tried.
 */
#include "platform/app/display_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#if defined(KHV_HAS_X11)
#include <X11/Xlib.h>
#endif

#include "platform/core/environment.h"

namespace khv::platform {

namespace {

// from_chars skips no leading blanks, hence the trimming, and the whole rest must be the number:
// "1.5x" gives nothing.
std::optional<float> positive_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", which would otherwise reach the clamp in choose.
    if (!std::isfinite(value) || value <= 0.0f) return std::nullopt;
    return value;
}

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

#if defined(KHV_HAS_X11)
// The X server's resource list holds the desktop's font DPI (set by the desktop or by xrdb). A second
// short connection reads it, so the window need not be made first.
std::optional<float> x_server_dpi() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<float> dpi;
    // The text belongs to the connection, so it is parsed before XCloseDisplay; only a float
    // leaves.
    if (const char* resources = XResourceManagerString(display))
        dpi = DisplayScale::xft_dpi(std::string_view(resources, std::strlen(resources)));
    XCloseDisplay(display);
    return dpi;
}
#endif

}  // namespace

float DisplayScale::choose(const Sources& s) {
    const auto kept = [](float scale) { return std::clamp(scale, MIN, MAX); };
    if (const auto own = positive_number(s.own)) return kept(*own);
    if (std::isfinite(s.pixel_ratio) && s.pixel_ratio > 1.01f) return kept(s.pixel_ratio);
    const auto gdk = positive_number(s.gdk_scale);
    const auto gdk_text = positive_number(s.gdk_dpi_scale);
    // GDK_SCALE 2 with GDK_DPI_SCALE 0.5 gives 1, and that answer stands: Qt and X are not
    // consulted.
    if (gdk || gdk_text) return kept(gdk.value_or(1.0f) * gdk_text.value_or(1.0f));
    if (const auto qt = positive_number(s.qt_scale_factor)) return kept(*qt);
    // 144 gives 1.5; 72 gives 0.75, which kept raises to 1.
    if (s.xft_dpi && std::isfinite(*s.xft_dpi) && *s.xft_dpi > 0.0f) return kept(*s.xft_dpi / BASE_DPI);
    return 1.0f;
}

std::optional<float> DisplayScale::xft_dpi(std::string_view resources) {
    constexpr std::string_view KEY = "Xft.dpi:";
    while (!resources.empty()) {
        // A last line without a newline makes find return npos; both min calls keep the cuts
        // within the text.
        const size_t end = std::min(resources.find('\n'), resources.size());
        std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        if (line.substr(0, KEY.size()) != KEY) continue;
        return positive_number(line.substr(KEY.size()));
    }
    return std::nullopt;
}

DisplayScale::Sources DisplayScale::system_sources(float pixel_ratio) {
    Sources s;
    s.own = Environment::get("SCALE");
    s.pixel_ratio = pixel_ratio;
    s.gdk_scale = environment_value("GDK_SCALE");
    s.gdk_dpi_scale = environment_value("GDK_DPI_SCALE");
    s.qt_scale_factor = environment_value("QT_SCALE_FACTOR");
#if defined(KHV_HAS_X11)
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::strcmp(driver, "x11") == 0)
        s.xft_dpi = x_server_dpi();
#endif
    return s;
}

}  // namespace khv::platform
