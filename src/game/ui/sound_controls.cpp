#include "game/ui/sound_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio_server.h"

namespace khv::game {

using platform::AudioServer;

double SoundControls::volume_for(std::string_view bus) {
    const AudioServer& server = AudioServer::get();
    const int index = server.get_bus_index(bus);
    return index >= 0 ? server.bus_volume_linear(index) : 1.0;
}

void SoundControls::set_volume(std::string_view bus, double volume) {
    AudioServer& server = AudioServer::get();
    const int index = server.get_bus_index(bus);
    if (index < 0) return;
    server.set_bus_volume_linear(index, std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0);
}

std::string SoundControls::percent_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", value);
    return text;
}

double SoundControls::value_from_finger(double x, double width, double grabber_half, double min, double max,
                                        bool right_to_left) {
    if (!std::isfinite(x)) return min;
    const double ratio = std::clamp((x - grabber_half) / std::max(width - 2.0 * grabber_half, 1.0), 0.0, 1.0);
    return min + (max - min) * (right_to_left ? 1.0 - ratio : ratio);
}

}  // namespace khv::game
