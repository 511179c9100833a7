/*
 * Runs a PlayableDirector frame by frame and checks which hooks the behaviours of its clips hear,
 * and in what order. The fixture's assets create behaviours that write each call to a shared
 * Journal, which the tests compare with the expected sequence. Play builds a graph with the clips
 * of the unmuted tracks, the next step evaluates it at the current time, and later steps move the
 * time on. Entering a clip calls OnBehaviourPlay, leaving it OnBehaviourPause, and stopping the
 * director ends the graph with OnGraphStop.
 */
#include "Engine/Timeline/PlayableDirector.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Timeline/PlayableAsset.h"
#include "Engine/Timeline/PlayableBehaviour.h"
#include "Engine/Timeline/TimelineAsset.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The length of one step; expected times and tolerances below are built from it.
constexpr double kFrame = 1.0 / 60.0;

// Everything the clips' behaviours hear, one line per call: "<clip> <hook> <clip time>".
struct Journal {
    std::vector<std::string> lines;
    // The scene time of each call, at the same index as its line. Note appends to both, so they
    // have equal lengths.
    std::vector<double> at;

    // Gives the names of the clips that heard the hook, in call order and with repeats. The name
    // is cut at the first space, so clip names in these tests must not contain one.
    std::vector<std::string> Of(const std::string& hook) const {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            if (line.find(" " + hook) != std::string::npos) {
                out.push_back(line.substr(0, line.find(' ')));
            }
        }
        return out;
    }
};

class RecordingBehaviour : public PlayableBehaviour {
public:
    // The journal is kept by reference and must outlive the behaviour, as it does when it belongs
    // to the fixture.
    RecordingBehaviour(std::string name, Journal& journal, std::function<void(const std::string&)> react)
        : name_(std::move(name)), journal_(journal), react_(std::move(react)) {}

    void OnGraphStart(const Playable&) override { Note("OnGraphStart"); }
    void OnGraphStop(const Playable&) override { Note("OnGraphStop"); }
    void OnBehaviourPlay(const Playable&, const FrameData&) override { Note("OnBehaviourPlay"); }
    void OnBehaviourPause(const Playable&, const FrameData&) override { Note("OnBehaviourPause"); }
    void PrepareFrame(const Playable&, const FrameData&) override { Note("PrepareFrame"); }
    void ProcessFrame(const Playable&, const FrameData&) override { Note("ProcessFrame"); }

private:
    // The call is recorded before react_ runs, so a reaction that throws still leaves its line.
    // Nothing of this object is used after react_, which may stop or destroy the director.
    void Note(const char* hook) {
        journal_.lines.push_back(name_ + " " + hook);
        journal_.at.push_back(Time::ScaledTime());
        if (react_) {
            react_(hook);
        }
    }

    std::string name_;
    Journal& journal_;
    std::function<void(const std::string&)> react_;
};

class RecordingAsset : public PlayableAsset {
public:
    RecordingAsset(std::string name, Journal& journal, std::function<void(const std::string&)> react = {})
        : name(std::move(name)), journal(journal), react(std::move(react)) {}

    // Each call makes a new behaviour with its own copy of react, so made counts how often a graph
    // was built with this clip. The method is const, which is why both counters of its use are
    // mutable.
    std::unique_ptr<PlayableBehaviour> CreatePlayable(SceneObject& owner) const override {
        ++made;
        lastOwner = &owner;
        return std::make_unique<RecordingBehaviour>(name, journal, react);
    }

    std::string name;
    Journal& journal;
    std::function<void(const std::string&)> react;
    mutable int made = 0;
    // Only compared as an address, never owned; it may point to an object that is gone.
    mutable SceneObject* lastOwner = nullptr;
};

// Stands for a clip that has no behaviour to run; the director has to accept the null result.
class NullAsset : public PlayableAsset {
public:
    std::unique_ptr<PlayableBehaviour> CreatePlayable(SceneObject&) const override { return nullptr; }
};

class PlayableDirectorTest : public test::EngineFixture {
protected:
    // Ties the new asset to the fixture's journal, so the calls of all clips land in one sequence.
    std::shared_ptr<RecordingAsset> Asset(const std::string& name,
                                          std::function<void(const std::string&)> react = {}) {
        return std::make_shared<RecordingAsset>(name, journal, std::move(react));
    }

