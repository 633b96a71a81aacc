#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Small building blocks of the sound synthesiser. Everything is plain arithmetic on doubles with our own
// noise generator, so a given build writes the same bytes on every run.
namespace khv::game::synth {

constexpr double TAU = 2.0 * std::numbers::pi;

// xorshift64*: the same numbers everywhere (the standard distributions are not portable).
class Noise {
public:
    explicit Noise(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next() {
        _state ^= _state >> 12;
        _state ^= _state << 25;
        _state ^= _state >> 27;
        return _state * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [-1, 1).
    double white() { return static_cast<double>(next() >> 11) / 4503599627370496.0 - 1.0; }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

private:
    uint64_t _state;
};

// A second-order filter (the well-known "audio EQ cookbook" forms), direct form I.
class Biquad {
public:
    static Biquad low_pass(double rate, double freq, double q) { return make(rate, freq, q, 0); }
    static Biquad high_pass(double rate, double freq, double q) { return make(rate, freq, q, 1); }
    // Band pass with 0 dB peak gain: a resonator for formants and noise bands.
    static Biquad band_pass(double rate, double freq, double q) { return make(rate, freq, q, 2); }

    // Re-tunes without clearing the state (for sweeps and moving formants).
    void tune(double rate, double freq, double q) {
        Biquad b = make(rate, freq, q, _kind);
        _b0 = b._b0;
        _b1 = b._b1;
        _b2 = b._b2;
        _a1 = b._a1;
        _a2 = b._a2;
    }
    double process(double x) {
        const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    static Biquad make(double rate, double freq, double q, int kind) {
        const double nyquist_safe = std::min(freq, rate * 0.45);
        const double w = TAU * nyquist_safe / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0, b1, b2;
        if (kind == 0) {
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
        } else if (kind == 1) {
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
        } else {
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
        }
        const double a0 = 1 + alpha;
        Biquad f;
        f._kind = kind;
        f._b0 = b0 / a0;
        f._b1 = b1 / a0;
        f._b2 = b2 / a0;
        f._a1 = -2 * c / a0;
        f._a2 = (1 - alpha) / a0;
        return f;
    }

    int _kind = 0;
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// Attack-decay envelope: rises linearly over `attack` s, then falls exponentially with time constant `decay`.
inline double hit_envelope(double t, double attack, double decay) {
    if (t < 0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A raised-cosine window from 0 to 1 over [a, b].
inline double rise(double t, double a, double b) {
    if (t <= a) return 0.0;
    if (t >= b) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * (t - a) / (b - a));
}

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Equal-tempered frequency of a MIDI note number.
inline double note_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Fades both edges (no clicks), scales the peak to `peak` and converts to 16-bit samples.
inline std::vector<int16_t> finish(std::vector<double> x, double rate, double fade_in_s, double fade_out_s,
                                   double peak) {
    const size_t n = x.size();
    const size_t in = static_cast<size_t>(fade_in_s * rate);
    const size_t out = static_cast<size_t>(fade_out_s * rate);
    for (size_t i = 0; i < n && i < in; ++i)
        x[i] *= rise(static_cast<double>(i), 0.0, static_cast<double>(in));
    for (size_t i = 0; i < n && i < out; ++i)
        x[n - 1 - i] *= rise(static_cast<double>(i), 0.0, static_cast<double>(out));
    double max = 0.0;
    for (double v : x) max = std::max(max, std::abs(v));
    const double gain = max > 0.0 ? peak / max : 0.0;
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(std::lround(std::clamp(x[i] * gain, -1.0, 1.0) * 32767.0));
    return s;
}

}  // namespace khv::game::synth
