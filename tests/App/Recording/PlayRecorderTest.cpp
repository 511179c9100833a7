/*
 * Records a scripted play on one engine and checks that a replay on a fresh engine gives each
 * frame the same input, pauses and sizes. Script plays the part of the window, Watch notes what
 * the engine really applied, and Digest supplies the state that recorder and replayer compare at
 * certain frames. The replaying engines get no script, so whatever happens there comes from the
 * recording. The later tests make a replay go wrong, by a moved event or an early end, and check
 * what is reported.
 */
#include "App/Recording/PlayRecorder.h"
#include "App/Recording/PlayReplayer.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pelto {
namespace {

using Kind = PlayRecording::Event::Kind;

// What each frame's input step applied, the pauses and the screen sizes, as the game would see them.
struct Seen {
    // Keyed by frame number. A frame where nothing happened has no entry, and the strings keep
    // their order, so comparing two maps also compares the order within a frame.
    std::map<int64_t, std::vector<std::string>> frames;
};

// The text serves only for comparison: kind and key appear as numbers, and a position of 10.5 as
// "10.500000".
std::string Describe(const InputState::QueuedEvent& e) {
    return std::to_string(static_cast<int>(e.kind)) + "@" + std::to_string(e.position.x) + "," +
           std::to_string(e.position.y) + "/" + std::to_string(static_cast<int>(e.key));
}

// The hook and the listeners keep references to both arguments, so `seen` must outlive the
// engine's last frame; the test declares it before the engine.
void Watch(Engine& engine, Seen& seen) {
    engine.AddHook(FramePhase::Input, [&engine, &seen] {
        for (const auto& e : engine.input().AppliedEvents()) {
            seen.frames[engine.time().frameCount].push_back(Describe(e));
        }
    });
    engine.applicationPauseChanged.AddListener([&engine, &seen](bool paused) {
        seen.frames[engine.time().frameCount].push_back(paused ? "pause" : "resume");
    });
    engine.screen().sizeChanged.AddListener([&engine, &seen](int w, int h) {
        seen.frames[engine.time().frameCount].push_back("size " + std::to_string(w) + "x" +
                                                        std::to_string(h));
    });
}

// The "stage": the pointer's last position and how many presses there were.
std::vector<SummaryField> Digest(const Engine& engine) {
    // Digest receives a const engine, while the accessors used here need a non-const one. It only
    // reads through them.
    auto& e = const_cast<Engine&>(engine);
    // The order matters: the first field that differs is the one a divergence names. The explicit
    // types select the kind of each field.
    return {{"x", double{e.input().PointerPosition().x}},
            {"held", e.input().PointerHeld()},
            {"width", int64_t{e.screen().Width()}}};
}

// Plays a little script on `engine`: what a window and a bot would queue, frame by frame.
void Script(Engine& engine, int frame) {
    InputState& input = engine.input();
    switch (frame) {
    // Two events in one frame, so that the replay has to keep their order as well as their frame.
    case 3:
        input.QueuePointerDown({10.5f, 20.25f});
        input.QueuePointerMove({11.5f, 20.25f});
        break;
    case 4:
        engine.SetApplicationPaused(true);
        input.QueueKeyDown(KeyCode::Escape);
        break;
    case 5:
        engine.SetApplicationPaused(false);
        engine.screen().SetSize(600, 1000);
        input.QueueKeyUp(KeyCode::Escape);
        break;
    // The release comes after the digest of frame 60, which therefore sees the pointer still held,
    // at x 11.5.
    case 70:
        input.QueuePointerUp({99.0f, 1.0f});
        break;
    default:
        break;
    }
}

TEST(PlayRecorderTest, AReplayGivesEachFrameTheInputPausesAndSizesOfTheRecordedOne) {
    test::TempDir dir;
    const auto file = dir.path() / "play.jsonl";
    Seen recorded, replayed;
    {
        // The recording engine lives in its own block and is gone before the replay starts, so the
        // file alone carries the play across.
        Engine engine(EngineOptions{});
        Watch(engine, recorded);
        PlayRecording start;
        start.mode = "test";
        PlayRecorder recorder(engine, start, Digest);
        // In the platform step, as a window's event pump gives them.
        engine.AddHook(FramePhase::Platform,
                       [&engine] { Script(engine, static_cast<int>(engine.time().frameCount)); });
        engine.RunFrames(100);
        recorder.Finish(100, file);
        EXPECT_EQ(recorder.recording().digests.size(), 1u) << "one at frame 60";
    }
    const PlayRecording recording = PlayRecording::Read(file);
    EXPECT_EQ(recording.frames, 100);
    // Two events in frame 3, a pause and a key in frame 4, a resume, a size and a key in frame 5,
    // and the release in frame 70 make eight.
    ASSERT_EQ(recording.events.size(), 8u);
    EXPECT_EQ(recording.events[0].kind, Kind::PointerDown);
    EXPECT_EQ(recording.events[0].frame, 3);
    {
        Engine engine(EngineOptions{});
        Watch(engine, replayed);
        PlayReplayer replayer(engine, recording, Digest);
        engine.RunFrames(100);
        EXPECT_TRUE(replayer.Finish(100)) << replayer.divergence();
    }
    EXPECT_EQ(replayed.frames, recorded.frames);
    // Two empty logs would also be equal; this shows that the watching really caught something.
    EXPECT_EQ(recorded.frames.at(3).size(), 2u);
}

TEST(PlayRecorderTest, AReplayThatGoesAnotherWayStopsAtTheNextDigestAndSaysWhere) {
    test::TempDir dir;
    const auto file = dir.path() / "play.jsonl";
    {
        Engine engine(EngineOptions{});
        PlayRecording start;
        PlayRecorder recorder(engine, start, Digest);
        engine.AddHook(FramePhase::Platform,
                       [&engine] { Script(engine, static_cast<int>(engine.time().frameCount)); });
        engine.RunFrames(200);
        recorder.Finish(200, file);
    }
    const PlayRecording recording = PlayRecording::Read(file);
    // The release, at frame 70, moved before the digest of frame 60.
    PlayRecording moved = recording;
    // Only the frame changes, and the list stays in order because the event before the release is
    // at frame 5. By frame 60 the replay then has the pointer at 99.0, where the recorded play had
    // 11.5.
    for (auto& e : moved.events) {
        if (e.kind == Kind::PointerUp) {
            e.frame = 59;
        }
    }
    struct Case {
        const char* what;
        const PlayRecording* recording;
        std::string says;
        int64_t framesRun;
    };
    // An empty `says` stands for a replay that matches to its end.
    const std::vector<Case> cases = {
        {"as recorded", &recording, "", 200},
        {"the release moved", &moved, "frame 60: x is 99.0, recorded 11.5", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine(EngineOptions{});
        PlayReplayer replayer(engine, *c.recording, Digest);
        int64_t frames = 0;
        // The loop ends when the replayer asks the engine to quit, which is how a divergence at
        // frame 60 stops the run after 60 frames instead of 200. Without one, the recording's
        // length ends it.
        while (!engine.quitRequested() && frames < c.recording->frames) {
            engine.Frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesRun);
        const bool same = replayer.Finish(frames);
        EXPECT_EQ(same, c.says.empty()) << replayer.divergence();
        // `held` differs at frame 60 too, but only x is named, as it comes first in the digest.
        EXPECT_EQ(replayer.divergence(), c.says);
    }
}

TEST(PlayRecorderTest, AReplayThatEndsEarlySaysWhen) {
    // With no events and no digests in it, the recording can differ from the replay in its length
    // alone.
    PlayRecording recording;
    recording.frames = 50;
    Engine engine(EngineOptions{});
    PlayReplayer replayer(engine, recording, Digest);
    engine.RunFrames(20);
    EXPECT_FALSE(replayer.Finish(20));
    EXPECT_EQ(replayer.divergence(), "frame 20: the replay ended there, the recording after frame 50");
}

} // namespace
} // namespace pelto
