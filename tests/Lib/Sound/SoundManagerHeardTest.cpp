/*
 * Measures the loudness the manager really produces, by rendering the engine's loopback output and
 * taking a level for each frame. Each step of the engine is followed by one frame's worth of
 * samples, so an index into the levels is also a frame number. The tests compare ratios to a
 * full-volume level, which keeps them independent of the tone's own amplitude.
 */
#include "Engine/Audio/Audio.h"
#include "Lib/Sound/SoundManager.h"
#include "Lib/Sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pelto {
namespace {

constexpr int kFrameSamples = Audio::kLoopbackFrequency / 60;

// What the manager made heard: the engine stepped in lockstep with the loopback output, one frame of
// sound rendered after each frame, so a frame of the recording is a frame of the game.
class SoundManagerHeardTest : public test::SoundFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, which starts the engine with the chosen output.
        audioOutput = "loopback";
        SoundFixture::SetUp();
        ASSERT_EQ(E().audio().kind(), AudioOutputKind::Loopback);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            std::vector<float> block = E().audio().RenderLoopback(kFrameSamples);
            double sum = 0;
            // Steps over whole sample frames and reads the first channel, so the sum holds
            // kFrameSamples squares and the root below is that channel's RMS level.
            for (size_t k = 0; k < block.size(); k += Audio::kLoopbackChannels) {
                sum += static_cast<double>(block[k]) * block[k];
            }
            levels.push_back(std::sqrt(sum / kFrameSamples));
        }
    }

    std::vector<double> levels;
};

TEST_F(SoundManagerHeardTest, AFadeOutIsHeardFallingAsOneMinusTheSquareOfItsProgress) {
    Tone("Sounds/BGM/bgm_tone", 4.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("bgm_tone");
    Run(2);
    const double full = levels[1];
    ASSERT_GT(full, 0.1);
    m.FadeOut(1.0f, [] {});
    Run(62);
    for (int f : {15, 30, 45, 55}) {
        const double p = f / 60.0;
        // Index 1 is the last frame before the fade, so 1 + f is its frame f. At f = 30 the
        // progress is 0.5 and the expected ratio 0.75.
        EXPECT_NEAR(levels[1 + f] / full, 1 - p * p, 0.03) << "frame " << f << " of the fade";
    }
    EXPECT_LT(levels.back(), 0.001 * full);
}

TEST_F(SoundManagerHeardTest, AnEffectIsHeardAtItsVolumeAndAMutedOneIsNot) {
    Tone("Sounds/SE/se_tone", 0.5f);
    SoundManager& m = MakeManager();
    m.PlaySE("se_tone");
    Run(10);
    const double full = levels[5];
    ASSERT_GT(full, 0.1);
    // With the 10 frames before, this makes 50 frames or 0.83 s: the 0.5 s tone has ended and
    // cannot add to the next measurement.
    Run(40);
    levels.clear();
    m.ChangeVolumeSE(0.5f);
    m.PlaySE("se_tone", 0, 0.5f);
    Run(10);
    // Channel volume times the effect's own volume, 0.5 * 0.5.
    EXPECT_NEAR(levels[5] / full, 0.25, 0.01);
    Run(40);
    levels.clear();
    m.SaveEnabledSE(false);
    m.PlaySE("se_tone");
    Run(10);
    EXPECT_LT(levels[5], 0.001 * full);
    // A muted effect still gets a record and a source; it is silenced, not skipped.
    EXPECT_EQ(m.seSourceList.size(), 1u);
}

} // namespace
} // namespace pelto
