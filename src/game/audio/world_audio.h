#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_stream_player.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/math/vec2.h"

namespace khv::game {

// The round's sound effects: the slingshot, material hits and breaks, strong impacts and the victory,
// on six effect players ("Effect0".."Effect5", bus "SFX"). It listens to the actors by their signals
// only: it watches nodes being added to the tree and binds those inside its parent's branch (the round)
// at the end of the frame, once they have finished entering.
class WorldAudio : public platform::Node {
public:
    static constexpr int MAX_VOICES = 6;
    static constexpr double MATERIAL_INTERVAL = 0.08;
    static constexpr double TENSION_INTERVAL = 0.18;
    static constexpr double IMPACT_INTERVAL = 0.09;

    // The sound of a material id: glass, stone and metal their own, everything else wood.
    static const char* sound_for_material(std::string_view material_id);

    // --- What the world audio recognises. Each teaches every WorldAudio one class of node and its
    // signals; registering a class twice does nothing. ---
    // `tension_started()` and `launched(cat)`.
    template <class T>
    static void recognise_slingshots() {
        register_kind<T>([](WorldAudio& audio, T& node) {
            node.tension_started.connect(&audio, [&audio](auto&&...) { audio._on_tension(); });
            node.launched.connect(&audio, [&audio](auto&&...) { audio._on_launched(); });
        });
    }
    // `material_hit(material_id)` and `destroyed()`; `material_of` reads the block's material when it breaks.
    template <class T>
    static void recognise_blocks(std::function<std::string(const T&)> material_of) {
        register_kind<T>([material_of](WorldAudio& audio, T& node) {
            const platform::WeakRef<T> ref(&node);
            node.material_hit.connect(&audio,
                                      [&audio](const std::string& id) { audio._on_material_hit(id); });
            node.destroyed.connect(&audio, [&audio, ref, material_of](auto&&...) {
                const T* block = ref.get();
                audio._on_material_destroyed(block != nullptr ? material_of(*block) : std::string("wood"));
            });
        });
    }
    // `material_hit(material_id)` and `released()` (the rope broke: a wood break).
    template <class T>
    static void recognise_weights() {
        register_kind<T>([](WorldAudio& audio, T& node) {
            node.material_hit.connect(&audio,
                                      [&audio](const std::string& id) { audio._on_material_hit(id); });
            node.released.connect(&audio, [&audio](auto&&...) { audio._on_material_destroyed("wood"); });
        });
    }
    // `impact_presented(point, intensity, material_id)`.
    template <class T>
    static void recognise_impact_feedback() {
        register_kind<T>([](WorldAudio& audio, T& node) {
            node.impact_presented.connect(&audio,
                                          [&audio](platform::Vec2, double intensity, const std::string&) {
                                              audio._on_impact(intensity);
                                          });
        });
    }

    WorldAudio();

    // The victory sound, once per WorldAudio (a call that could not start it leaves the next one free).
    void play_victory();

    int play_count() const { return _play_count; }
    bool victory_played() const { return _victory_played; }
    // Seconds left on an effect's or a material's cooldown (0 when none).
    double cooldown_left(const std::string& key) const;
    platform::AudioStreamPlayer* effect_player(int index) const;
    bool is_bound(const platform::Node* node) const;

    // An effect started; carries the effect id ("tension", "release", "flight", a material id,
    // "impact", "victory").
    platform::Signal<std::string> effect_played;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    using Binder = std::function<bool(WorldAudio&, platform::Node*)>;
    static std::vector<Binder>& binders();
    template <class T>
    static void register_kind(std::function<void(WorldAudio&, T&)> connect) {
        static bool registered = false;
        if (registered) return;
        registered = true;
        binders().push_back([connect](WorldAudio& audio, platform::Node* node) {
            T* typed = dynamic_cast<T*>(node);
            if (typed == nullptr) return false;
            connect(audio, *typed);
            return true;
        });
    }

    bool _may_play() const;
    // Starts one effect by the player rules; true when it started. `cooldown` 0: none.
    bool _start(const std::string& id, const char* sound, double volume_db, bool priority, double cooldown,
                const std::string& cooldown_key);
    void _bind(platform::Node* node);
    void _bind_branch(platform::Node* node);

    void _on_tension();
    void _on_launched();
    void _on_material_hit(const std::string& material_id);
    void _on_material_destroyed(const std::string& material_id);
    void _on_impact(double intensity);

    std::array<platform::AudioStreamPlayer*, MAX_VOICES> _players{};
    int _play_count = 0;
    std::map<std::string, double, std::less<>> _cooldowns;
    bool _victory_played = false;
    std::set<platform::ObjectId> _bound;
    platform::ConnectionId _watch = 0;
};

}  // namespace khv::game
