#include "game/audio/sound_synth.h"

#include <array>
#include <cstdio>
#include <functional>

#include "game/audio/synth_dsp.h"

namespace khv::game {

using namespace synth;

namespace {

constexpr double RATE = SoundSynth::SFX_RATE;

std::vector<double> silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * RATE), 0.0);
}
double time_of(size_t i) { return static_cast<double>(i) / RATE; }

// --- Voices: a band-limited glottal buzz (harmonics falling off as 1/k^tilt) plus breath noise, shaped by
// three moving formant resonators. The parameters are functions of u, the fraction of the sound elapsed. ---
struct VoiceSpec {
    double seconds = 0.5;
    std::function<double(double)> pitch;                    // f0 in Hz
    std::function<std::array<double, 3>(double)> formants;  // F1..F3 in Hz
    std::function<double(double)> amplitude;                // 0..1
    std::function<double(double)> breath;                   // noise share of the source
    double tilt = 1.3;                                      // spectral slope of the buzz
    double jitter = 0.0;                                    // random pitch wobble per period (roughness)
    double vibrato_hz = 0.0;
    double vibrato_depth = 0.0;  // fraction of f0
    double growl = 0.0;          // amplitude modulation at half the pitch (a rough, subharmonic voice)
    std::array<double, 3> q = {5.0, 8.0, 10.0};
    std::array<double, 3> gain = {1.0, 0.7, 0.35};
    uint64_t seed = 1;
};

std::vector<double> formant_voice(const VoiceSpec& v) {
    std::vector<double> out = silence(v.seconds);
    Noise noise(v.seed);
    std::array<Biquad, 3> filters;
    const auto f0_start = v.formants(0.0);
    for (int k = 0; k < 3; ++k) filters[k] = Biquad::band_pass(RATE, f0_start[k], v.q[k]);
    Biquad breath_tone = Biquad::high_pass(RATE, 900.0, 0.7);
    double phase = 0.0;
    double wobble = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double u = t / v.seconds;
        if (i % 16 == 0) {
            const auto f = v.formants(u);
            for (int k = 0; k < 3; ++k) filters[k].tune(RATE, f[k], v.q[k]);
        }
        double f0 = v.pitch(u) * (1.0 + v.vibrato_depth * std::sin(TAU * v.vibrato_hz * t));
        const double prev = phase;
        phase += f0 * (1.0 + wobble) / RATE;
        if (std::floor(phase) != std::floor(prev)) wobble = v.jitter * noise.white();
        const double p = TAU * (phase - std::floor(phase));
        double buzz = 0.0;
        const double limit = RATE * 0.42;
        for (int k = 1; k * f0 < limit; ++k) {
            // Harmonics near the top fade in and out smoothly as the pitch moves, so none pops.
            const double edge = 1.0 - rise(k * f0, limit * 0.8, limit);
            buzz += edge * std::sin(k * p) / std::pow(k, v.tilt);
        }
        if (v.growl > 0.0) buzz *= 1.0 - v.growl * (0.5 + 0.5 * std::cos(p * 0.5));
        const double b = v.breath(u);
        const double source = (1.0 - b) * buzz + b * 2.5 * breath_tone.process(noise.white());
        double y = 0.0;
        for (int k = 0; k < 3; ++k) y += v.gain[k] * filters[k].process(source);
        out[i] = y * v.amplitude(u);
    }
    return out;
}

// Piecewise-linear curve through (u, value) points.
std::function<double(double)> curve(std::vector<std::pair<double, double>> points) {
    return [points](double u) {
        if (u <= points.front().first) return points.front().second;
        for (size_t i = 1; i < points.size(); ++i) {
            if (u <= points[i].first) {
                const double a = points[i - 1].first, b = points[i].first;
                return lerp(points[i - 1].second, points[i].second, (u - a) / (b - a));
            }
        }
        return points.back().second;
    };
}

