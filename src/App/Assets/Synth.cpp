/*
 * Turns a list of notes into mono samples for an audio clip. The public Tone, Bell, Noise and
 * Vowel calls only append a closure to the score; nothing is computed until Render, or the clip
 * made by Build, runs Play. Play gives a zeroed Mix to the closures in the order they were
 * written, each adds its note through Mix::Add, and Master then scales the sum to the wanted peak.
 * That order matters because the noise generator's state carries over from one noise part to the
 * next.
 */
#include "App/Assets/Synth.h"

#include "Engine/Audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelto {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Band-limited shapes from a few harmonics: warm, and free of aliasing at the pitches used here.
// The harmonics come from the recurrence sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x).
float Shape(Synth::Wave wave, float phase) {
    const float s1 = std::sin(phase);
    if (wave == Synth::Wave::Sine) {
        return s1;
    }
    // At a phase of a quarter turn twoCos is 0 and h becomes 0, 1, 0, -1, 0, 1, 0, -1, so the
    // triangle gives 0.8106 * (1 + 1/9 + 1/25), about 0.933. Sine returns earlier because it needs
    // none of this.
    const float twoCos = 2.0f * std::cos(phase);
    float h[8] = {0, s1};
    for (int k = 2; k < 8; ++k) {
        h[k] = twoCos * h[k - 1] - h[k - 2];
    }
    switch (wave) {
    case Synth::Wave::Triangle:
        return 0.8106f * (h[1] - h[3] / 9 + h[5] / 25);
    case Synth::Wave::Square:
        return 0.9f * (h[1] + h[3] / 3 + h[5] / 5 + h[7] / 7);
    case Synth::Wave::Saw:
        return 0.6f * (h[1] + h[2] / 2 + h[3] / 3 + h[4] / 4 + h[5] / 5 + h[6] / 6);
    default:
        return s1;
    }
}

// Rounds to the nearest sample. A negative time gives a negative index, which Mix::Add wraps or
// drops.
long ToIndex(float seconds) {
    return std::lround(seconds * Synth::kFrequency);
}

// exp(-x / tau) at x = x0, x0 + 1 / kFrequency, ... by a running product in double precision: the
// same curve as an exp per sample, to well within a float's rounding, at a multiply each.
class Fall {
public:
    // tau must be above zero, since it divides here and in Next. After tau seconds of steps the
    // value has fallen to 1/e of where it started.
    explicit Fall(float tau)
        : tau_(tau), step_(std::exp(-1.0 / (Synth::kFrequency * static_cast<double>(tau)))) {}

    // The next sample's value; x is the first sample's offset, read only on the first call.
    float Next(float x) {
        // Later calls ignore x and move on by exactly one sample, so Next has to be called once
        // per consecutive sample; a skipped call would leave the curve behind.
        value_ = started_ ? value_ * step_ : std::exp(-static_cast<double>(x) / tau_);
        started_ = true;
        return static_cast<float>(value_);
    }

private:
    double tau_;
    double step_;
    double value_ = 1;
    bool started_ = false;
};

// Synth::EnvelopeAt for one sample after another of a note, with the decay's exp as a running product.
class EnvelopeRun {
public:
    // The floor on the decay is the same one EnvelopeAt uses; it avoids a division by zero for a
    // decay of 0.
    EnvelopeRun(const Synth::Envelope& env, float duration)
        : env_(env), duration_(duration), fall_(std::max(env.decay, 1e-4f)) {}

    // Needs t to rise one sample at a time, because the decay branch advances fall_. For attack
    // 0.02, decay 0.4, sustain 0.3, release 0.3 and a duration of 0.85, the level climbs to 1 at
    // 0.02 s, sinks towards 0.3, and from 0.55 s is also scaled down to zero, by half at 0.7 s.
    float At(float t) {
        if (t < 0 || t >= duration_) {
            return 0;
        }
        float level = 1;
        if (t < env_.attack) {
            level = t / env_.attack;
        } else {
            level = env_.sustain + (1 - env_.sustain) * fall_.Next(t - env_.attack);
        }
        const float untilEnd = duration_ - t;
        if (env_.release > 0 && untilEnd < env_.release) {
            level *= untilEnd / env_.release;
        }
        return level;
    }

private:
    Synth::Envelope env_;
    float duration_;
    Fall fall_;
};

} // namespace