    // A director that does not play by itself, on a new object.
    PlayableDirector& MakeDirector(std::shared_ptr<TimelineAsset> timeline) {
        SceneObject& object = SceneObject::Create("Director");
        PlayableDirector* director = nullptr;
        {
            // playOnAwake is true by default. It is cleared and the timeline is set while the
            // scope is still open, not after it.
            ConstructionScope scope(E());
            director = &object.AddComponent<PlayableDirector>();
            director->playOnAwake = false;
            director->playableAsset = std::move(timeline);
        }
        return *director;
    }

    // Steps until the clip's first OnBehaviourPlay and returns the scene time of it.
    double FirstPlay(const std::string& clip) const {
        // Searches what is already recorded and runs no frames itself, so step the engine first. A
        // result of -1 means the clip has not been entered.
        for (size_t i = 0; i < journal.lines.size(); ++i) {
            if (journal.lines[i] == clip + " OnBehaviourPlay") {
                return journal.at[i];
            }
        }
        return -1;
    }

    Journal journal;
};

TEST_F(PlayableDirectorTest, ATimelineLastsUntilItsLatestClipEndsOrForItsFixedLength) {
    Journal j;
    TimelineAsset timeline;
    EXPECT_EQ(timeline.duration(), 0.0);
    timeline.CreateTrack("a").CreateClip(Asset("x"), 0.5, 1.0);
    TrackAsset& b = timeline.CreateTrack("b");
    b.CreateClip(Asset("y"), 2.0, 0.25);
    // Muting keeps a track out of the graph but not out of the length: the latest end is still 2.0
    // + 0.25 = 2.25 on this muted track.
    b.muted = true;
    EXPECT_DOUBLE_EQ(timeline.duration(), 2.25);
    EXPECT_EQ(timeline.trackCount(), 2);
    EXPECT_EQ(&timeline.GetTrack(1), &b);
    // The fixed length wins even though a clip ends later than 1.0.
    timeline.durationMode = TimelineAsset::DurationMode::FixedLength;
    timeline.fixedDuration = 1.0;
    EXPECT_EQ(timeline.duration(), 1.0);
    EXPECT_THROW(timeline.GetTrack(2), std::out_of_range);
}

TEST_F(PlayableDirectorTest, AClipNeedsAnAssetAndASensibleStartAndDuration) {
    TrackAsset track;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs its own cases because every ordering comparison with it is false, so a check such
    // as start < 0 would let it through. A duration of zero is refused as well as a negative one.
    const std::pair<double, double> bad[] = {{-0.1, 1}, {nan, 1}, {inf, 1}, {0, 0},
                                             {0, -1},   {0, nan}, {0, inf}};
    for (auto [start, duration] : bad) {
        EXPECT_THROW(track.CreateClip(Asset("x"), start, duration), std::invalid_argument)
            << start << " " << duration;
    }
    EXPECT_THROW(track.CreateClip(nullptr, 0, 1), std::invalid_argument);
    // The refused clips must not have been added before the exception was thrown.
    EXPECT_THAT(track.clips(), IsEmpty());
    const TimelineClip& clip = track.CreateClip(Asset("x"), 0.25, 0.5, "hit");
    // 0.25, 0.5 and their sum are exact in binary, so plain equality is enough.
    EXPECT_EQ(clip.end(), 0.75);
    EXPECT_EQ(clip.displayName, "hit");
}

TEST_F(PlayableDirectorTest, PlayingBuildsEveryClipOfEveryTrackThatIsNotMutedAndStartsAtTheNextUpdate) {
    auto timeline = std::make_shared<TimelineAsset>();
    auto a = Asset("a");
    auto muted = Asset("muted");
    timeline->CreateTrack().CreateClip(a, 0, 0.5);
    TrackAsset& m = timeline->CreateTrack();
    m.CreateClip(muted, 0, 0.5);
    m.muted = true;
    // A clip without a behaviour must neither break the build nor leave a line in the journal.
    timeline->CreateTrack().CreateClip(std::make_shared<NullAsset>(), 0, 0.5);
    PlayableDirector& director = MakeDirector(timeline);
    EXPECT_FALSE(director.graphBuilt());
    int played = 0;
    director.played.AddListener([&](PlayableDirector&) { ++played; });

    director.Play();
    EXPECT_EQ(director.state(), PlayState::Playing);
    EXPECT_EQ(a->made, 1);
    EXPECT_EQ(a->lastOwner, &director.gameObject());
    EXPECT_EQ(muted->made, 0);
    EXPECT_EQ(played, 1);
    // Play itself only starts the graph. The clip is not entered until the next step, even though
    // it begins at time 0.
    EXPECT_THAT(journal.lines, ElementsAre("a OnGraphStart"));
    Step();
    EXPECT_THAT(journal.lines,
                ElementsAre("a OnGraphStart", "a OnBehaviourPlay", "a PrepareFrame", "a ProcessFrame"));
    // The first step evaluates the starting time without moving on; otherwise a clip's first frame
    // at 0 would be lost.
    EXPECT_EQ(director.time(), 0.0);
    Step();
    EXPECT_NEAR(director.time(), kFrame, 1e-6);
    // Playing again while playing changes nothing.
    director.Play();
    EXPECT_EQ(a->made, 1);
    EXPECT_EQ(played, 1);
}

