/*
 * Checks the sound that sources really produce, by rendering it through the loopback output. Run
 * alternates one engine step with one frame's worth of rendered sound and appends it to the
 * recording, which FrameRms and Heard then measure for level and timing. Because engine and sound
 * advance together, a test can change a source between two runs and know which part of the
 * recording must show it.
 */
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioMixerGroup.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioTestClips.h"
#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace pelto {
namespace {

// At 48000 Hz this is 800 sample frames, or 1600 values with two channels.
constexpr int kFrameSamples = Audio::kLoopbackFrequency / 60; // one engine frame of sound
constexpr size_t kFrameValues = static_cast<size_t>(kFrameSamples) * Audio::kLoopbackChannels;

// What was heard: the engine's frames stepped in lockstep with the loopback device, one frame of
// sound rendered after each, so a sample's place in the recording is its moment in the game.
class LoopbackTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineOptions options;
        options.audio = "loopback";
        Boot(options);
        // An output that fails to open falls back to null, and RenderLoopback throws there, so the
        // setup stops here instead.
        ASSERT_EQ(E().audio().kind(), AudioOutputKind::Loopback);
    }

    AudioSource& NewSource(std::shared_ptr<AudioClip> withClip) {
        auto& source = SceneObject::Create("speaker").AddComponent<AudioSource>();
        source.clip = std::move(withClip);
        return source;
    }

    // Steps `frames` engine frames, rendering one frame of sound after each, onto the recording.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The step comes first, so that a change made before Run already counts in the sound
            // rendered for this frame.
            Step();
            auto block = E().audio().RenderLoopback(kFrameSamples);
            recording.insert(recording.end(), block.begin(), block.end());
        }
    }

    // Level of the left channel in one engine frame of the recording.
    double FrameRms(int frame) const {
        double sum = 0;
        for (size_t i = 0; i < static_cast<size_t>(kFrameSamples); ++i) {
            // The stride of 2 picks the left values out of the interleaved pairs. The frame must
            // already have been recorded, since the index is not checked.
            const double v = recording[static_cast<size_t>(frame) * kFrameValues + i * 2];
            sum += v * v;
        }
        return std::sqrt(sum / kFrameSamples);
    }

    // Sample frame of the first (and one past the last) sound above the noise floor; -1 for silence.
    std::pair<long, long> Heard() const {
        long first = -1, last = -1;
        for (size_t i = 0; i < recording.size(); ++i) {
            // Quiet values inside a tone, such as zero crossings, do no harm, because just the
            // outermost loud ones are kept. A gap in the middle therefore counts as part of the
            // span.
            if (std::fabs(recording[i]) > 1e-4f) {
                const long frame = static_cast<long>(i / Audio::kLoopbackChannels);
                if (first < 0) {
                    first = frame;
                }
                last = frame + 1;
            }
        }
        return {first, last};
    }

    // Interleaved values from all runs since the start or the last clear(). Tests that compare
    // several sounds clear it, so that frame 0 is again the first one after Play.
    std::vector<float> recording;
};