// The working state of one Play: the sum so far and the noise state. The fixed seed makes the same
// score give the same samples each time it is played.
struct Synth::Mix {
    std::vector<float> samples;
    bool loop;
    uint32_t noise = 0x9e3779b9u;

    void Add(long index, float value);
    void Tone(float start, float duration, float hz, float endHz, Wave wave, float amp, Envelope env,
              float vibratoHz, float vibratoCents);
    void Bell(float start, float duration, float hz, float amp, float ratio, float index, float decay);
    void Noise(float start, float duration, float amp, float fromHz, float toHz, Envelope env,
               float highpassHz);
    void Vowel(float start, float duration, float hz, float endHz, std::array<float, 3> from,
               std::array<float, 3> to, float amp, Envelope env);
    std::vector<float> Master(float peak) const;
};

// A negative length becomes 0, as Play casts it to an unsigned size.
Synth::Synth(float seconds, bool loop) : length_(std::max(ToIndex(seconds), 0L)), loop_(loop) {}

void Synth::Tone(float start, float duration, float hz, float endHz, Wave wave, float amp, Envelope env,
                 float vibratoHz, float vibratoCents) {
    // Captures the arguments by value, so the closure holds no reference to this Synth or to the
    // caller's variables.
    score_.push_back(
        [=](Mix& m) { m.Tone(start, duration, hz, endHz, wave, amp, env, vibratoHz, vibratoCents); });
}

void Synth::Bell(float start, float duration, float hz, float amp, float ratio, float index, float decay) {
    score_.push_back([=](Mix& m) { m.Bell(start, duration, hz, amp, ratio, index, decay); });
}

void Synth::Noise(float start, float duration, float amp, float fromHz, float toHz, Envelope env,
                  float highpassHz) {
    score_.push_back([=](Mix& m) { m.Noise(start, duration, amp, fromHz, toHz, env, highpassHz); });
}

void Synth::Vowel(float start, float duration, float hz, float endHz, std::array<float, 3> from,
                  std::array<float, 3> to, float amp, Envelope env) {
    score_.push_back([=](Mix& m) { m.Vowel(start, duration, hz, endHz, from, to, amp, env); });
}

// Returns exactly `length` samples, the same count Build announces to the clip before mixing.
std::vector<float> Synth::Play(const std::vector<Part>& score, long length, bool loop, float peak) {
    Mix mix{std::vector<float>(static_cast<size_t>(length)), loop};
    for (const Part& part : score) {
        part(mix);
    }
    return mix.Master(peak);
}

std::vector<float> Synth::Render(float peak) const {
    return Play(score_, length_, loop_, peak);
}

// Copies the score, so the clip can be mixed after this Synth is gone and notes added later don't
// reach it. The closure holds it through a shared pointer, so copying the closure doesn't copy the
// notes.
std::shared_ptr<AudioClip> Synth::Build(std::string name, float peak) const {
    auto score = std::make_shared<const std::vector<Part>>(score_);
    const long length = length_;
    const bool loop = loop_;
    return AudioClip::CreateDeferred(
        std::move(name), static_cast<int>(length), 1, kFrequency,
        [score, length, loop, peak] { return Play(*score, length, loop, peak); });
}

// Equal temperament with note 69 at 440 Hz; twelve notes up doubles it, so 81 gives 880 Hz.
float Synth::MidiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// The same curve as EnvelopeRun::At, but for any t in any order. A change to one has to be made in
// the other.
float Synth::EnvelopeAt(const Envelope& env, float t, float duration) {
    if (t < 0 || t >= duration) {
        return 0;
    }
    float level = 1;
    if (t < env.attack) {
        level = t / env.attack;
    } else {
        level = env.sustain + (1 - env.sustain) * std::exp(-(t - env.attack) / std::max(env.decay, 1e-4f));
    }
    const float untilEnd = duration - t;
    if (env.release > 0 && untilEnd < env.release) {
        level *= untilEnd / env.release;
    }
    return level;
}