// Three clips overlap across two tracks: "long" runs from 0.25 to 1.25 and so spans the gap
// between "early" and "late". The order of the calls follows time, not the order of the tracks.
TEST_F(PlayableDirectorTest, EachClipIsEnteredAtItsStartAndLeftAtItsEnd) {
    auto timeline = std::make_shared<TimelineAsset>();
    TrackAsset& track = timeline->CreateTrack();
    track.CreateClip(Asset("early"), 0.0, 0.5);
    track.CreateClip(Asset("late"), 1.0, 0.5);
    timeline->CreateTrack().CreateClip(Asset("long"), 0.25, 1.0);
    PlayableDirector& director = MakeDirector(timeline);
    director.Play();
    StepSeconds(2.0);
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("early", "long", "late"));
    EXPECT_THAT(journal.Of("OnBehaviourPause"), ElementsAre("early", "long", "late"));
    // The first evaluation is at time 0 in the first frame; the time moves from the second.
    EXPECT_NEAR(FirstPlay("early"), kFrame, 1e-9);
    // Director time t falls at scene time t + kFrame, because the first evaluation at 0 happens
    // one frame into the scene. A start can lie between two frames, so one more frame is allowed.
    EXPECT_NEAR(FirstPlay("long"), kFrame + 0.25, kFrame + 1e-6);
    EXPECT_NEAR(FirstPlay("late"), kFrame + 1.0, kFrame + 1e-6);
    const auto processed = journal.Of("ProcessFrame");
    // The frames at 0/60 to 29/60 lie inside the clip, which makes 30. The frame at 30/60 is its
    // end and no longer counts.
    EXPECT_EQ(std::count(processed.begin(), processed.end(), "early"), 30);
}

// The clip lies between two evaluations: frame 6 is at 0.1, frame 7 at about 0.1167, and the clip
// runs from 0.101 to 0.103. It must still hear both play and pause, but it is not processed
// because no frame falls inside it.
TEST_F(PlayableDirectorTest, AClipShorterThanAFrameIsStillEnteredAndLeft) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("blip"), 0.101, 0.002);
    timeline->CreateTrack().CreateClip(Asset("after"), 0.5, 0.5);
    PlayableDirector& director = MakeDirector(timeline);
    director.Play();
    StepSeconds(1.2);
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("blip", "after"));
    EXPECT_THAT(journal.Of("OnBehaviourPause"), ElementsAre("blip", "after"));
    EXPECT_THAT(journal.Of("ProcessFrame"), Not(::testing::Contains("blip")));
}

// One wrap mode with what is expected after the run; plays is how often each of the two clips was
// entered.
struct WrapCase {
    DirectorWrapMode mode;
    PlayState stateAfter;
    int plays;
    double timeAfter;
};