std::function<std::array<double, 3>(double)> formant_path(
    std::vector<std::pair<double, std::array<double, 3>>> pts) {
    return [pts](double u) {
        std::array<double, 3> f{};
        for (int k = 0; k < 3; ++k) {
            std::vector<std::pair<double, double>> one;
            for (const auto& p : pts) one.emplace_back(p.first, p.second[k]);
            f[k] = curve(one)(u);
        }
        return f;
    };
}

// Vowel formants (F1, F2, F3) of a small animal's vocal tract: higher than a person's.
constexpr std::array<double, 3> EE = {420, 2500, 3400};
constexpr std::array<double, 3> AH = {1000, 1650, 3000};
constexpr std::array<double, 3> OO = {520, 1000, 2700};
constexpr std::array<double, 3> WO = {600, 1150, 2600};
constexpr std::array<double, 3> WA = {800, 1400, 2700};

std::vector<double> meow_classic() {
    VoiceSpec v;
    v.seconds = 0.62;
    v.pitch = curve({{0, 520}, {0.3, 700}, {0.55, 660}, {1, 430}});
    v.formants = formant_path({{0, EE}, {0.2, EE}, {0.45, AH}, {0.7, AH}, {1, OO}});
    v.amplitude = [](double u) { return rise(u, 0.0, 0.12) * (1.0 - rise(u, 0.7, 1.0)); };
    v.breath = curve({{0, 0.25}, {0.2, 0.08}, {1, 0.15}});
    v.vibrato_hz = 6.0;
    v.vibrato_depth = 0.02;
    v.jitter = 0.01;
    v.seed = 11;
    return formant_voice(v);
}

std::vector<double> meow_bomb() {
    // A gruff, low "mrrrAOW": rough growl at the start that opens into the vowel.
    VoiceSpec v;
    v.seconds = 0.58;
    v.pitch = curve({{0, 300}, {0.35, 440}, {0.6, 420}, {1, 270}});
    v.formants = formant_path({{0, OO}, {0.3, OO}, {0.55, AH}, {1, OO}});
    v.amplitude = [](double u) { return rise(u, 0.0, 0.1) * (1.0 - rise(u, 0.65, 1.0)); };
    v.breath = curve({{0, 0.3}, {0.3, 0.15}, {1, 0.2}});
    v.growl = 0.5;
    v.jitter = 0.035;
    v.tilt = 1.1;
    v.seed = 12;
    return formant_voice(v);
}

std::vector<double> meow_zigzag() {
    // A high, chirpy "mrrip-ew" with a trill at the start.
    VoiceSpec v;
    v.seconds = 0.48;
    v.pitch = curve({{0, 640}, {0.25, 820}, {0.4, 900}, {0.6, 760}, {1, 600}});
    v.formants = formant_path({{0, OO}, {0.25, EE}, {0.5, AH}, {1, EE}});
    v.amplitude = [](double u) {
        const double trill = u < 0.3 ? 0.65 + 0.35 * std::cos(TAU * 22.0 * u * 0.48) : 1.0;
        return trill * rise(u, 0.0, 0.08) * (1.0 - rise(u, 0.6, 1.0));
    };
    v.breath = curve({{0, 0.15}, {1, 0.1}});
    v.vibrato_hz = 9.0;
    v.vibrato_depth = 0.03;
    v.tilt = 1.5;
    v.seed = 13;
    return formant_voice(v);
}

