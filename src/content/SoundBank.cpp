/*
 * Synthesises the game's sounds in code as mono float samples, with no audio files. Get looks a
 * name up in its cache and on a miss has Make pick the generator, then wraps the samples in a clip
 * that all later callers share. Most generators describe one moment of sound as a function of
 * time, which Render samples in order and fades at both ends; MatchMusic mixes its notes into a
 * circular buffer instead. Noise starts from a fixed seed, so the output does not vary between
 * runs.
 */
#include "content/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace korvex::SoundBank {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Square, Triangle, Saw, Sine };

// Phase counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at 0
// to 1 at 0.5 and back; duty is the share of the cycle the square spends high and does nothing for
// the other waves.
double Oscillate(Wave w, double phase, double duty = 0.5) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Square:
            return p < duty ? 1.0 : -1.0;
        case Wave::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Sine:
            return std::sin(kTwoPi * p);
    }
    return 0;
}

// Reproducible noise: the same clip every run.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    double Next() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits, the least random ones in this kind of generator, leaves 24
        // bits. Dividing by 2^23 and subtracting 1 maps them to -1 up to just below 1.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// Note 69 is 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz.
double MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A short fade at both ends so no sound starts or stops with a click.
double Edges(double t, double length, double fadeIn = 0.002, double fadeOut = 0.01) {
    // With the default fade-in, t = 0.001 gives half volume. Callers that want no fade-out pass a
    // huge length such as 1e9.
    double a = std::clamp(t / fadeIn, 0.0, 1.0);
    double b = std::clamp((length - t) / fadeOut, 0.0, 1.0);
    return a * b;
}

// Calls sample exactly once per output sample, in rising time. The generators rely on this,
// because their sweeps, noise and filters carry state from one call to the next.
std::vector<float> Render(double seconds, const std::function<double(double t)>& sample) {
    auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(sample(t) * Edges(t, seconds));
    }
    return out;
}

void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // A silent or empty buffer has no peak to scale by, so this avoids dividing by zero.
    if (m <= 0) return;
    for (float& v : s)
        v *= peak / m;
}

// A pitch sweep whose phase follows the changing frequency (no jumps in the waveform).
struct Sweep {
    double phase = 0;
    double Step(double hz) {
        // Adds the share of a cycle covered by one sample, 0.01 at 441 Hz, so Step must run once
        // per sample.
        phase += hz / kRate;
        return phase;
    }
};

std::vector<float> ButtonClick() {
    Sweep s;
    Noise n;
    return Render(0.08, [&](double t) {
        double hz = 1400 - 6000 * t;
        double tone = Oscillate(Wave::Square, s.Step(hz), 0.5) * std::exp(-t * 55);
        double tick = n.Next() * std::exp(-t * 400) * 0.5;
        // Tone and tick each stay within 0.5, so the sum cannot exceed 1 and needs no normalising.
        return 0.5 * tone + tick;
    });
}

std::vector<float> Explosion() {
    Noise n;
    double low = 0, lower = 0;
    Sweep thump;
    auto s = Render(1.2, [&](double t) {
        // Noise through a low-pass that closes as the blast dies away.
        double cutoff = 3200 * std::exp(-t * 3.2) + 120;
        // Turns the cutoff into the share of the gap to the input closed per sample: about 0.38 at
        // the opening 3320 Hz, and less as the cutoff falls. The second stage repeats the step for
        // a steeper cut.
        double k = 1 - std::exp(-kTwoPi * cutoff / kRate);
        low += (n.Next() - low) * k;
        lower += (low - lower) * k;
        double rumble = lower * 2.2 * std::exp(-t * 2.6);
        double boom =
            Oscillate(Wave::Sine, thump.Step(70 * std::exp(-t * 3) + 28)) * std::exp(-t * 5.5);
        double crackle = n.Next() * std::exp(-t * 22) * 0.35;
        return rumble + 0.9 * boom + crackle;
    });
    Normalise(s, 0.95f);
    return s;
}

// Notes one after another: (midi note, seconds); each decays like a plucked chip voice.
std::vector<float> Arpeggio(const std::vector<std::pair<int, double>>& notes, double tail,
                            Wave wave, double duty, double decay) {
    // A note's seconds only set when the next one starts; the note itself rings until the clip
    // ends. The coin sound's last note can therefore last 0.0, with the tail giving it time to
    // sound: 0.07 + 0 + 0.23 = 0.3 s.
    double total = tail;
    for (const auto& n : notes)
        total += n.second;
    std::vector<double> starts;
    double at = 0;
    for (const auto& n : notes) {
        starts.push_back(at);
        at += n.second;
    }
    auto s = Render(total, [&](double t) {
        double v = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            double local = t - starts[i];
            if (local < 0) continue;
            double hz = MidiToHz(notes[i].first);
            // Each note rings on under the next one, quieter.
            v += Oscillate(wave, hz * local, duty) * std::exp(-local * decay) *
                 Edges(local, 1e9, 0.003);
        }
        return v;
    });
    Normalise(s, 0.8f);
    return s;
}