TEST_F(PlayableDirectorTest, AtTheEndADirectorStopsHoldsOrLoopsByItsWrapMode) {
    // The timeline is 1.0 long and runs for 2.8 seconds. Looping, it covers two full passes and
    // 0.8 of a third, so "a" is entered at 0, 1 and 2, and "end" at 0.75, 1.75 and 2.75. Hold
    // stays at 1.0 and still counts as playing, while None stops, drops the graph and returns to
    // 0.
    const WrapCase cases[] = {
        {DirectorWrapMode::None, PlayState::Paused, 1, 0.0},
        {DirectorWrapMode::Hold, PlayState::Playing, 1, 1.0},
        {DirectorWrapMode::Loop, PlayState::Playing, 3, 0.8},
    };
    for (const WrapCase& c : cases) {
        // Each mode gets a new engine. The journal is cleared after the boot, so calls made while
        // the previous director goes away are not counted.
        Boot(EngineOptions{});
        journal = {};
        auto timeline = std::make_shared<TimelineAsset>();
        timeline->CreateTrack().CreateClip(Asset("a"), 0.0, 0.25);
        timeline->CreateTrack().CreateClip(Asset("end"), 0.75, 0.25);
        PlayableDirector& director = MakeDirector(timeline);
        director.extrapolationMode = c.mode;
        int stopped = 0;
        director.stopped.AddListener([&](PlayableDirector&) { ++stopped; });
        director.Play();
        // This step evaluates time 0, so the 2.8 seconds that follow are all spent moving.
        Step();
        StepSeconds(2.8);
        const auto plays = journal.Of("OnBehaviourPlay");
        EXPECT_EQ(std::count(plays.begin(), plays.end(), "a"), c.plays) << static_cast<int>(c.mode);
        EXPECT_EQ(std::count(plays.begin(), plays.end(), "end"), c.plays) << static_cast<int>(c.mode);
        EXPECT_EQ(director.state(), c.stateAfter) << static_cast<int>(c.mode);
        EXPECT_NEAR(director.time(), c.timeAfter, 1e-3) << static_cast<int>(c.mode);
        EXPECT_EQ(stopped, c.mode == DirectorWrapMode::None ? 1 : 0);
        EXPECT_EQ(director.graphBuilt(), c.mode != DirectorWrapMode::None);
        if (c.mode == DirectorWrapMode::None) {
            EXPECT_THAT(journal.Of("OnGraphStop"), ElementsAre("a", "end"));
        }
        // The listener refers to the local counter, while the director lives on until the next
        // boot or the end of the test. It has to be removed before the counter goes out of scope.
        director.stopped.RemoveAllListeners();
    }
}

TEST_F(PlayableDirectorTest, PausingLeavesTheTimeWhereItIsAndResumingGoesOn) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("a"), 0.0, 2.0);
    PlayableDirector& director = MakeDirector(timeline);
    director.Play();
    // One step for time 0 and 30 that advance give 30/60 = 0.5.
    Step(31);
    const double at = director.time();
    EXPECT_NEAR(at, 0.5, 1e-6);
    director.Pause();
    EXPECT_EQ(director.state(), PlayState::Paused);
    Step(30);
    EXPECT_EQ(director.time(), at);
    director.Play();
    EXPECT_EQ(director.state(), PlayState::Playing);
    Step();
    // Resuming moves on in the very first step, unlike a fresh start, which spends its first step
    // on the starting time.
    EXPECT_NEAR(director.time(), at + kFrame, 1e-6);
    // A pause leaves the entered clip and resuming enters it again, hence two plays. The graph is
    // kept meanwhile, so OnGraphStart is heard just once.
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("a", "a"));
    EXPECT_THAT(journal.Of("OnBehaviourPause"), ElementsAre("a"));
    EXPECT_THAT(journal.Of("OnGraphStart"), ElementsAre("a"));
}

TEST_F(PlayableDirectorTest, StoppingLeavesTheEnteredClipsStopsTheGraphAndGoesBackToTheInitialTime) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("a"), 0.0, 2.0);
    timeline->CreateTrack().CreateClip(Asset("b"), 1.5, 0.5);
    PlayableDirector& director = MakeDirector(timeline);
    // initialTime is where Stop returns to, while SetTime places the director there for the first
    // run.
    director.initialTime = 0.25;
    director.SetTime(0.25);
    director.Play();
    Step(10);
    // Clearing here leaves only the calls made by Stop.
    journal = {};
    director.Stop();
    // Only "a" was entered, so only it is paused. "b" starts at 1.5, and ten steps from 0.25 reach
    // just 0.4, but it was part of the graph and hears OnGraphStop too.
    EXPECT_THAT(journal.lines, ElementsAre("a OnBehaviourPause", "a OnGraphStop", "b OnGraphStop"));
    EXPECT_FALSE(director.graphBuilt());
    EXPECT_EQ(director.time(), 0.25);
    // A second stop finds no graph and must not call the hooks again.
    director.Stop();
    EXPECT_EQ(journal.lines.size(), 3u);
    // Playing again builds a new graph from the initial time.
    director.Play();
    Step();
    EXPECT_THAT(journal.Of("OnGraphStart"), ElementsAre("a", "b"));
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("a"));
}

