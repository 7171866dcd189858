#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

namespace vp::synth {

namespace {

enum class Wave { Sine, Square, Saw, Triangle };

// The frames of a clip `seconds` long.
size_t framesFor(double seconds) { return static_cast<size_t>(seconds * kSampleRate + 0.5); }

// A mono float buffer the recipes mix into, -1..1 (louder parts are scaled down at the end).
struct Buffer {
    std::vector<float> s;
    explicit Buffer(double seconds) : s(framesFor(seconds), 0.0f) {}
};

double oscillator(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: {
            // A parabola with one refinement step: within 0.1 % of sin, several times cheaper.
            double x = 2 * p - 1;  // sin(2 pi p) = -sin(pi x)
            double y = 4 * x * (1 - std::abs(x));
            return -(0.225 * (y * std::abs(y) - y) + y);
        }
        case Wave::Square: return p < 0.5 ? 0.7 : -0.7;  // squares sound louder; kept level with sines
        case Wave::Saw: return 0.8 * (2 * p - 1);
        case Wave::Triangle: return 4 * std::abs(p - 0.5) - 1;
    }
    return 0;
}

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A note from `start` for `duration` seconds, its pitch gliding from f0 to f1 (geometrically),
// a linear attack, an exponential decay with time constant `decay` (0: held) and a 4 ms release
// so it never ends on a click.
void tone(Buffer& b, double start, double duration, double f0, double f1, Wave w, double amp,
          double decay = 0, double attack = 0.004) {
    const size_t first = static_cast<size_t>(start * kSampleRate);
    const size_t count = static_cast<size_t>(duration * kSampleRate);
    const double release = 0.004;
    // Glide and decay by a constant factor per sample: the same curves as pow / exp, far cheaper.
    const double glide = f0 == f1 || count == 0 ? 1.0 : std::pow(f1 / f0, 1.0 / static_cast<double>(count));
    const double fade = decay > 0 ? std::exp(-1.0 / (decay * kSampleRate)) : 1.0;
    double phase = 0, f = f0, level = 1;
    for (size_t k = 0; k < count && first + k < b.s.size(); ++k) {
        double t = static_cast<double>(k) / kSampleRate;
        phase += f / kSampleRate;
        f *= glide;
        double env = std::min(1.0, t / attack) * std::min(1.0, (duration - t) / release) * level;
        level *= fade;
        b.s[first + k] += static_cast<float>(amp * env * oscillator(w, phase));
    }
}

// Noise from a fixed generator (the same every run), smoothed by a one-pole low-pass whose
// coefficient goes from `smooth0` to `smooth1` (0: raw, near 1: dull).
void noise(Buffer& b, double start, double duration, double amp, double decay, double smooth0 = 0,
           double smooth1 = 0, uint32_t seed = 12345) {
    const size_t first = static_cast<size_t>(start * kSampleRate);
    const size_t count = static_cast<size_t>(duration * kSampleRate);
    const double fade = decay > 0 ? std::exp(-1.0 / (decay * kSampleRate)) : 1.0;
    uint32_t state = seed;
    double low = 0, level = 1;
    for (size_t k = 0; k < count && first + k < b.s.size(); ++k) {
        state = state * 1664525u + 1013904223u;
        double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        double t = static_cast<double>(k) / kSampleRate;
        double smooth = smooth0 + (smooth1 - smooth0) * (t / duration);
        low = smooth * low + (1 - smooth) * white;
        double env = std::min(1.0, t / 0.002) * std::min(1.0, (duration - t) / 0.004) * level;
        level *= fade;
        b.s[first + k] += static_cast<float>(amp * env * low);
    }
}

void kick(Buffer& b, double at, double amp) { tone(b, at, 0.18, 130, 42, Wave::Sine, amp, 0.07, 0.001); }
void snare(Buffer& b, double at, double amp) {
    noise(b, at, 0.14, amp, 0.045, 0.2, 0.4, 777);
    tone(b, at, 0.06, 220, 180, Wave::Triangle, amp * 0.5, 0.03);
}
void hat(Buffer& b, double at, double amp) { noise(b, at, 0.035, amp, 0.012, 0, 0, 4242); }

// --- The sounds ---

void click(Buffer& b) {
    tone(b, 0, 0.04, 2400, 1800, Wave::Sine, 0.6, 0.008, 0.0005);
}
void tick(Buffer& b) {
    tone(b, 0, 0.02, 3200, 3200, Wave::Square, 0.3, 0.004, 0.0005);
}
void beep(Buffer& b) {
    tone(b, 0, 0.12, 1000, 1000, Wave::Square, 0.4, 0);
}
void thump(Buffer& b) {
    tone(b, 0, 0.22, 160, 45, Wave::Sine, 0.9, 0.08, 0.001);
    noise(b, 0, 0.05, 0.5, 0.015, 0.3, 0.7, 99);
}
void alarm(Buffer& b) {
    // Two tones taking turns every 0.3 s, twice round.
    for (int i = 0; i < 4; ++i) tone(b, i * 0.3, 0.3, i % 2 ? 660 : 880, i % 2 ? 660 : 880, Wave::Square, 0.45, 0, 0.01);
}
void unlock(Buffer& b) {
    // A rising chime: C6 E6 G6 C7, each ringing on.
    const int notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        tone(b, i * 0.1, 0.75 - i * 0.1, midi(notes[i]), midi(notes[i]), Wave::Sine, 0.35, 0.18);
        tone(b, i * 0.1, 0.75 - i * 0.1, 2 * midi(notes[i]), 2 * midi(notes[i]), Wave::Sine, 0.1, 0.08);
    }
}
void lock(Buffer& b) {
    noise(b, 0, 0.05, 0.5, 0.012, 0, 0.2, 31);
    tone(b, 0.02, 0.13, 900, 700, Wave::Square, 0.3, 0.03);
}
void coin(Buffer& b) {
    tone(b, 0, 0.08, midi(83), midi(83), Wave::Square, 0.3, 0);
    tone(b, 0.08, 0.27, midi(88), midi(88), Wave::Square, 0.3, 0.1);
}
void buzz(Buffer& b) {
    tone(b, 0, 0.35, 110, 104, Wave::Saw, 0.5, 0, 0.005);
    tone(b, 0, 0.35, 116, 110, Wave::Saw, 0.3, 0, 0.005);
}
void success(Buffer& b) {
    // A short major fanfare: C5 E5 G5, then C6 held.
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) tone(b, i * 0.15, 0.15, midi(notes[i]), midi(notes[i]), Wave::Square, 0.3, 0.1);
    tone(b, 0.45, 0.75, midi(84), midi(84), Wave::Square, 0.3, 0.35);
    tone(b, 0.45, 0.75, midi(72), midi(72), Wave::Triangle, 0.3, 0.4);
}
void fail(Buffer& b) {
    // Falling: G4 F#4 F4, the last one long and sagging.
    tone(b, 0, 0.25, midi(67), midi(67), Wave::Saw, 0.35, 0.2);
    tone(b, 0.25, 0.25, midi(66), midi(66), Wave::Saw, 0.35, 0.2);
    tone(b, 0.5, 0.6, midi(65), midi(63), Wave::Saw, 0.35, 0.3);
}
void whoosh(Buffer& b) {
    noise(b, 0, 0.3, 0.6, 0, 0.95, 0.6, 555);
}
void typing(Buffer& b) {
    // Four key taps.
    for (int i = 0; i < 4; ++i) {
        noise(b, i * 0.1, 0.03, 0.4, 0.008, 0.1, 0.1, 900 + i);
        tone(b, i * 0.1, 0.03, 1800 - i * 90, 1500 - i * 90, Wave::Sine, 0.2, 0.01);
    }
}
void blast(Buffer& b) {
    noise(b, 0, 1.0, 0.9, 0.25, 0.6, 0.97, 2024);
    tone(b, 0, 0.5, 90, 30, Wave::Sine, 0.7, 0.15, 0.001);
}

