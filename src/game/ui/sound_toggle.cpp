#include "game/ui/sound_toggle.h"

#include "platform/audio/audio_server.h"
#include "platform/text/translation_server.h"

namespace khv::game {

using platform::AudioServer;

bool SoundToggle::is_muted() {
    const AudioServer& server = AudioServer::get();
    const int sfx = server.get_bus_index(AudioServer::SFX_BUS);
    return sfx >= 0 && server.is_bus_muted(sfx);
}

void SoundToggle::set_muted(bool muted) {
    AudioServer& server = AudioServer::get();
    for (const char* bus : {AudioServer::SFX_BUS, AudioServer::MUSIC_BUS})
        if (const int index = server.get_bus_index(bus); index >= 0) server.set_bus_mute(index, muted);
}

std::string_view SoundToggle::text_for(bool muted) {
    return muted ? platform::tr_noop("Звук: выкл") : platform::tr_noop("Звук: вкл");
}

std::string_view SoundToggle::tooltip_for(bool muted) {
    return muted ? platform::tr_noop("Включить звуки") : platform::tr_noop("Выключить звуки");
}

}  // namespace khv::game