// A jump differs from time passing normally: a clip that lies wholly between two frames is entered
// and left, but one that SetTime jumps over hears nothing.
TEST_F(PlayableDirectorTest, SetTimeJumpsWithoutEnteringTheClipsItJumpsOver) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("skipped"), 0.5, 0.25);
    timeline->CreateTrack().CreateClip(Asset("target"), 1.0, 1.0);
    PlayableDirector& director = MakeDirector(timeline);
    director.Play();
    Step(2);
    director.SetTime(1.5);
    Step();
    // Exact equality: the step after a jump evaluates the new time itself and does not add a frame
    // to it.
    EXPECT_EQ(director.time(), 1.5);
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("target"));
    // Back to before the target: it is left.
    director.SetTime(0.0);
    Step();
    EXPECT_THAT(journal.Of("OnBehaviourPause"), ElementsAre("target"));
    EXPECT_THROW(director.SetTime(-1), std::invalid_argument);
    EXPECT_THROW(director.SetTime(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    // The refused values left the time as it was.
    EXPECT_EQ(director.time(), 0.0);
}

TEST_F(PlayableDirectorTest, AManualDirectorMovesOnlyWhenToldAndEvaluateBuildsTheGraph) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("a"), 0.5, 0.5);
    PlayableDirector& director = MakeDirector(timeline);
    director.timeUpdateMode = DirectorUpdateMode::Manual;
    director.SetTime(0.75);
    // Evaluate works without Play: it builds the graph and enters the clip at 0.75, while the
    // state stays Paused.
    director.Evaluate();
    EXPECT_TRUE(director.graphBuilt());
    EXPECT_EQ(director.state(), PlayState::Paused);
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("a"));
    director.Play();
    // Sixty frames pass while playing, yet in manual mode neither the time nor the set of entered
    // clips changes.
    Step(60);
    EXPECT_EQ(director.time(), 0.75);
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("a"));
    // 1.25 lies behind the clip's end at 1.0, but the clip is only left once Evaluate runs.
    director.SetTime(1.25);
    director.Evaluate();
    EXPECT_THAT(journal.Of("OnBehaviourPause"), ElementsAre("a"));
}

TEST_F(PlayableDirectorTest, UnscaledTimeRunsWhileTheGameIsStopped) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("a"), 0.0, 5.0);
    PlayableDirector& scaled = MakeDirector(timeline);
    // Two directors may share one timeline, because each builds its own graph and keeps its own
    // time.
    PlayableDirector& unscaled = MakeDirector(timeline);
    unscaled.timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
    scaled.Play();
    unscaled.Play();
    // Both directors use this step to evaluate time 0, so the 30 steps at time scale 0 give 0.5 to
    // the unscaled one alone.
    Step();
    Time::SetTimeScale(0);
    Step(30);
    Time::SetTimeScale(1);
    EXPECT_EQ(scaled.time(), 0.0);
    EXPECT_NEAR(unscaled.time(), 0.5, 1e-6);
}

TEST_F(PlayableDirectorTest, PlayOnAwakePlaysEachTimeTheObjectBecomesActiveAndDeactivatingStops) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("a"), 0.0, 5.0);
    SceneObject& object = SceneObject::Create("Cutscene");
    PlayableDirector& director = object.AddComponent<PlayableDirector>();
    EXPECT_TRUE(director.playOnAwake);
    // The component was added to an active object before it had a timeline, so the object is
    // switched off and on to make it play with one.
    director.playableAsset = timeline;
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(director.state(), PlayState::Playing);
    Step(10);
    object.SetActive(false);
    // Deactivating the object is a stop, not a pause: the graph is dropped and the clip hears
    // OnGraphStop.
    EXPECT_FALSE(director.graphBuilt());
    EXPECT_THAT(journal.Of("OnGraphStop"), ElementsAre("a"));
    object.SetActive(true);
    Step();
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("a", "a"));
    // Ten steps had moved the time on before, but activation builds a new graph whose first step
    // evaluates the initial time 0.
    EXPECT_EQ(director.time(), 0.0);
}