// A bark: a burst of noisy voice with a fast attack, the pitch falling, the mouth opening "wo" to "wa".
std::vector<double> bark(double seconds, double f_start, double f_end, double decay, double jitter,
                         double growl, std::array<double, 3> from, std::array<double, 3> to, uint64_t seed) {
    VoiceSpec v;
    v.seconds = seconds;
    v.pitch = curve({{0, f_start * 0.9}, {0.15, f_start}, {1, f_end}});
    v.formants = formant_path({{0, from}, {0.3, to}, {1, from}});
    v.amplitude = [seconds, decay](double u) {
        const double t = u * seconds;
        return hit_envelope(t, 0.012, decay) * (1.0 - rise(u, 0.75, 1.0));
    };
    v.breath = curve({{0, 0.55}, {0.15, 0.25}, {1, 0.35}});
    v.jitter = jitter;
    v.growl = growl;
    v.tilt = 1.0;
    v.q = {4.0, 6.0, 8.0};
    v.gain = {1.0, 0.8, 0.4};
    v.seed = seed;
    return formant_voice(v);
}

std::vector<double> bark_scout() { return bark(0.26, 430, 260, 0.1, 0.04, 0.2, WO, WA, 21); }
std::vector<double> bark_armored() {
    return bark(0.36, 230, 140, 0.14, 0.07, 0.6, {450, 850, 2300}, {650, 1100, 2400}, 22);
}
std::vector<double> bark_jumper() {
    // Two quick yips.
    std::vector<double> out = silence(0.34);
    for (int k = 0; k < 2; ++k) {
        auto yip =
            bark(0.13, 760 - 40 * k, 540, 0.05, 0.02, 0.0, {650, 1600, 2900}, {900, 1800, 3100}, 23 + k);
        const size_t at = static_cast<size_t>((0.0 + 0.18 * k) * RATE);
        for (size_t i = 0; i < yip.size() && at + i < out.size(); ++i)
            out[at + i] += yip[i] * (k == 0 ? 1.0 : 0.85);
    }
    return out;
}

// --- Hits: damped modes (frequency, decay time constant, level) struck by a short filtered noise burst. ---
struct Mode {
    double hz, decay, level;
};

void add_modes(std::vector<double>& out, double at, const std::vector<Mode>& modes, double level = 1.0) {
    const size_t start = static_cast<size_t>(at * RATE);
    for (const Mode& m : modes) {
        if (m.hz >= RATE * 0.45) continue;  // above what the rate can carry: it would fold back as a click
        const size_t len =
            std::min(out.size() - std::min(out.size(), start), static_cast<size_t>(m.decay * 7 * RATE));
        for (size_t i = 0; i < len; ++i) {
            const double t = time_of(i);
            // The last stretch tapers to zero: a mode cut off mid-swing would click, however quiet.
            const double taper =
                1.0 - rise(static_cast<double>(i), 0.8 * static_cast<double>(len), static_cast<double>(len));
            out[start + i] +=
                level * m.level * taper * hit_envelope(t, 0.0015, m.decay) * std::sin(TAU * m.hz * t);
        }
    }
}

void add_noise_burst(std::vector<double>& out, double at, double seconds, Biquad filter, double level,
                     uint64_t seed, double decay) {
    Noise noise(seed);
    const size_t start = static_cast<size_t>(at * RATE);
    const size_t len = static_cast<size_t>(seconds * RATE);
    for (size_t i = 0; i < len && start + i < out.size(); ++i) {
        const double t = time_of(i);
        const double taper =
            1.0 - rise(static_cast<double>(i), 0.8 * static_cast<double>(len), static_cast<double>(len));
        out[start + i] += level * taper * hit_envelope(t, 0.001, decay) * filter.process(noise.white());
    }
}

std::vector<double> sfx_wood() {
    std::vector<double> out = silence(0.32);
    add_modes(
        out, 0.0,
        {{196, 0.07, 1.0}, {447, 0.045, 0.7}, {821, 0.028, 0.45}, {1290, 0.016, 0.3}, {1870, 0.01, 0.2}});
    add_noise_burst(out, 0.0, 0.05, Biquad::band_pass(RATE, 2200, 1.2), 1.4, 31, 0.008);
    return out;
}