void Synth::Mix::Add(long index, float value) {
    const long n = static_cast<long>(samples.size());
    // An empty buffer would make the modulo below divide by zero.
    if (n == 0) {
        return;
    }
    if (index < 0 || index >= n) {
        if (!loop) {
            return;
        }
        // C++ keeps the sign in %, hence the added n: with n = 100, index -1 lands on 99 and 105
        // on 5. This carries a loop's tail over its seam: a bell starting at 7.5 s of an 8 s loop
        // and lasting 0.75 s rings on through the first 0.25 s.
        index = ((index % n) + n) % n;
    }
    samples[static_cast<size_t>(index)] += value;
}

void Synth::Mix::Tone(float start, float duration, float hz, float endHz, Wave wave, float amp, Envelope env,
                      float vibratoHz, float vibratoCents) {
    const long first = ToIndex(start);
    const long count = ToIndex(duration);
    float phase = 0;
    // The glide as a fixed ratio per sample.
    const double glide =
        count > 0 ? std::pow(static_cast<double>(endHz) / hz, 1.0 / static_cast<double>(count)) : 1.0;
    double base = hz;
    float vibrato = 1;
    EnvelopeRun envelope(env, duration);
    for (long i = 0; i < count; ++i, base *= glide) {
        const float t = static_cast<float>(i) / kFrequency;
        if (vibratoHz > 0 && i % 32 == 0) { // a few hertz of wobble needs no per-sample update
            // 1200 cents are one octave, so a depth of 15 cents swings the pitch by about 0.9
            // percent either way.
            vibrato = std::exp2(vibratoCents / 1200.0f * std::sin(kTwoPi * vibratoHz * t));
        }
        const float f = static_cast<float>(base) * vibrato;
        Add(first + i, amp * envelope.At(t) * Shape(wave, phase));
        // Accumulating the phase, rather than computing it from t, keeps the wave continuous while
        // the frequency changes. Wrapping it keeps the float small and so precise.
        phase += kTwoPi * f / kFrequency;
        if (phase >= kTwoPi) {
            phase -= kTwoPi;
        }
    }
}

void Synth::Mix::Bell(float start, float duration, float hz, float amp, float ratio, float index,
                      float decay) {
    const long first = ToIndex(start);
    const long count = ToIndex(duration);
    // The sustain of 0 lets the ring die away, and the 30 ms release brings it to silence if the
    // note ends sooner.
    EnvelopeRun envelope(Envelope{0.002f, decay, 0.0f, 0.03f}, duration);
    Fall modFall(decay * 0.4f);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kFrequency;
        const float level = envelope.At(t);
        // The modulation fades faster than the tone: a bright strike that settles into a pure ring.
        const float mod = index * modFall.Next(t) * std::sin(kTwoPi * hz * ratio * t);
        // The modulation bends only the fundamental; the quiet octave above it stays a plain sine.
        const float body = std::sin(kTwoPi * hz * t + mod) + 0.25f * std::sin(kTwoPi * hz * 2.0f * t);
        Add(first + i, amp * level * body);
    }
}