void wireCut(Buffer& b) {
    // Snips of a cutter: a sharp metallic click, a short bright noise and a falling ping.
    noise(b, 0, 0.03, 0.7, 0.006, 0, 0.1, 4711);
    tone(b, 0, 0.05, 5200, 3000, Wave::Square, 0.25, 0.01, 0.0005);
    tone(b, 0.01, 0.17, 1900, 1500, Wave::Sine, 0.3, 0.05);
}
void wireWrong(Buffer& b) {
    // A spark: crackling noise over a low, rough hum.
    for (int i = 0; i < 5; ++i) noise(b, i * 0.06, 0.04, 0.55, 0.012, 0, 0.2, 2300 + i);
    tone(b, 0, 0.4, 95, 80, Wave::Saw, 0.45, 0.25, 0.005);
}
void pinSet(Buffer& b) {
    // A pin clicking home: a small knock, then a short high tick.
    tone(b, 0, 0.08, 420, 260, Wave::Sine, 0.6, 0.03, 0.001);
    tone(b, 0.05, 0.06, 2600, 2600, Wave::Triangle, 0.3, 0.015, 0.0005);
    noise(b, 0, 0.02, 0.3, 0.005, 0.2, 0.4, 81);
}
void accessGranted(Buffer& b) {
    // Two bright rising beeps.
    tone(b, 0, 0.14, midi(84), midi(84), Wave::Square, 0.3, 0);
    tone(b, 0.18, 0.27, midi(91), midi(91), Wave::Square, 0.3, 0.15);
}
void accessDenied(Buffer& b) {
    // Two low buzzes.
    for (int i = 0; i < 2; ++i) {
        tone(b, i * 0.28, 0.22, 150, 140, Wave::Saw, 0.45, 0, 0.005);
        tone(b, i * 0.28, 0.22, 157, 147, Wave::Square, 0.2, 0, 0.005);
    }
}

