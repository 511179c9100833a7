/*
 * Checks the playback state of sources: playing, paused, position, looping and the ways they stop.
 * Each test makes a source through NewSource, changes it, and advances the engine with Step, one
 * sixtieth of a second at a time, so the expected times are exact frame counts. State that the
 * tests read without a Step in between has to change at once.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioTestClips.h"
#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

// Sources on the null output: no sound, but the same timing a device would give, frame for frame.
class AudioSourceTest : public test::EngineFixture {
protected:
    // Each call makes a scene object of its own, so several sources can play side by side. A test
    // that wants to question the clip later keeps its own shared pointer to it.
    AudioSource& NewSource(std::shared_ptr<AudioClip> withClip) {
        auto& source = SceneObject::Create("speaker").AddComponent<AudioSource>();
        source.clip = std::move(withClip);
        return source;
    }

    // Frames until the source stops, at most `limit`.
    int FramesUntilStopped(AudioSource& source, int limit = 1000) {
        int frames = 0;
        // The limit keeps a source that does not stop from hanging the test: the caller then gets
        // 1000 and its comparison fails. A source that is already stopped gives 0.
        while (source.isPlaying() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioSourceTest, TheNullOutputIsTheHeadlessDefault) {
    EXPECT_EQ(E().audio().kind(), AudioOutputKind::Null);
    EXPECT_FALSE(E().audio().fellBack());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioSourceTest, ASoundPlaysForItsLengthDividedByItsPitch) {
    struct Case {
        float pitch;
        int frames;
    };
    // 0.5 s at 60 frames a second.
    for (const Case& c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.5f, 60}}) {
        auto& source = NewSource(test::Tone("half", 0.5f));
        source.pitch = c.pitch;
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(FramesUntilStopped(source), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(source.time(), 0.0f) << "an ended sound is back at its start";
    }
}

TEST_F(AudioSourceTest, ALoopingSoundGoesOnAndWrapsAround) {
    auto& source = NewSource(test::Tone("loop", 0.5f));
    source.loop = true;
    source.Play();
    Step(40);
    EXPECT_TRUE(source.isPlaying());
    // 40 frames are 0.667 s; less one full round of 0.5 s, the place is 0.167 s.
    EXPECT_NEAR(source.time(), 40.0 / 60 - 0.5, 1e-4);
    // From 0.167 s there is 0.333 s left of the current round, hence the 20 frames expected next.
    source.loop = false;
    EXPECT_EQ(FramesUntilStopped(source), 20) << "the last round plays out";
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    auto& source = NewSource(test::Tone("t", 1.0f));
    source.Play();
    Step(12);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    Step(30);
    // The 12 frames before the pause make 0.2 s, and the 30 frames during it add nothing.
    EXPECT_NEAR(source.time(), 0.2, 1e-4);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Step(6);
    EXPECT_NEAR(source.time(), 0.3, 1e-4);
}

TEST_F(AudioSourceTest, PlayRestartsAPlayingOrPausedSoundAndStopRewinds) {
    auto& source = NewSource(test::Tone("t", 1.0f));
    source.Play();
    Step(30);
    // Play is called again halfway through the sound and must start over, not be ignored.
    source.Play();
    EXPECT_EQ(source.time(), 0.0f);
    Step(30);
    source.Pause();
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    Step(3);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    // UnPause may continue a paused sound, but Stop ended this one, so there is nothing to
    // continue.
    source.UnPause();
    EXPECT_FALSE(source.isPlaying()) << "a stopped sound does not resume";
}

TEST_F(AudioSourceTest, APositionSetWhileStoppedIsWherePlayBegins) {
    auto& source = NewSource(test::Tone("t", 1.0f));
    source.SetTime(0.75f);
    EXPECT_FLOAT_EQ(source.time(), 0.75f);
    source.Play();
    EXPECT_FLOAT_EQ(source.time(), 0.75f);
    // The remaining 0.25 s takes 15 frames.
    EXPECT_EQ(FramesUntilStopped(source), 15);

    source.Play();
    Step(6);
    source.SetTime(0.9f);
    EXPECT_FLOAT_EQ(source.time(), 0.9f);
    // Past the end of a 1 s clip, the position is clamped to the end; it neither wraps nor goes
    // back to the start.
    source.SetTime(5.0f);
    EXPECT_FLOAT_EQ(source.time(), 1.0f) << "held within the clip";
}

TEST_F(AudioSourceTest, AnotherClipStopsTheSoundAndNoClipPlaysNothing) {
    auto& source = NewSource(test::Tone("a", 1.0f));
    source.Play();
    Step(3);
    source.clip = test::Tone("b", 1.0f);
    Step();
    EXPECT_FALSE(source.isPlaying());

    source.clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    // Unlike the null clip above, this one is a valid clip with 0 frames, so its end is checked
    // after a Step.
    source.clip = AudioClip::Create("silence", {}, 1, 48000);
    source.Play();
    Step();
    EXPECT_FALSE(source.isPlaying()) << "an empty clip is over at once";
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsAndADisabledSourceWillNotPlay) {
    auto& a = NewSource(test::Tone("t", 1.0f));
    auto& b = NewSource(test::Tone("t", 1.0f));
    a.Play();
    b.Play();
    // One source is disabled as a component, the other through its object; both must stop without
    // waiting for a Step.
    a.SetEnabled(false);
    b.gameObject().SetActive(false);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());

    // Clears earlier entries so that the count below covers just the refused Play.
    log.Clear();
    a.Play();
    EXPECT_FALSE(a.isPlaying());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    a.SetEnabled(true);
    a.Play();
    EXPECT_TRUE(a.isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheDevice) {
    auto& source = NewSource(test::Tone("t", 1.0f));
    source.Play();
    auto& other = NewSource(test::Tone("t", 1.0f));
    other.Play();
    EXPECT_EQ(E().audio().playingSourceCount(), 2);
    // Destroy takes effect by the end of the next Step, while DestroyImmediate below must lower
    // the count at once.
    Destroy(source.gameObject());
    Step();
    EXPECT_EQ(E().audio().playingSourceCount(), 1);
    DestroyImmediate(other);
    EXPECT_EQ(E().audio().playingSourceCount(), 0);
}

TEST_F(AudioSourceTest, TheListenersPauseHoldsEverySourceWhichStillCountsAsPlaying) {
    auto& source = NewSource(test::Tone("t", 0.5f));
    source.Play();
    Step(6);
    // This flag is static and holds all sources together, so the test sets it back itself. Unlike
    // a source's own Pause, it leaves isPlaying true.
    AudioListener::pause = true;
    Step(60);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1, 1e-4);
    auto& late = NewSource(test::Tone("t", 0.5f));
    late.Play();
    Step(60);
    EXPECT_EQ(late.time(), 0.0f) << "started during the pause, it waits too";
    AudioListener::pause = false;
    // The first source had played 0.1 s of 0.5 s, so 24 frames remain. The late one plays those
    // same 24 frames, 0.4 s, and is not finished.
    EXPECT_EQ(FramesUntilStopped(source), 24);
    EXPECT_TRUE(late.isPlaying()) << "it has 0.1 s left";
}

TEST_F(AudioSourceTest, TheNullOutputPlaysADeferredClipForItsLengthWithoutMakingItsSamples) {
    // 24000 frames at 48000 Hz are 0.5 s, so the end after 30 frames can be worked out from the
    // length alone.
    auto clip = AudioClip::CreateDeferred("quiet", 24000, 1, 48000, [] { return std::vector<float>(24000); });
    auto& source = NewSource(clip);
    source.Play();
    EXPECT_EQ(FramesUntilStopped(source), 30);
    EXPECT_FALSE(clip->made()) << "nothing is heard, so nothing needs mixing";
}

} // namespace
} // namespace pelto