void Synth::Mix::Noise(float start, float duration, float amp, float fromHz, float toHz, Envelope env,
                       float highpassHz) {
    const long first = ToIndex(start);
    const long count = ToIndex(duration);
    float low = 0, low2 = 0, high = 0;
    const float hpCoef = highpassHz > 0 ? std::exp(-kTwoPi * highpassHz / kFrequency) : 0.0f;
    float a = 0;
    EnvelopeRun envelope(env, duration);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kFrequency;
        // A linear congruential step that relies on unsigned wrap-around. The top 24 bits fit a
        // float exactly, and dividing by 2^23 and subtracting 1 maps them to -1 up to just under
        // 1.
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 8) / static_cast<float>(1 << 23) - 1.0f;
        if (i % 16 == 0) { // the sweep is slow next to the sample rate
            // A geometric sweep, so 9000 to 4000 Hz passes 6000 Hz halfway. The first sample sets
            // the coefficient, since 0 is a multiple of 16.
            const float cutoff = fromHz * std::pow(toHz / fromHz, t / duration);
            a = 1.0f - std::exp(-kTwoPi * cutoff / kFrequency);
        }
        low += a * (white - low);
        low2 += a * (low - low2); // two poles: a softer hiss
        float v = low2;
        if (highpassHz > 0) {
            // `high` follows the part below highpassHz, and subtracting it leaves what lies above.
            high = hpCoef * high + (1 - hpCoef) * v;
            v -= high;
        }
        Add(first + i, amp * envelope.At(t) * v);
    }
}

// Sums harmonics of a gliding pitch, each weighted by its distance from three formants that move
// in a straight line from `from` to `to`.
void Synth::Mix::Vowel(float start, float duration, float hz, float endHz, std::array<float, 3> from,
                       std::array<float, 3> to, float amp, Envelope env) {
    const long first = ToIndex(start);
    const long count = ToIndex(duration);
    constexpr int kHarmonics = 24;
    constexpr float kFormantGain[3] = {1.0f, 0.6f, 0.3f};
    constexpr float kBandwidth[3] = {90.0f, 120.0f, 160.0f};
    std::array<float, kHarmonics> phases{};
    EnvelopeRun envelope(env, duration);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kFrequency;
        const float u = t / duration;
        // A slight natural wobble keeps it from sounding like an organ.
        const float f0 = hz * std::pow(endHz / hz, u) * (1.0f + 0.012f * std::sin(kTwoPi * 5.5f * t));
        float v = 0;
        for (int k = 1; k <= kHarmonics; ++k) {
            const float fk = f0 * static_cast<float>(k);
            // At 300 Hz the sum stops after harmonic 16 (4800 Hz). As the pitch falls, higher ones
            // come in, starting from phase 0 and therefore without a jump.
            if (fk > 5000) {
                break;
            }
            float weight = 0;
            for (int m = 0; m < 3; ++m) {
                const float formant = from[static_cast<size_t>(m)] +
                                      (to[static_cast<size_t>(m)] - from[static_cast<size_t>(m)]) * u;
                const float x = (fk - formant) / kBandwidth[m];
                // A resonance with full gain at the formant and half of it one bandwidth away.
                weight += kFormantGain[m] / (1.0f + x * x);
            }
            float& phase = phases[static_cast<size_t>(k - 1)];
            v += weight / std::sqrt(static_cast<float>(k)) * std::sin(phase);
            phase += kTwoPi * fk / kFrequency;
            if (phase >= kTwoPi) {
                phase -= kTwoPi;
            }
        }
        Add(first + i, amp * envelope.At(t) * v);
    }
}

std::vector<float> Synth::Mix::Master(float peak) const {
    std::vector<float> out = samples;
    float max = 0;
    for (float v : out) {
        max = std::max(max, std::fabs(v));
    }
    // A silent mix keeps a scale of 0 and stays silent instead of dividing by zero.
    const float scale = max > 0 ? 1.0f / max : 0.0f;
    for (float& v : out) {
        // Normalised first, so the limiter only rounds the very top, which lands exactly on `peak`.
        v = peak * std::tanh(v * scale * 1.1f) / std::tanh(1.1f);
    }
    // Fades both ends from exactly zero so a one-shot doesn't click. A loop is left alone, as a
    // fade would be heard as a dip at the seam. Limiting the edge to half the length keeps the two
    // fades from overlapping in a very short clip.
    if (!loop) {
        const size_t edge = std::min(out.size() / 2, static_cast<size_t>(kFrequency / 500)); // 2 ms
        for (size_t i = 0; i < edge; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(edge);
            out[i] *= g;
            out[out.size() - 1 - i] *= g;
        }
    }
    return out;
}

} // namespace pelto