// Both Play and Evaluate meet a null timeline here; neither may throw or change the state.
TEST_F(PlayableDirectorTest, PlayingWithoutATimelineWarnsAndDoesNothing) {
    PlayableDirector& director = MakeDirector(nullptr);
    director.Play();
    director.Evaluate();
    EXPECT_EQ(director.state(), PlayState::Paused);
    EXPECT_TRUE(log.Contains("no timeline"));
}

TEST_F(PlayableDirectorTest, AClipThatStopsItsDirectorFromItsHookEndsThePassCleanly) {
    auto timeline = std::make_shared<TimelineAsset>();
    // The hook needs the director, which is made only after its timeline. It captures this pointer
    // by reference, and the pointer is set before the first hook can run.
    PlayableDirector* director = nullptr;
    timeline->CreateTrack().CreateClip(Asset("stopper",
                                             [&](const std::string& hook) {
                                                 if (hook == "OnBehaviourPlay") {
                                                     director->Stop();
                                                 }
                                             }),
                                       0.0, 1.0);
    timeline->CreateTrack().CreateClip(Asset("other"), 0.0, 1.0);
    director = &MakeDirector(timeline);
    director->Play();
    Step(3);
    EXPECT_FALSE(director->graphBuilt());
    // "other" also starts at 0 and was due in the same pass, but the graph was stopped before its
    // turn, so it is never entered. Both still hear OnGraphStop, because both were part of the
    // graph.
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("stopper"));
    EXPECT_THAT(journal.Of("OnGraphStop"), ElementsAre("stopper", "other"));
}

TEST_F(PlayableDirectorTest, AClipThatDestroysItsDirectorsObjectEndsThePassCleanly) {
    auto timeline = std::make_shared<TimelineAsset>();
    PlayableDirector* director = nullptr;
    timeline->CreateTrack().CreateClip(Asset("bomb",
                                             [&](const std::string& hook) {
                                                 if (hook == "OnBehaviourPlay") {
                                                     // Unlike a plain stop, this takes away the director
                                                     // itself in the middle of its own evaluation, so the
                                                     // pass must not touch it after the hook returns.
                                                     DestroyImmediate(director->gameObject());
                                                 }
                                             }),
                                       0.0, 1.0);
    timeline->CreateTrack().CreateClip(Asset("other"), 0.0, 1.0);
    director = &MakeDirector(timeline);
    director->Play();
    Step(3);
    // The director pointer is dangling by now, so the test looks only at the journal, which
    // belongs to the fixture.
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("bomb"));
    EXPECT_THAT(journal.Of("OnGraphStop"), ElementsAre("bomb", "other"));
}

// An exception from one clip's hook must not reach Step or keep the clips after it from being
// entered in the same frame.
TEST_F(PlayableDirectorTest, AFailingClipIsLoggedAndTheOthersGoOn) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->CreateTrack().CreateClip(Asset("bad",
                                             [](const std::string& hook) {
                                                 if (hook == "OnBehaviourPlay") {
                                                     throw std::runtime_error("broken clip");
                                                 }
                                             }),
                                       0.0, 1.0, "bad clip");
    timeline->CreateTrack().CreateClip(Asset("good"), 0.0, 1.0);
    PlayableDirector& director = MakeDirector(timeline);
    director.Play();
    Step();
    // "bad" is listed too, because its line is written before the reaction throws.
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("bad", "good"));
    EXPECT_TRUE(log.Contains("broken clip"));
    // The clip's display name has to be in the log beside the exception's text, so that the
    // failing clip can be found.
    EXPECT_TRUE(log.Contains("bad clip"));
}

TEST_F(PlayableDirectorTest, PlayingAnotherTimelineStopsTheFirst) {
    auto first = std::make_shared<TimelineAsset>();
    first->CreateTrack().CreateClip(Asset("first"), 0.0, 1.0);
    auto second = std::make_shared<TimelineAsset>();
    second->CreateTrack().CreateClip(Asset("second"), 0.0, 1.0);
    PlayableDirector& director = MakeDirector(first);
    director.Play();
    Step(5);
    // Passing a timeline replaces playableAsset and ends the running graph first, although the
    // director was already playing. A plain Play in that state does nothing.
    director.Play(second);
    Step();
    EXPECT_THAT(journal.Of("OnGraphStop"), ElementsAre("first"));
    EXPECT_THAT(journal.Of("OnBehaviourPlay"), ElementsAre("first", "second"));
    EXPECT_EQ(director.playableAsset, second);
}

} // namespace
} // namespace pelto
