#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace khv::platform {

class AudioStreamPlayer;
class OpenAlOutput;

// The mixer: named buses with a linear volume and a mute flag, and the sound output that players reach
// through it. One per process (`get`), main thread only.
//
// The output opens on the first real playback. Without a device (servers, CI), with the environment
// variable AUDIO=none (Environment: the program's prefix first), or after `set_forced_silent(true)`, nothing
// is heard, and players still keep their stream, state and position exactly as if it were (they run on game
// time, not on the card). Until `set_output_unlocked(true)` the output stays closed too: a browser lets a
// page make sound only after the first user input, so a web build starts locked and the app unlocks it then.
class AudioServer {
public:
    static constexpr const char* MUSIC_BUS = "Music";
    static constexpr const char* SFX_BUS = "SFX";

    static AudioServer& get();
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // --- Buses. The default layout is "Music" and "SFX", both at volume 1, unmuted. ---
    int bus_count() const { return static_cast<int>(_buses.size()); }
    // Index of the bus with this exact name, -1 when there is none.
    int get_bus_index(std::string_view name) const;
    const std::string& bus_name(int index) const;
    // Adds a bus (volume 1, unmuted) and returns its index; the index of the existing bus of that name.
    int add_bus(std::string name);
    // Removes the bus; players on it then play at full volume, as if on no bus. False when unknown.
    bool remove_bus(std::string_view name);
    // Back to the default layout.
    void reset_buses();
    // Linear gain, clamped to 0..1 (a non-finite value counts as 1). Out-of-range indices are ignored.
    void set_bus_volume_linear(int index, double volume);
    double bus_volume_linear(int index) const;
    void set_bus_mute(int index, bool muted);
    bool is_bus_muted(int index) const;

    // --- Output. ---
    void set_forced_silent(bool silent);
    bool is_forced_silent() const { return _forced_silent; }
    void set_output_unlocked(bool unlocked);
    bool is_output_unlocked() const { return _unlocked; }
    // Whether sound really reaches a device now (opens it on first need). False means silent mode.
    bool has_output();
    // The device, or nullptr in silent mode.
    OpenAlOutput* output();

    // The linear gain that a player on `bus` at `volume_db` sends to the device (0 when the bus is muted).
    double effective_gain(std::string_view bus, double volume_db) const;

    static double db_to_linear(double db);
    static double linear_to_db(double linear);

    // Players register themselves while they are inside a tree, so bus changes reach their sources.
    void register_player(AudioStreamPlayer* player);
    void unregister_player(AudioStreamPlayer* player);

private:
    AudioServer();
    void refresh_players();

    struct Bus {
        std::string name;
        double volume = 1.0;
        bool muted = false;
    };
    std::vector<Bus> _buses;
    std::vector<AudioStreamPlayer*> _players;
    std::unique_ptr<OpenAlOutput> _output;
    bool _output_tried = false;
    bool _forced_silent = false;
    bool _unlocked = true;
};

}  // namespace khv::platform