std::vector<float> SpeedSweep(bool up) {
    Sweep s;
    auto out = Render(0.3, [&](double t) {
        double f = t / 0.3;
        // Upward the pitch runs from 260 to 1300 Hz, downward from 1100 to 220. The powers make it
        // cover equal musical intervals in equal times.
        double hz = up ? 260 * std::pow(5.0, f) : 1100 * std::pow(0.2, f);
        hz *= 1 + 0.04 * std::sin(kTwoPi * 28 * t);  // a little warble
        double body =
            0.6 * Oscillate(Wave::Square, s.phase, 0.25) + 0.4 * Oscillate(Wave::Saw, s.phase);
        // Stepping after both waves have read the phase keeps them locked together and advances it
        // once per sample.
        s.Step(hz);
        return body * (up ? 0.6 + 0.4 * f : 1.0 - 0.5 * f);
    });
    Normalise(out, 0.75f);
    return out;
}

// The reward collection: one bright two-tone ping per flying coin, 0.1 s apart, climbing a
// semitone every third coin as they land.
std::vector<float> CoinShower() {
    constexpr int kCoins = 15;
    constexpr double kGap = 0.1, kFirstTone = 0.05;
    // The last coin starts at 1.4 s and has 0.35 s to ring, 1.75 s in all.
    auto out = Render(kGap * (kCoins - 1) + 0.35, [](double t) {
        double v = 0;
        for (int k = 0; k < kCoins; ++k) {
            double local = t - kGap * k;
            // Coins start in order, so once one has not started, none after it has.
            if (local < 0) break;
            // Integer division gives coins 0 to 2 note 83 and coins 12 to 14 note 87.
            int note = 83 + k / 3;
            double level = 0.6 + 0.4 * k / (kCoins - 1);
            if (local < kFirstTone) {
                v += level * Oscillate(Wave::Square, MidiToHz(note) * local) *
                     Edges(local, kFirstTone, 0.002, 0.004);
            } else {
                double after = local - kFirstTone;
                v += level * Oscillate(Wave::Square, MidiToHz(note + 5) * after) *
                     std::exp(-after * 14) * Edges(after, 1e9, 0.002);
            }
        }
        return v;
    });
    Normalise(out, 0.7f);
    return out;
}