// Loops: 8 beats at 120 beats a minute (4 s), so they repeat without a seam in tempo.
constexpr double kBeat = 0.5;

void menuLoop(Buffer& b) {
    // A minor, F, C, G: a soft pad, a bass note per beat and a slow arpeggio.
    const int roots[] = {57, 53, 48, 55};
    const bool minor[] = {true, false, false, false};
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * 2 * kBeat;
        int r = roots[bar];
        int chord[] = {r, r + (minor[bar] ? 3 : 4), r + 7};
        for (int n : chord) tone(b, at, 2 * kBeat, midi(n), midi(n), Wave::Triangle, 0.09, 1.5, 0.08);
        for (int beat = 0; beat < 2; ++beat) tone(b, at + beat * kBeat, kBeat, midi(r - 12), midi(r - 12), Wave::Sine, 0.28, 0.25);
        for (int e = 0; e < 4; ++e) {
            int n = chord[e % 3] + 12;
            tone(b, at + e * kBeat / 2, kBeat / 2, midi(n), midi(n), Wave::Sine, 0.09, 0.12);
        }
    }
}

void gameplayLoop(Buffer& b) {
    // E minor drive: kick on the beat, snare on two and four, hats on the eighths, a pumping bass.
    const int bass[] = {40, 40, 52, 40, 43, 43, 55, 45};
    for (int beat = 0; beat < 8; ++beat) {
        double at = beat * kBeat;
        kick(b, at, 0.7);
        if (beat % 2 == 1) snare(b, at, 0.3);
        for (int e = 0; e < 2; ++e) {
            hat(b, at + e * kBeat / 2, 0.08);
            int n = bass[beat] + (e ? 12 : 0);
            tone(b, at + e * kBeat / 2, kBeat / 2, midi(n), midi(n), Wave::Saw, 0.16, 0.12);
        }
    }
    // A short lead stab at the start of each half.
    for (int half = 0; half < 2; ++half)
        for (int n : {64, 67, 71}) tone(b, half * 4 * kBeat, kBeat, midi(n), midi(n), Wave::Square, 0.07, 0.2);
}

