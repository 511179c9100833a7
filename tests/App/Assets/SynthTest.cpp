/*
 * Checks that a Synth score is mixed late but repeatably, and that its tones come out at the pitch
 * and peak asked for. Render mixes at once and serves as the reference for the clip that Build
 * returns. Chord supplies a score with a tone, a bell and noise, and ShareAt measures how much of
 * a sound lies at one pitch.
 */
#include "App/Assets/Synth.h"

#include "Engine/Audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pelto {
namespace {

// Power at `hz` over the samples (a single-bin Fourier sum), relative to their whole energy.
double ShareAt(const std::vector<float>& s, double hz) {
    double re = 0, im = 0, energy = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / Synth::kFrequency;
        re += s[i] * std::cos(phase);
        im += s[i] * std::sin(phase);
        energy += static_cast<double>(s[i]) * s[i];
    }
    // A pure sine of height A over n samples sums to about (A*n/2)^2 and has energy A^2*n/2, so
    // this ratio comes to 1 for it. Silence gives 0 instead of a division by zero.
    return energy > 0 ? (re * re + im * im) / (energy * static_cast<double>(s.size()) / 2) : 0;
}

Synth Chord() {
    Synth s(0.5f);
    s.Tone(0, 0.5f, 440, 440, Synth::Wave::Triangle, 0.5f, Synth::Envelope{0.01f, 0.3f, 0.5f, 0.05f});
    s.Bell(0.1f, 0.4f, 660, 0.3f);
    s.Noise(0, 0.2f, 0.1f, 3000, 800, Synth::Envelope{});
    return s;
}

TEST(SynthTest, ABuiltClipIsMixedOnlyWhenItsSamplesAreAskedForAndThenEqualsTheScoreMixedAtOnce) {
    const Synth s = Chord();
    const auto clip = s.Build("chord", 0.6f);
    EXPECT_EQ(clip->name(), "chord");
    // Half a second at 44100 frames a second, known before anything is mixed.
    EXPECT_EQ(clip->frames(), 22050);
    EXPECT_EQ(clip->frequency(), Synth::kFrequency);
    // This has to come before samples() is called, because that call does the mixing.
    EXPECT_FALSE(clip->made());
    const std::vector<float> now = s.Render(0.6f);
    EXPECT_EQ(clip->samples(), now) << "the same score mixes the same samples, noise included";
    EXPECT_TRUE(clip->made());
}

TEST(SynthTest, AClipKeepsTheScoreItWasBuiltFromWhateverIsAddedAfter) {
    Synth s = Chord();
    const auto clip = s.Build("chord", 0.6f);
    const std::vector<float> before = s.Render(0.6f);
    // The tone is added before the clip is first asked for its samples, so a clip that shared the
    // score instead of keeping its own would pick it up.
    s.Tone(0, 0.5f, 2000, 2000, Synth::Wave::Sine, 1.0f, Synth::Envelope{});
    EXPECT_EQ(clip->samples(), before);
    EXPECT_NE(s.Render(0.6f), before);
}

TEST(SynthTest, ToneIsHeardAtItsPitchAndPeaksWhereAsked) {
    struct Case {
        Synth::Wave wave;
        float hz;
    };
    for (const Case& c : {Case{Synth::Wave::Sine, 440}, Case{Synth::Wave::Triangle, 330},
                          Case{Synth::Wave::Square, 523.25f}, Case{Synth::Wave::Saw, 262}}) {
        Synth s(0.4f);
        s.Tone(0, 0.4f, c.hz, c.hz, c.wave, 0.5f, Synth::Envelope{0.01f, 1.0f, 1.0f, 0.01f});
        const auto samples = s.Render(0.5f);
        float peak = 0;
        for (float v : samples) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_NEAR(peak, 0.5f, 1e-4f);
        EXPECT_GT(ShareAt(samples, c.hz), 0.5) << "the fundamental carries the tone at " << c.hz;
        // A steady repeating wave has its partials at whole multiples of its pitch, so at one and
        // a half times the pitch there should be next to nothing.
        EXPECT_LT(ShareAt(samples, c.hz * 1.5), 0.05) << c.hz;
    }
}

} // namespace
} // namespace pelto
