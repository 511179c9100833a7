/*
 * Checks how a sequence lays out its children in time, drives them, and ends them. Most tests
 * build children with Traced, which logs start, end and kill events stamped with the frame number,
 * then step the engine and compare the log. Times turn into frames at 60 to the second, so an
 * event at 0.25 seconds lands in frame 15. Building has to be finished before the first step,
 * after which a sequence refuses additions.
 */
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Color.h"
#include "Engine/Tween/Sequence.h"
#include "Engine/Tween/TransformTween.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class TweenSequenceTest : public test::EngineFixture {
protected:
    std::vector<std::string> events;
    float a = 0, b = 0, c = 0;

    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::FrameCount())); }

    // The accessors keep a reference to v, so it must outlive the tween; the fixture's own floats
    // do. Linear easing makes v equal to the elapsed share of the duration, which lets tests
    // predict values midway.
    Tween Traced(const std::string& name, float& v, float duration) {
        return Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { Note(name + " start"); })
            .OnComplete([this, name] { Note(name + " end"); })
            .OnKill([this, name] { Note(name + " kill"); });
    }
};

TEST_F(TweenSequenceTest, AppendJoinInsertIntervalAndCallbackPlayInTimeOrder) {
    Sequence s = Sequence::Create();
    // Join starts b together with a, and the interval counts from a's end: 0.5 + 0.25 = 0.75
    // seconds. Insert places c at 0.1 to 0.2 seconds, inside that span, so the length does not
    // grow.
    s.Append(Traced("a", a, 0.5f))
        .Join(Traced("b", b, 0.25f))
        .AppendInterval(0.25f)
        .AppendCallback([this] { Note("callback"); })
        .Insert(0.1f, Traced("c", c, 0.1f))
        .OnComplete([this] { Note("sequence end"); });
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    Step(60);
    // Children that end early are not killed until the whole sequence finishes, which is why the
    // three kills share frame 45.
    EXPECT_THAT(events, ElementsAre("a start@1", "b start@1", "c start@6", "c end@12", "b end@15", "a end@30",
                                    "callback@45", "sequence end@45", "a kill@45", "b kill@45", "c kill@45"))
        << "a finished sequence is killed, and its children with it";
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, KillingASequenceMidwayKillsItsChildrenWhereTheyStand) {
    Sequence s = Sequence::Create();
    Tween first = Traced("a", a, 0.5f);
    Tween second = Traced("b", b, 0.5f);
    s.Append(first).Append(second);
    Step(15);
    s.Kill();
    // The second child had not begun, yet it still gets its kill event, without a start or an end.
    EXPECT_THAT(events, ElementsAre("a start@1", "a kill@15", "b kill@15"));
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    // Stepping on shows that nothing drives the values any more: a stays at 15 / 30 = 0.5.
    Step(60);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 0);
}

TEST_F(TweenSequenceTest, KillingASequenceCompletingItPutsEveryChildAtItsEnd) {
    Sequence s = Sequence::Create();
    s.Append(Traced("a", a, 0.2f)).Join(Traced("b", b, 0.2f)).OnComplete([this] { Note("sequence end"); });
    Step(3);
    s.Kill(true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // No step runs after the kill, so everything lands in frame 3: first the children's ends, then
    // the sequence's, then the kills.
    EXPECT_THAT(events, ElementsAre("a start@1", "b start@1", "a end@3", "b end@3", "sequence end@3",
                                    "a kill@3", "b kill@3"));
}

TEST_F(TweenSequenceTest, ADelayedScaleTweenWithOutElasticSquashesAndSpringsBack) {
    Transform& t = SceneObject::Create("enemy").transform();
    t.SetLocalScale(Vector3(1, 0.1f, 1));
    bool done = false;
    Sequence s = Sequence::Create();
    s.AppendInterval(0.5f)
        .Append(TransformTween::LocalScaleY(t, 1, 1).SetEase(Ease::OutElastic))
        .OnComplete([&] { done = true; });
    Step(30);
    // The delay covers frames 1 to 30, during which the tween must not write the scale.
    EXPECT_FLOAT_EQ(t.localScale().y, 0.1f);
    float peak = 0;
    // Stops at frame 89, one short of the end at 0.5 + 1 = 1.5 seconds, and samples each frame
    // because the overshoot is brief.
    for (int i = 0; i < 59; ++i) {
        Step();
        peak = std::max(peak, t.localScale().y);
    }
    EXPECT_GT(peak, 1.0f) << "the spring overshoots";
    EXPECT_FALSE(done);
    Step();
    EXPECT_EQ(t.localScale().y, 1.0f);
    EXPECT_EQ(t.localScale().x, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenSequenceTest, ASequencesOwnLoopsReplayItsTimeline) {
    struct Case {
        LoopType type;
        int frames;
        float expected;
    };
    // 75 frames are 1.25 seconds, a quarter into the second pass: Restart climbs again to 0.25,
    // while Yoyo runs back to 1 - 0.25 = 0.75. At 120 frames Yoyo is back at its start.
    for (Case k : {Case{LoopType::Restart, 75, 0.25f}, Case{LoopType::Yoyo, 75, 0.75f},
                   Case{LoopType::Yoyo, 120, 0}}) {
        SCOPED_TRACE(static_cast<int>(k.type));
        a = 0;
        int callbacks = 0;
        Sequence s = Sequence::Create();
        s.Append(Tween::To([this] { return a; }, [this](float x) { a = x; }, 1, 1).SetEase(Ease::Linear))
            .InsertCallback(0, [&] { ++callbacks; })
            .SetLoops(2, k.type);
        Step(k.frames);
        EXPECT_NEAR(a, k.expected, 1e-3f);
        EXPECT_EQ(callbacks, k.type == LoopType::Restart ? 2 : 1) << "callbacks fire going forwards";
        // At 75 frames the sequence is still running and its callback refers to a local counter,
        // so it has to end before the next case begins.
        s.Kill();
    }
}

TEST_F(TweenSequenceTest, ASequenceCannotChangeOnceItPlaysNorTakeATweenTwice) {
    Sequence s = Sequence::Create();
    Tween child = Traced("a", a, 1);
    s.Append(child);
    EXPECT_THROW(s.Append(child), std::logic_error);
    EXPECT_THROW(s.Append(Traced("b", b, 1).SetLoops(-1)), std::logic_error);
    Step();
    EXPECT_THROW(s.Append(Traced("c", c, 1)), std::logic_error);
    EXPECT_THROW(Sequence().Append(child), std::logic_error);
    // Killing the child's own handle has no effect while a sequence holds it.
    child.Kill();
    EXPECT_TRUE(child.IsActive()) << "a child is driven by its sequence";
}

TEST_F(TweenSequenceTest, PrependPutsATweenFirstAndMovesTheRestLater) {
    Sequence s = Sequence::Create();
    // Each prepend shifts what is already there: a moves to 0.25 seconds, then the interval moves
    // b to 0.25 and a to 0.5.
    s.Append(Traced("a", a, 0.25f)).Prepend(Traced("b", b, 0.25f)).PrependInterval(0.25f);
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    Step(45);
    // At the shared boundary in frame 30, b ends before a starts. The kills follow the timeline
    // too, although a was added first.
    EXPECT_THAT(events,
                ElementsAre("b start@15", "b end@30", "a start@30", "a end@45", "b kill@45", "a kill@45"));
}

} // namespace
} // namespace pelto