std::vector<double> sfx_stone() {
    std::vector<double> out = silence(0.42);
    add_modes(out, 0.0, {{92, 0.09, 1.0}, {151, 0.06, 0.7}, {287, 0.035, 0.45}, {460, 0.02, 0.3}});
    add_noise_burst(out, 0.0, 0.2, Biquad::low_pass(RATE, 700, 0.8), 2.2, 41, 0.05);
    // Crumbling grit: small pebbles settling after the blow.
    Noise dice(42);
    for (int k = 0; k < 14; ++k) {
        const double at = 0.03 + 0.3 * dice.unit() * dice.unit() * 1.1;
        add_noise_burst(out, at, 0.02, Biquad::band_pass(RATE, 900 + 1800 * dice.unit(), 2.0),
                        0.5 * (1.0 - at / 0.4), 43 + static_cast<uint64_t>(k), 0.004);
    }
    return out;
}

std::vector<double> sfx_glass() {
    std::vector<double> out = silence(0.65);
    add_modes(
        out, 0.0,
        {{1870, 0.16, 1.0}, {2917, 0.12, 0.8}, {4153, 0.09, 0.6}, {5590, 0.07, 0.45}, {7020, 0.05, 0.3}});
    add_noise_burst(out, 0.0, 0.05, Biquad::high_pass(RATE, 3500, 0.7), 0.9, 51, 0.012);
    // Shards: tiny high pings scattered over the first few tenths of a second.
    Noise dice(52);
    for (int k = 0; k < 10; ++k) {
        const double at = 0.02 + 0.28 * dice.unit();
        const double hz = 3000 + 3800 * dice.unit();
        add_modes(out, at, {{hz, 0.03 + 0.03 * dice.unit(), 1.0}, {hz * 1.47, 0.02, 0.5}},
                  0.35 * (1.0 - at / 0.5));
    }
    return out;
}

std::vector<double> sfx_metal() {
    std::vector<double> out = silence(0.95);
    // Close pairs of modes beat against each other: the shimmer of a struck plate.
    add_modes(out, 0.0,
              {{412, 0.35, 1.0},
               {415.5, 0.33, 0.8},
               {1083, 0.26, 0.7},
               {1721, 0.2, 0.55},
               {1727, 0.19, 0.4},
               {2440, 0.15, 0.4},
               {3316, 0.1, 0.3}});
    add_noise_burst(out, 0.0, 0.03, Biquad::band_pass(RATE, 3000, 1.0), 1.0, 61, 0.006);
    return out;
}

std::vector<double> sfx_impact() {
    std::vector<double> out = silence(0.42);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double hz = 40.0 + 85.0 * std::exp(-t / 0.06);
        phase += TAU * hz / RATE;
        out[i] += 1.2 * hit_envelope(t, 0.003, 0.11) * std::sin(phase);
    }
    add_noise_burst(out, 0.0, 0.25, Biquad::low_pass(RATE, 380, 0.9), 3.0, 71, 0.05);
    add_noise_burst(out, 0.0, 0.04, Biquad::band_pass(RATE, 1500, 1.0), 0.5, 72, 0.01);
    // Soft saturation: a heavy, rounded thump.
    for (double& v : out) v = std::tanh(1.6 * v);
    return out;
}

std::vector<double> sfx_tension() {
    // The rubber band stretching: stick-slip creaks that quicken, over a faint rising strain tone.
    std::vector<double> out = silence(0.42);
    Noise noise(81);
    Biquad body = Biquad::band_pass(RATE, 850, 6.0);
    Biquad tone_filter = Biquad::low_pass(RATE, 1200, 0.7);
    double creak_phase = 0.0, tone_phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double u = t / 0.42;
        const double prev = creak_phase;
        creak_phase += lerp(35.0, 110.0, u) / RATE;
        const double pulse = std::floor(creak_phase) != std::floor(prev) ? 1.0 + 0.3 * noise.white() : 0.0;
        if (i % 16 == 0) body.tune(RATE, lerp(700, 1300, u), 6.0);
        const double creak = body.process(pulse * 4.0 + 0.05 * noise.white());
        tone_phase += TAU * lerp(140.0, 300.0, u) / RATE;
        const double saw =
            std::sin(tone_phase) + 0.5 * std::sin(2 * tone_phase) + 0.25 * std::sin(3 * tone_phase);
        out[i] = (creak + 0.12 * tone_filter.process(saw)) * rise(u, 0.0, 0.25);
    }
    return out;
}

