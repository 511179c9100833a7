#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class AudioClip;

// A small additive and noise synthesizer for the game's own sounds. The notes are written down as a
// score and played into one mono buffer only when the built clip's samples are first needed (a
// silent run never needs them); a looping buffer wraps the tails of its last notes around to its
// start, so the loop has no seam.
class Synth {
public:
    static constexpr int kFrequency = 44100;

    enum class Wave { Sine, Triangle, Square, Saw };

    // Attack (linear rise), then an exponential fall with time constant `decay` towards `sustain`,
    // and a linear release over the last `release` seconds of the note.
    struct Envelope {
        float attack = 0.004f;
        float decay = 0.15f;
        float sustain = 0.0f;
        float release = 0.02f;
    };

    explicit Synth(float seconds, bool loop = false);

    // A note whose pitch glides exponentially from hz to endHz; optional vibrato.
    void Tone(float start, float duration, float hz, float endHz, Wave wave, float amp, Envelope env,
              float vibratoHz = 0, float vibratoCents = 0);
    // A frequency-modulated bell: bright at the strike, mellowing as it rings.
    void Bell(float start, float duration, float hz, float amp, float ratio = 3.5f, float index = 2.5f,
              float decay = 0.3f);
    // Noise through a low-pass that sweeps from fromHz to toHz, and a high-pass at highpassHz (0: none).
    void Noise(float start, float duration, float amp, float fromHz, float toHz, Envelope env,
               float highpassHz = 0);
    // A sung vowel: harmonics of a gliding pitch weighted by formant resonances that move from
    // `from` to `to` (three formant frequencies each).
    void Vowel(float start, float duration, float hz, float endHz, std::array<float, 3> from,
               std::array<float, 3> to, float amp, Envelope env);

    // Normalised to `peak`, softly limited, with the edges of a one-shot faded to avoid clicks. The
    // clip is deferred: its samples are mixed from the score when first asked for.
    std::shared_ptr<AudioClip> Build(std::string name, float peak) const;
    // The same samples, mixed now.
    std::vector<float> Render(float peak) const;

    static float MidiHz(float note);
    static float EnvelopeAt(const Envelope& env, float t, float duration);

private:
    struct Mix; // the buffer a score is played into
    using Part = std::function<void(Mix&)>;

    static std::vector<float> Play(const std::vector<Part>& score, long length, bool loop, float peak);

    std::vector<Part> score_;
    long length_;
    bool loop_;
};

} // namespace pelto