TEST_F(LoopbackTest, APlayedEffectIsHeardFromTheFrameItWasPlayedInForItsLength) {
    auto& source = NewSource(test::Tone("beep", 0.25f));
    Run(30);
    source.Play();
    Run(30);
    auto [first, last] = Heard();
    // Play comes after 30 silent frames, so the onset is expected at 30 * 800 = 24000.
    EXPECT_NEAR(first, 30 * kFrameSamples, 48) << "within a millisecond of frame 30";
    EXPECT_NEAR(last - first, 0.25 * Audio::kLoopbackFrequency, 96);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(LoopbackTest, ADeferredClipIsMadeWhenPlayedAndHeardLikeAnyOther) {
    const auto made = test::Tone("beep", 0.25f);
    // The maker holds the finished tone and hands out its samples, so the deferred clip must sound
    // just like the plain one above.
    auto clip = AudioClip::CreateDeferred("beep", made->frames(), 1, made->frequency(),
                                          [made] { return made->samples(); });
    auto& source = NewSource(clip);
    Run(30);
    EXPECT_FALSE(clip->made());
    source.Play();
    Run(30);
    EXPECT_TRUE(clip->made());
    auto [first, last] = Heard();
    EXPECT_NEAR(first, 30 * kFrameSamples, 48);
    EXPECT_NEAR(last - first, 0.25 * Audio::kLoopbackFrequency, 96);
}

TEST_F(LoopbackTest, TheLevelFollowsTheVolumeTheMuteAndTheMixerGroup) {
    // One source per case, played alone; the level relative to a source at full volume.
    auto group = std::make_shared<AudioMixerGroup>("SE", 0.5f);
    struct Case {
        float volume;
        bool mute;
        bool grouped;
        double level;
    };
    // The full-volume case must stay first, because it sets the reference. The grouped case
    // multiplies both volumes, 0.25 * 0.5 = 0.125, and volumes of 2 and -1 are held to 1 and 0.
    const Case cases[] = {{1.0f, false, false, 1.0}, {0.5f, false, false, 0.5}, {0.25f, false, true, 0.125},
                          {1.0f, true, false, 0.0},  {2.0f, false, false, 1.0}, {-1.0f, false, false, 0.0}};
    double reference = 0;
    for (const Case& c : cases) {
        recording.clear();
        auto& source = NewSource(test::Tone("beep", 0.5f));
        source.volume = c.volume;
        source.mute = c.mute;
        if (c.grouped) {
            source.outputAudioMixerGroup = group;
        }
        source.Play();
        Run(10);
        // Frame 5 lies inside the tone and at the same phase in each case, so the ratio of two
        // levels reflects the volume alone.
        const double level = FrameRms(5);
        // Without this, the rest of the 0.5 s tone would mix into the next case.
        source.Stop();
        if (reference == 0) {
            reference = level;
            ASSERT_GT(reference, 0.1) << "a tone of amplitude 0.5 is heard";
            continue;
        }
        EXPECT_NEAR(level / reference, c.level, 0.01) << "volume " << c.volume << " mute " << c.mute;
    }
}

TEST_F(LoopbackTest, AVolumeChangedEveryFrameShapesWhatIsHeard) {
    // A fade-out over one second: the level falls as 1 - p^2, frame by frame.
    auto& source = NewSource(test::Tone("music", 2.0f));
    source.Play();
    Run(1);
    const double full = FrameRms(0);
    for (int f = 1; f <= 60; ++f) {
        const double p = f / 60.0;
        // Frame 0 was the full-volume reference, so the volume set for f is heard in recorded
        // frame f. At f = 30, p is 0.5 and the level 0.75.
        source.volume = static_cast<float>(1 - p * p);
        Run(1);
    }
    for (int f : {15, 30, 45, 59}) {
        const double p = f / 60.0;
        EXPECT_NEAR(FrameRms(f) / full, 1 - p * p, 0.03) << "frame " << f;
    }
    Run(1);
    EXPECT_LT(FrameRms(61), 0.001 * full) << "silent once the volume is 0";
}

TEST_F(LoopbackTest, ALowerPitchPlaysLongerThanAHigherOne) {
    auto length = [this](float pitch) {
        recording.clear();
        auto& source = NewSource(test::Tone("beep", 0.5f));
        source.pitch = pitch;
        source.Play();
        // 50 frames are 0.83 s, enough for the slower sound of 0.59 s to end, so it cannot reach
        // into the next recording.
        Run(50);
        auto [first, last] = Heard();
        return static_cast<double>(last - first) / Audio::kLoopbackFrequency;
    };
    const double slow = length(0.85f);
    const double fast = length(1.05f);
    EXPECT_NEAR(slow, 0.5 / 0.85, 0.005);
    EXPECT_NEAR(fast, 0.5 / 1.05, 0.005);
}

TEST_F(LoopbackTest, AStereoClipKeepsItsSides) {
    std::vector<float> leftOnly;
    const auto tone = test::Tone("t", 0.2f);
    for (float v : tone->samples()) {
        // Builds stereo frames with the tone on the left and silence on the right; any leak
        // between the sides shows up in the right sum.
        leftOnly.push_back(v);
        leftOnly.push_back(0);
    }
    auto& source = NewSource(AudioClip::Create("left", leftOnly, 2, 48000));
    source.Play();
    Run(6);
    double left = 0, right = 0;
    for (size_t i = 0; i < recording.size(); i += 2) {
        left += std::fabs(recording[i]);
        right += std::fabs(recording[i + 1]);
    }
    EXPECT_GT(left, 100.0);
    EXPECT_LT(right, left * 1e-3);
}

TEST_F(LoopbackTest, TheListenersPauseSilencesEverythingUntilItIsLifted) {
    auto& source = NewSource(test::Tone("beep", 0.5f));
    source.Play();
    Run(6);
    AudioListener::pause = true;
    Run(30);
    EXPECT_TRUE(source.isPlaying());
    // Frames 6 to 35 are rendered during the pause. Frame 6 is left out as the one where the
    // change takes hold.
    for (int f = 7; f < 36; ++f) {
        EXPECT_EQ(FrameRms(f), 0.0) << f;
    }
    AudioListener::pause = false;
    Run(40);
    auto [first, last] = Heard();
    // The span runs from the first to the last sound with the silence included: 0.5 s of tone and
    // 0.5 s of pause make 48000 frames.
    EXPECT_NEAR(last - first, (0.5 + 30.0 / 60) * Audio::kLoopbackFrequency, 2 * kFrameSamples)
        << "the sound goes on where it stopped";
}

TEST_F(LoopbackTest, ALoopPlaysUntilStoppedAndPositionsAreTheDevices) {
    auto& source = NewSource(test::Tone("loop", 0.25f));
    source.loop = true;
    source.Play();
    Run(40);
    EXPECT_TRUE(source.isPlaying());
    // Two full rounds of 0.25 s are taken off the 0.667 s played, which leaves 0.167 s.
    EXPECT_NEAR(source.time(), 40.0 / 60 - 0.5, 0.002);
    EXPECT_GT(FrameRms(39), 0.1);
    source.Stop();
    Run(2);
    // Frame 40 is the first after Stop and is not checked; by frame 41 the silence must be exact.
    EXPECT_EQ(FrameRms(41), 0.0);
}

TEST_F(LoopbackTest, OnlyTheLoopbackOutputRendersOnRequest) {
    EXPECT_THROW(E().audio().RenderLoopback(-1), std::invalid_argument);
    EXPECT_TRUE(E().audio().RenderLoopback(0).empty());
    // Boots again with default options, which select the null output, so the request is now
    // refused for the kind of device and not for its count.
    Boot(EngineOptions{});
    EXPECT_THROW(E().audio().RenderLoopback(10), std::logic_error);
}

} // namespace
} // namespace pelto