std::vector<double> sfx_release() {
    // The band snapping forward: a sharp "thwap" and a short falling twang.
    std::vector<double> out = silence(0.36);
    double phase = 0.0;
    Biquad dull = Biquad::low_pass(RATE, 2400, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        phase += TAU * (170.0 + 120.0 * std::exp(-t / 0.04)) / RATE;
        double s = 0.0;
        for (int k = 1; k <= 8; ++k) s += std::sin(k * phase) / k * std::exp(-t * k * 6.0);
        out[i] = 0.8 * hit_envelope(t, 0.002, 0.08) * dull.process(s);
    }
    add_noise_burst(out, 0.0, 0.04, Biquad::band_pass(RATE, 1600, 0.9), 2.0, 91, 0.009);
    return out;
}

std::vector<double> sfx_flight() {
    // Air rushing past: a noise band that sweeps up and back down as the cat passes.
    const double seconds = 0.75;
    std::vector<double> out = silence(seconds);
    Noise noise(101);
    Biquad band = Biquad::band_pass(RATE, 500, 1.6);
    Biquad band2 = Biquad::band_pass(RATE, 900, 3.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double u = time_of(i) / seconds;
        if (i % 8 == 0) {
            const double f = 450.0 + 1500.0 * std::sin(std::numbers::pi * std::pow(u, 0.8));
            band.tune(RATE, f, 1.6);
            band2.tune(RATE, f * 1.9, 3.0);
        }
        const double env = std::pow(std::sin(std::numbers::pi * std::min(1.0, u * 1.05)), 1.6);
        const double x = noise.white();
        out[i] = env * (band.process(x) + 0.4 * band2.process(x));
    }
    return out;
}

// A bell-like mallet note: a few partials with their own decays, for the jingle and the music's sparkle.
void add_bell(std::vector<double>& out, double rate, double at, double midi, double level, double length) {
    const double hz = note_hz(midi);
    const size_t start = static_cast<size_t>(at * rate);
    const size_t len = static_cast<size_t>(length * rate);
    const Mode partials[] = {{1.0, 0.45, 1.0}, {2.0, 0.25, 0.35}, {3.0, 0.12, 0.2}, {4.2, 0.06, 0.12}};
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / rate;
        double s = 0.0;
        for (const Mode& p : partials)
            s += p.level * hit_envelope(t, 0.004, p.decay * length * 1.6) * std::sin(TAU * hz * p.hz * t);
        const size_t at_i = (start + i) % out.size();
        out[at_i] +=
            level * s *
            (1.0 - rise(static_cast<double>(i), static_cast<double>(len) * 0.8, static_cast<double>(len)));
    }
}

std::vector<double> sfx_victory() {
    std::vector<double> out = silence(1.7);
    // G4 C5 E5 G5, then a held C major chord topped by C6.
    const double run[] = {67, 72, 76, 79};
    for (int k = 0; k < 4; ++k) add_bell(out, RATE, 0.11 * k, run[k], 0.8, 0.5);
    for (double n : {72.0, 76.0, 79.0, 84.0}) add_bell(out, RATE, 0.46, n, n == 84 ? 0.9 : 0.5, 1.2);
    // A sparkle of quick high notes over the chord.
    const double sparkle[] = {91, 88, 96, 91};
    for (int k = 0; k < 4; ++k) add_bell(out, RATE, 0.6 + 0.08 * k, sparkle[k], 0.18, 0.3);
    return out;
}

