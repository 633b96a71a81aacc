#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_stream_player.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace khv::game {

// The barks of one dog: a child of the dog on "SFX" at -6 dB. Voices see each other through the group
// "dog_voices": at most two bark at once across the pack, and after any bark the idle barks of the
// whole pack wait 4 s. The dog asks (`bark_requested`, `idle_bark_requested`), the voice decides, and
// reports a bark that really started through `bark_started`, which drives the dog's barking face.
class DogVoice : public platform::AudioStreamPlayer {
public:
    static constexpr int MAX_VOICES = 2;
    static constexpr const char* VOICE_GROUP = "dog_voices";
    static constexpr double IDLE_PACK_INTERVAL = 4.0;
    static constexpr double VOLUME_DB = -6.0;

    // The bark sound of a dog kind; unknown kinds bark like the scout.
    static const char* bark_for(std::string_view kind);

    // What the voice needs to know of a dog of class Dog. The class must have the signals
    // `bark_requested`, `idle_bark_requested` and `bark_interrupted` and a `show_bark(double)` operation.
    template <class Dog>
    struct DogAccess {
        std::function<std::string(const Dog&)> kind;  // definition id, "scout" when none
        std::function<bool(const Dog&)> knocked_out;
        std::function<double(const Dog&)> frost_time_left;
    };
    // Teaches every dog voice to recognise a parent of class Dog. Registering a class twice does nothing.
    template <class Dog>
    static void recognise_dogs(DogAccess<Dog> access) {
        static bool registered = false;
        if (registered) return;
        registered = true;
        owners().push_back([access](DogVoice& voice, platform::Node* parent) {
            auto* dog = dynamic_cast<Dog*>(parent);
            if (dog == nullptr) return false;
            const platform::WeakRef<Dog> ref(dog);
            voice._kind = access.kind(*dog);
            voice._may_bark = [ref, access] {
                const Dog* d = ref.get();
                return d != nullptr && !d->is_queued_for_deletion() && !access.knocked_out(*d) &&
                       !(access.frost_time_left(*d) > 0.0);
            };
            dog->bark_requested.connect(&voice, [&voice](auto&&...) { voice.play_bark(); });
            dog->idle_bark_requested.connect(&voice, [&voice](auto&&...) { voice.play_idle_bark(); });
            dog->bark_interrupted.connect(&voice, [&voice](auto&&...) { voice.stop(); });
            voice.bark_started.connect(dog, [dog](double seconds) { dog->show_bark(seconds); });
            return true;
        });
    }

    DogVoice();
    ~DogVoice() override;

    // An alert bark: held back only by the pack's two-voice limit and the dog's own state.
    void play_bark();
    // An idle bark: also waits while any voice of the pack plays or has idle cooldown left.
    void play_idle_bark();
    int play_count() const { return _play_count; }
    double idle_pack_cooldown() const { return _idle_cooldown; }
    const std::string& kind() const { return _kind; }

    // A bark started; carries its length in seconds.
    platform::Signal<double> bark_started;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    using Owner = std::function<bool(DogVoice&, platform::Node*)>;
    static std::vector<Owner>& owners();
    // The voices inside a tree, kept as they enter and leave: the pack's members without walking the
    // tree for the group on every request (a yard may hold 200 dogs that all hear the same cat).
    static std::vector<DogVoice*>& voices_in_trees();
    int _playing_voices() const;

    int _play_count = 0;
    double _idle_cooldown = 0.0;
    std::string _kind;
    std::function<bool()> _may_bark;
    platform::ObjectId _bound_parent = 0;
};

}  // namespace khv::game
