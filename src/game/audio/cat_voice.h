#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_stream_player.h"
#include "platform/core/object.h"

namespace khv::game {

// The meow of one cat: a child of the cat, playing on "SFX" at -12 dB with the sound and pitch of the
// cat's kind. The cat asks (its `meow_requested`); the voice decides whether a meow really starts.
class CatVoice : public platform::AudioStreamPlayer {
public:
    static constexpr double VOLUME_DB = -12.0;

    struct Meow {
        const char* sound;
        std::optional<double> pitch;  // none: the player's own pitch stays
    };
    // The meow of a cat kind; unknown kinds meow like "classic".
    static Meow meow_for(std::string_view kind);

    // Teaches every cat voice to recognise a parent of class Cat: it needs a `meow_requested` signal,
    // and `kind_of` gives the cat's definition id ("classic" when it has none). Registering the same
    // class twice does nothing.
    template <class Cat>
    static void recognise_cats(std::function<std::string(const Cat&)> kind_of) {
        static bool registered = false;
        if (registered) return;
        registered = true;
        owners().push_back([kind_of](CatVoice& voice, platform::Node* parent) {
            auto* cat = dynamic_cast<Cat*>(parent);
            if (cat == nullptr) return false;
            voice._attach(kind_of(*cat));
            cat->meow_requested.connect(&voice, [&voice](auto&&...) { voice.play_meow(); });
            return true;
        });
    }

    CatVoice();

    // Starts the meow from its beginning, unless the voice is out of the tree, the game is paused or
    // "SFX" is muted.
    void play_meow();
    int play_count() const { return _play_count; }
    // The cat kind in use, empty until the voice entered the tree under a cat.
    const std::string& kind() const { return _kind; }

protected:
    void _enter_tree() override;

private:
    using Owner = std::function<bool(CatVoice&, platform::Node*)>;
    static std::vector<Owner>& owners();
    void _attach(const std::string& kind);

    int _play_count = 0;
    std::string _kind;
    platform::ObjectId _bound_parent = 0;
};

}  // namespace khv::game