// --- The music: a bright loop in C major, 120 beats per minute, 32 bars (64 s). Every note is mixed in
// modulo the loop's length, so notes ringing past the end continue at its start and the loop is seamless. ---
constexpr double MUSIC_RATE = SoundSynth::MUSIC_RATE;
constexpr double BEAT = 0.5;
constexpr int BARS = 32;

class Band {
public:
    explicit Band(std::vector<double>& out) : _out(out) {}

    void add(size_t at, double value) { _out[at % _out.size()] += value; }

    // A plucked string: harmonics decaying faster the higher they are.
    void pluck(double at, double midi, double level, double length, double brightness) {
        const double hz = note_hz(midi);
        const size_t start = static_cast<size_t>(at * MUSIC_RATE);
        const size_t len = static_cast<size_t>(length * MUSIC_RATE);
        for (size_t i = 0; i < len; ++i) {
            const double t = static_cast<double>(i) / MUSIC_RATE;
            double s = 0.0;
            for (int k = 1; k <= 6 && k * hz < MUSIC_RATE * 0.42; ++k)
                s += std::sin(TAU * hz * k * t) / k * std::exp(-t * (3.0 + k * brightness));
            const double tail = 1.0 - rise(static_cast<double>(i), len * 0.85, static_cast<double>(len));
            add(start + i, level * s * std::min(1.0, t / 0.003) * tail);
        }
    }
    // A round bass: a sine with a little second harmonic, plucked.
    void bass(double at, double midi, double level, double length) {
        const double hz = note_hz(midi);
        const size_t start = static_cast<size_t>(at * MUSIC_RATE);
        const size_t len = static_cast<size_t>(length * MUSIC_RATE);
        for (size_t i = 0; i < len; ++i) {
            const double t = static_cast<double>(i) / MUSIC_RATE;
            const double s = std::sin(TAU * hz * t) + 0.3 * std::sin(TAU * 2 * hz * t) * std::exp(-t * 8.0);
            const double env = std::min(1.0, t / 0.006) * std::exp(-t * 2.5) *
                               (1.0 - rise(static_cast<double>(i), len * 0.8, static_cast<double>(len)));
            add(start + i, level * s * env);
        }
    }
    // The tune: a soft pulse, like a toy whistle, with a gentle vibrato that comes in late.
    void whistle(double at, double midi, double level, double length) {
        const double hz = note_hz(midi);
        const size_t start = static_cast<size_t>(at * MUSIC_RATE);
        const size_t len = static_cast<size_t>(length * MUSIC_RATE);
        double phase = 0.0;
        for (size_t i = 0; i < len; ++i) {
            const double t = static_cast<double>(i) / MUSIC_RATE;
            phase += TAU * hz * (1.0 + 0.006 * rise(t, 0.12, 0.3) * std::sin(TAU * 5.5 * t)) / MUSIC_RATE;
            const double s = std::sin(phase) + 0.28 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase) +
                             0.18 * std::sin(2 * phase);
            const double env = rise(t, 0.0, 0.015) *
                               (1.0 - rise(static_cast<double>(i), len * 0.7, static_cast<double>(len))) *
                               (0.8 + 0.2 * std::exp(-t * 6.0));
            add(start + i, level * s * env);
        }
    }
    void kick(double at, double level) {
        const size_t start = static_cast<size_t>(at * MUSIC_RATE);
        double phase = 0.0;
        for (size_t i = 0; i < static_cast<size_t>(0.22 * MUSIC_RATE); ++i) {
            const double t = static_cast<double>(i) / MUSIC_RATE;
            phase += TAU * (50.0 + 90.0 * std::exp(-t / 0.03)) / MUSIC_RATE;
            add(start + i, level * std::sin(phase) * hit_envelope(t, 0.002, 0.07));
        }
    }
    void noise_hit(double at, double level, double seconds, double decay, Biquad filter, double tone_hz) {
        const size_t start = static_cast<size_t>(at * MUSIC_RATE);
        for (size_t i = 0; i < static_cast<size_t>(seconds * MUSIC_RATE); ++i) {
            const double t = static_cast<double>(i) / MUSIC_RATE;
            double s = filter.process(_noise.white());
            if (tone_hz > 0) s += 0.5 * std::sin(TAU * tone_hz * t) * std::exp(-t / 0.03);
            add(start + i, level * s * hit_envelope(t, 0.001, decay));
        }
    }