void bossLoop(Buffer& b) {
    // D minor, heavier: kick on every eighth of beats one and three, a chromatic bass crawl.
    const int bass[] = {38, 38, 39, 38, 41, 39, 38, 37};
    for (int beat = 0; beat < 8; ++beat) {
        double at = beat * kBeat;
        kick(b, at, 0.8);
        if (beat % 4 == 0) kick(b, at + kBeat / 2, 0.6);
        if (beat % 2 == 1) snare(b, at, 0.35);
        tone(b, at, kBeat, midi(bass[beat]), midi(bass[beat]), Wave::Saw, 0.22, 0.3);
        tone(b, at, kBeat, midi(bass[beat] + 12), midi(bass[beat] + 12), Wave::Square, 0.06, 0.2);
    }
}

struct Recipe {
    const char* name;
    double seconds;              // the clip's length
    void (*make)(Buffer& b);     // mixes the sound into a silent buffer of that length
};

constexpr Recipe kRecipes[] = {
    {"click", 0.04, click}, {"tick", 0.02, tick}, {"beep", 0.12, beep},
    {"thump", 0.22, thump}, {"alarm_", 1.2, alarm}, {"unlock", 0.75, unlock},
    {"lock", 0.15, lock}, {"coin", 0.35, coin}, {"buzz", 0.35, buzz},
    {"success", 1.2, success}, {"fail", 1.1, fail}, {"whoosh", 0.3, whoosh},
    {"typing", 0.4, typing}, {"blast", 1.0, blast}, {"menu_loop", 8 * kBeat, menuLoop},
    {"gameplay_loop", 8 * kBeat, gameplayLoop}, {"boss_loop", 8 * kBeat, bossLoop}, {"wire_cut", 0.18, wireCut},
    {"wire_wrong", 0.4, wireWrong}, {"pin_set", 0.16, pinSet}, {"access_granted", 0.45, accessGranted},
    {"access_denied", 0.55, accessDenied},
};

const Recipe* find(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

namespace {

// The samples of the clip `recipe` makes.
std::vector<int16_t> synthesise(const Recipe& recipe) {
    Buffer b(recipe.seconds);
    recipe.make(b);
    // Scaled down only where the layers add up past full scale.
    float peak = 0;
    for (float x : b.s) peak = std::max(peak, std::abs(x));
    const float gain = peak > 0.95f ? 0.95f / peak : 1.0f;
    std::vector<int16_t> pcm(b.s.size());
    for (size_t i = 0; i < b.s.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b.s[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

}  // namespace

std::unique_ptr<AudioClip> make(std::string_view name) {
    const Recipe* r = find(name);
    if (!r) return nullptr;
    // A name always gives the same samples: each clip is synthesised once a run, when it is first
    // heard, and every later load (each scene load makes its clips again) copies them.
    auto clip = std::make_unique<AudioClip>(kSampleRate, 1, static_cast<int64_t>(framesFor(r->seconds)), [r] {
        static std::mutex mutex;
        static std::map<const Recipe*, std::vector<int16_t>> made;
        std::lock_guard lock(mutex);
        auto it = made.find(r);
        if (it == made.end()) it = made.emplace(r, synthesise(*r)).first;
        return it->second;
    });
    clip->name = std::string(name);
    return clip;
}

bool has(std::string_view name) { return find(name) != nullptr; }

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Recipe& r : kRecipes) out.emplace_back(r.name);
    return out;
}

}  // namespace vp::synth
