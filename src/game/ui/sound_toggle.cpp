/*
 * Flips the mute state of two mixer buses and words the button from what the mixer then answers.
 * "SFX" alone decides whether sound counts as muted, while set_muted writes both buses, so a press
 * also brings "Music" back into step. Code that calls set_muted directly must call refresh for a
 * button already on screen.
 */
#include "game/ui/sound_toggle.h"

#include "platform/audio/audio_server.h"
#include "platform/core/node.h"
#include "platform/text/translation_server.h"

namespace khv::game {

using platform::AudioServer;

SoundToggle::SoundToggle(std::string name) : Button({}, std::move(name)) {
    set_custom_minimum_size(MINIMUM_SIZE);
    set_cursor_shape(platform::CursorShape::POINTING_HAND);
    pressed.connect(this, [this] {
        // If "SFX" is muted and "Music" is not, this unmutes both. Without an "SFX" bus is_muted
        // stays false, so each press mutes "Music" again.
        set_muted(!is_muted());
        refresh();
    });
    refresh();
}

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

void SoundToggle::refresh() {
    const bool muted = is_muted();
    set_text(platform::tr(text_for(muted)));
    set_tooltip_text(platform::tr(tooltip_for(muted)));
}

void SoundToggle::_enter_tree() {
    Button::_enter_tree();
    // The mixer may have changed while the button was away (the shell applies the profile at start).
    refresh();
}

void SoundToggle::_notification(int what) {
    Button::_notification(what);
    // The text was stored already translated, so a new language needs a fresh lookup.
    if (what == platform::NOTIFICATION_TRANSLATION_CHANGED) refresh();
}

}  // namespace khv::game