private:
    std::vector<double>& _out;
    Noise _noise{7};
};

std::vector<double> music() {
    std::vector<double> out(static_cast<size_t>(BARS * 4 * BEAT * MUSIC_RATE), 0.0);
    Band band(out);
    // One chord per bar (root as a MIDI note, and minor or not). A A B A'.
    struct Chord {
        int root;
        bool minor;
    };
    const Chord C{60, false}, G{55, false}, Am{57, true}, F{53, false}, Dm{62, true}, Em{64, true};
    const Chord phrase_a[8] = {C, G, Am, F, C, G, F, G};
    const Chord phrase_b[8] = {Am, F, C, G, Dm, Em, F, G};
    const Chord phrase_end[8] = {C, G, Am, F, F, G, C, C};
    std::vector<Chord> bars;
    for (const auto* p : {phrase_a, phrase_a, phrase_b, phrase_end}) bars.insert(bars.end(), p, p + 8);

    // The tune: each bar picks a rhythm and walks over the chord's notes; the two A phrases share it.
    const int major_scale[7] = {0, 2, 4, 5, 7, 9, 11};
    auto scale_note = [&](int degree) {
        const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
        return 72 + 12 * octave + major_scale[((degree % 7) + 7) % 7];
    };
    const double rhythms[4][8] = {
        {1, 0.5, 0.5, 1, 1, 0, 0, 0},
        {0.5, 0.5, 0.5, 0.5, 1, 1, 0, 0},
        {1.5, 0.5, 1, 1, 0, 0, 0, 0},
        {0.5, 0.5, 1, 0.5, 0.5, 1, 0, 0},
    };
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord chord = bars[static_cast<size_t>(bar)];
        const double t0 = bar * 4 * BEAT;
        const int phrase = bar / 8;
        const int in_phrase = bar % 8;

        // Drums: kick on 1 and 3, a clap on 2 and 4, closed hats on the eighths (silent in the first bar
        // of the loop's second half, a little breath).
        band.kick(t0, 0.9);
        band.kick(t0 + 2 * BEAT, 0.8);
        if (in_phrase == 7) band.kick(t0 + 3.5 * BEAT, 0.5);
        for (int b : {1, 3})
            band.noise_hit(t0 + b * BEAT, 0.35, 0.2, 0.05, Biquad::band_pass(MUSIC_RATE, 1800, 0.9), 190);
        if (!(phrase == 2 && in_phrase == 0))
            for (int e = 0; e < 8; ++e)
                band.noise_hit(t0 + e * BEAT / 2, e % 2 ? 0.12 : 0.07, 0.06, 0.012,
                               Biquad::high_pass(MUSIC_RATE, 7000, 0.7), 0);

        // Bass: root on 1 and 3, the fifth leading into the next bar.
        const int bass_root = chord.root - 24 + (chord.root > 60 ? -12 : 0);
        band.bass(t0, bass_root, 0.55, 0.9);
        band.bass(t0 + 2 * BEAT, bass_root, 0.5, 0.7);
        band.bass(t0 + 3.5 * BEAT, bass_root + 7, 0.4, 0.4);

        // Chords: bright off-beat strums.
        const int third = chord.minor ? 3 : 4;
        for (int b = 0; b < 4; ++b)
            for (int n : {0, third, 7})
                band.pluck(t0 + (b + 0.5) * BEAT + 0.006 * n / 7.0, chord.root + n, 0.12, 0.35, 1.5);

        // Melody: the A phrases repeat the same tune; the B phrase climbs higher.
        Noise dice(static_cast<uint64_t>(1000 + (phrase == 1 ? 0 : phrase) * 100 + in_phrase));
        const double* rhythm = rhythms[dice.next() % 4];
        if (in_phrase == 7) rhythm = rhythms[2];
        int chord_degree = 0;
        for (int d = 0; d < 7; ++d)
            if ((chord.root - 60 + 24) % 12 == major_scale[d]) chord_degree = d;
        int degree = chord_degree + (phrase == 2 ? 7 : 0) + static_cast<int>(dice.next() % 3) * 2;
        double at = 0.0;
        for (int k = 0; k < 8 && rhythm[k] > 0; ++k) {
            const double len = rhythm[k] * BEAT;
            // Strong beats land on chord notes; the others may step to a neighbour.
            const bool strong = std::fmod(at, 1.0) == 0.0;
            if (!strong)
                degree += static_cast<int>(dice.next() % 3) - 1;
            else {
                const int rel = ((degree - chord_degree) % 7 + 7) % 7;
                if (rel != 0 && rel != 2 && rel != 4) degree += 1;
            }
            // A phrase comes home on the chord's root.
            if (in_phrase == 7 && (k == 7 || rhythm[k + 1] <= 0)) degree = chord_degree;
            degree = std::clamp(degree, -2, 11);
            band.whistle(t0 + at * BEAT, scale_note(degree), 0.28, len * 0.95);
            at += rhythm[k];
        }

        // Sparkles in the B phrase: a bell on the chord's top note.
        if (phrase == 2) add_bell(out, MUSIC_RATE, t0 + 3 * BEAT, chord.root + 24 + 7, 0.08, 0.8);
    }
    return out;
}

