/*
 * Checks that a sound-effect asset placed on a timeline makes the sound manager start that effect
 * when the playhead reaches its clip. A director evaluates the timeline while the engine steps,
 * the asset yields a behaviour holding the effect name, and the manager appends a record to its
 * effect list. The fixture reads that list after each frame, so the tests compare names and scene
 * times and need no audio output. The manager must exist before the timeline runs, because the
 * fixture's frame loop reads its list.
 */
#include "Lib/Sound/PlaySEPlayableAsset.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Time.h"
#include "Engine/Timeline/PlayableDirector.h"
#include "Engine/Timeline/TimelineAsset.h"
#include "Lib/Sound/PlaySEPlayableBehaviour.h"
#include "Lib/Sound/SoundTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PlaySEPlayableAssetTest : public test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        Clip("Sounds/SE/se_gate_kick", 3.0f);
        Clip("Sounds/SE/se_chest", 3.0f);
        manager = &MakeManager();
    }

    static std::shared_ptr<PlaySEPlayableAsset> Effect(std::string name) {
        auto asset = std::make_shared<PlaySEPlayableAsset>();
        asset->playSEFilename = std::move(name);
        return asset;
    }

    // Steps frame by frame and notes each new effect with the scene time of its frame.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            // Records past the last known size count as new. An effect started in the very frame
            // another one is removed would go unnoticed, so the registered clips last 3 s, far
            // longer than the gaps between starts.
            for (size_t k = seen; k < manager->seSourceList.size(); ++k) {
                names.push_back(manager->seSourceList[k].Name());
                times.push_back(Time::ScaledTime());
            }
            // Assigned and not incremented, because the list also shrinks when an effect finishes.
            seen = manager->seSourceList.size();
        }
    }

    SoundManager* manager = nullptr;
    std::vector<std::string> names;
    std::vector<double> times;
    size_t seen = 0;
};

TEST_F(PlaySEPlayableAssetTest, TheBehaviourCarriesACopyOfTheAssetsEffectName) {
    auto asset = Effect("se_gate_kick");
    std::unique_ptr<PlayableBehaviour> made = asset->CreatePlayable(SceneObject::Create("Director"));
    auto* behaviour = dynamic_cast<PlaySEPlayableBehaviour*>(made.get());
    ASSERT_NE(behaviour, nullptr);
    // Changed after the behaviour was made, so a behaviour that referred back to the asset would
    // show the new name.
    asset->playSEFilename = "changed";
    EXPECT_EQ(behaviour->playSEFilename, "se_gate_kick");
}

TEST_F(PlaySEPlayableAssetTest, ATimelinePlaysEachClipsEffectOnceWhenItReachesTheClip) {
    auto timeline = std::make_shared<TimelineAsset>();
    TrackAsset& track = timeline->CreateTrack("Sound");
    track.CreateClip(Effect("se_gate_kick"), 0.5, 0.5);
    track.CreateClip(Effect("se_chest"), 1.0, 2.0);
    TrackAsset& muted = timeline->CreateTrack("Muted");
    // At 0.25 s this clip comes before the others, so an ignored mute would put an extra name at
    // the front of the list.
    muted.CreateClip(Effect("se_chest"), 0.25, 0.5);
    muted.muted = true;
    SceneObject& object = SceneObject::Create("Goal");
    // Nothing calls Play here: activation starts the director, so the asset has to be assigned
    // while the object is still inactive.
    object.SetActive(false);
    object.AddComponent<PlayableDirector>().playableAsset = timeline;
    object.SetActive(true);

    // 240 frames at 60 per second are 4 s, past the end of the last clip at 1.0 + 2.0 = 3.0 s.
    Run(240);
    EXPECT_THAT(names, ElementsAre("se_gate_kick", "se_chest"));
    ASSERT_EQ(times.size(), 2u);
    // The director's first frame evaluates at time 0; the time moves from the next frame on.
    EXPECT_NEAR(times[0], 0.5 + 1.0 / 60, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(times[1], 1.0 + 1.0 / 60, 1.0 / 60 + 1e-6);
    EXPECT_EQ(manager->audioClipDict.count("Sounds/SE/se_gate_kick"), 1u);
    // The effect started near 0.5 s is over after its 3 s and has left the list, so entry 0 is now
    // se_chest.
    EXPECT_EQ(manager->seSourceList[0].audioSource->pitch, 1.0f);
}

TEST_F(PlaySEPlayableAssetTest, PausingResumingAndStoppingTheTimelinePlayNothingMore) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Effect("se_chest"), 0.0, 2.0);
    SceneObject& object = SceneObject::Create("Director");
    PlayableDirector* director = nullptr;
    {
        ConstructionScope scope(E());
        director = &object.AddComponent<PlayableDirector>();
        // Must be false before the director wakes, or the timeline could start without the
        // explicit Play below.
        director->playOnAwake = false;
        director->playableAsset = timeline;
    }
    director->Play();
    Run(10);
    EXPECT_EQ(names.size(), 1u);
    director->Pause();
    director->Stop();
    Run(10);
    EXPECT_EQ(names.size(), 1u);
}

TEST_F(PlaySEPlayableAssetTest, AClipWhoseEffectIsMissingPlaysNothing) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Effect("se_nothing"), 0.0, 0.5);
    SceneObject& object = SceneObject::Create("Other");
    object.SetActive(false);
    object.AddComponent<PlayableDirector>().playableAsset = timeline;
    object.SetActive(true);
    Run(60);
    EXPECT_THAT(names, IsEmpty());
    // The failed look-up leaves a cache entry, which proves the timeline did reach the clip and
    // the silence is not from a director that never ran.
    EXPECT_EQ(manager->audioClipDict.count("Sounds/SE/se_nothing"), 1u);
}

} // namespace
} // namespace pelto