// The match music: a chip-style loop in A minor, Am F C G twice, 140 beats a minute. Every
// note's tail that runs past the end is added at the start, so the loop has no seam.
std::vector<float> MatchMusic() {
    // This comes to exactly 4725 samples, so no rounding drift builds up; eight bars make 604800
    // samples, about 13.7 s.
    constexpr int kStep = kRate * 60 / 140 / 4;  // one sixteenth
    constexpr int kBars = 8;
    const std::size_t length = static_cast<std::size_t>(kStep) * 16 * kBars;
    std::vector<float> out(length, 0.0f);
    auto add = [&](std::size_t start, double seconds, const std::function<double(double)>& voice) {
        auto n = static_cast<std::size_t>(seconds * kRate);
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate;
            // The modulo carries a tail past the end back to the start, and adding lets
            // overlapping voices mix.
            out[(start + i) % length] +=
                static_cast<float>(voice(t) * Edges(t, seconds, 0.002, 0.02));
        }
    };
    const int roots[4] = {57, 53, 48, 55};  // A, F, C, G
    const int chords[4][3] = {{69, 72, 76}, {65, 69, 72}, {67, 72, 76}, {67, 71, 74}};
    // Lead, one entry per sixteenth: a note, -1 rest, -2 hold the previous note.
    const int lead[4][16] = {
        {76, -1, 76, 74, 72, -1, 69, -1, 72, -1, 74, -1, 76, -2, -2, -1},
        {77, -1, 76, 74, 72, -1, 69, -1, 72, -2, 74, -1, 72, -2, -2, -1},
        {79, -1, 79, 77, 76, -1, 72, -1, 76, -1, 77, -1, 79, -2, -2, -1},
        {79, -1, 77, 76, 74, -1, 71, -1, 74, -1, 76, -1, 74, -2, 71, -1},
    };
    const double step = static_cast<double>(kStep) / kRate;
    Noise noise;
    for (int bar = 0; bar < kBars; ++bar) {
        int c = bar % 4;
        // The last four bars repeat the chords with a louder arpeggio, a harmony under the lead
        // and an extra kick.
        bool second = bar >= 4;
        std::size_t barStart = static_cast<std::size_t>(bar) * 16 * kStep;
        for (int s = 0; s < 16; ++s) {
            std::size_t at = barStart + static_cast<std::size_t>(s) * kStep;
            // Bass: octave-bouncing eighths on a triangle.
            if (s % 2 == 0) {
                double hz = MidiToHz(roots[c] - 12 + (s % 4 == 2 ? 12 : 0));
                add(at, step * 1.8,
                    [=](double t) { return 0.34 * Oscillate(Wave::Triangle, hz * t); });
            }
            // Arpeggio of the chord, quiet and thin.
            {
                // Three chord notes over sixteen steps shift against the beat; each bar starts
                // again at the first note.
                double hz = MidiToHz(chords[c][s % 3] + 12);
                double level = second ? 0.07 : 0.05;
                add(at, step * 0.9, [=](double t) {
                    return level * Oscillate(Wave::Square, hz * t, 0.125) * std::exp(-t * 18);
                });
            }
            // Lead on a 25% pulse, with a third below it the second time round.
            int note = lead[c][s];
            if (note >= 0) {
                int hold = 1;
                // Counts the steps to sustain: 76, -2, -2, -1 gives a hold of 3. The search stops
                // at the bar's end, so a note cannot be held into the next bar.
                while (s + hold < 16 && lead[c][s + hold] == -2)
                    ++hold;
                double seconds = step * hold * 0.95;
                double hz = MidiToHz(note);
                add(at, seconds, [=](double t) {
                    // The vibrato grows over the first quarter second, so short notes stay nearly
                    // steady.
                    double vibrato = 1 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(t * 4, 1.0);
                    return 0.16 * Oscillate(Wave::Square, hz * vibrato * t, 0.25) *
                           (0.75 + 0.25 * std::exp(-t * 6));
                });
                if (second) {
                    double harmony = MidiToHz(note - 4);
                    add(at, seconds,
                        [=](double t) { return 0.07 * Oscillate(Wave::Square, harmony * t, 0.5); });
                }
            }
            // Drums: kick on 1 and 3, snare on 2 and 4, hats on the off-beats.
            if (s == 0 || s == 8 || (second && s == 10)) {
                add(at, 0.16, [](double t) {
                    double phase = 50 * t + 4 * (1 - std::exp(-t * 25));  // 150 Hz falling to 50
                    return 0.55 * std::sin(kTwoPi * phase) * std::exp(-t * 18);
                });
            }
            if (s == 4 || s == 12) {
                // The noise is drawn before mixing and looked up by time, so the voice keeps no
                // changing state. All drums share one generator, so adding or moving a hit changes
                // the noise of those after it.
                std::vector<double> burst(static_cast<std::size_t>(0.12 * kRate));
                for (double& v : burst)
                    v = noise.Next();
                add(at, 0.12, [burst = std::move(burst)](double t) {
                    auto i = std::min(burst.size() - 1, static_cast<std::size_t>(t * kRate));
                    return (0.28 * burst[i] + 0.18 * std::sin(kTwoPi * 185 * t)) *
                           std::exp(-t * 26);
                });
            }
            if (s % 4 == 2) {
                std::vector<double> hiss(static_cast<std::size_t>(0.035 * kRate));
                double prev = 0;
                for (double& v : hiss) {
                    double x = noise.Next();
                    v = x - prev;  // a crude high-pass: only the sizzle
                    prev = x;
                }
                add(at, 0.035, [hiss = std::move(hiss)](double t) {
                    auto i = std::min(hiss.size() - 1, static_cast<std::size_t>(t * kRate));
                    return 0.07 * hiss[i] * std::exp(-t * 90);
                });
            }
        }
    }
    Normalise(out, 0.8f);
    return out;
}

std::vector<float> Make(std::string_view name) {
    if (name == "match_music") return MatchMusic();
    if (name == "button_click") return ButtonClick();
    if (name == "explosion") return Explosion();
    if (name == "pickup") return Arpeggio({{88, 0.05}, {95, 0.05}}, 0.15, Wave::Square, 0.5, 16);
    if (name == "speed_up") return SpeedSweep(true);
    if (name == "speed_down") return SpeedSweep(false);
    if (name == "coin") return Arpeggio({{83, 0.07}, {88, 0.0}}, 0.23, Wave::Square, 0.5, 9);
    if (name == "coin_collect") return CoinShower();
    if (name == "unlock") {
        return Arpeggio({{72, 0.09}, {76, 0.09}, {79, 0.09}, {84, 0.09}, {88, 0.09}, {91, 0.09}},
                        0.46, Wave::Square, 0.25, 4.5);
    }
    // An empty result tells Get that the name is unknown.
    return {};
}

}  // namespace

std::shared_ptr<const AudioClip> Get(std::string_view name) {
    // The transparent comparison lets find take a string_view without building a string. The map
    // has no lock, so calls must not overlap across threads.
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::vector<float> samples = Make(name);
    // Unknown names give null and are not cached, so callers must allow for a null clip.
    if (samples.empty()) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->sampleRate = kRate;
    clip->samples = std::move(samples);
    // The cache keeps a share of each clip until the program ends, so a sound is synthesised only
    // on its first request.
    cache.emplace(std::string(name), clip);
    return clip;
}

}  // namespace korvex::SoundBank