struct Entry {
    const char* name;
    std::vector<double> (*render)();
};

const Entry ENTRIES[] = {
    {"sfx_tension", sfx_tension},   {"sfx_release", sfx_release},   {"sfx_flight", sfx_flight},
    {"sfx_wood", sfx_wood},         {"sfx_glass", sfx_glass},       {"sfx_stone", sfx_stone},
    {"sfx_metal", sfx_metal},       {"sfx_victory", sfx_victory},   {"sfx_impact", sfx_impact},
    {"meow_classic", meow_classic}, {"meow_bomb", meow_bomb},       {"meow_zigzag", meow_zigzag},
    {"bark_scout", bark_scout},     {"bark_armored", bark_armored}, {"bark_jumper", bark_jumper},
};

}  // namespace

const std::vector<std::string>& SoundSynth::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const Entry& e : ENTRIES) v.emplace_back(e.name);
        v.emplace_back(MUSIC_NAME);
        return v;
    }();
    return all;
}

std::optional<platform::AudioStreamWav> SoundSynth::render(std::string_view name) {
    if (name == MUSIC_NAME) {
        // No edge fades: the loop's end runs straight into its start.
        return platform::AudioStreamWav::from_samples(finish(music(), MUSIC_RATE, 0.0, 0.0, 0.8), 1,
                                                      MUSIC_RATE);
    }
    for (const Entry& e : ENTRIES)
        if (name == e.name)
            return platform::AudioStreamWav::from_samples(finish(e.render(), RATE, 0.002, 0.02, 0.89), 1,
                                                          SFX_RATE);
    return std::nullopt;
}

std::vector<std::string> SoundSynth::write_all(const std::string& dir) {
    std::vector<std::string> failed;
    for (const std::string& name : names()) {
        const auto wav = render(name);
        const std::string path = dir + "/" + name + ".wav";
        std::FILE* file = wav ? std::fopen(path.c_str(), "wb") : nullptr;
        if (file == nullptr) {
            failed.push_back(name);
            continue;
        }
        const auto bytes = wav->to_bytes();
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !ok) failed.push_back(name);
    }
    return failed;
}

}  // namespace khv::game
