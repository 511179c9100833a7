/*
 * Exercises a stream that calls a getter every frame and passes the result through its filters to
 * a callback. Subscribing delivers a first value at once, and each frame after that delivers one
 * more, so three steps give four values before filtering. The getter runs after Update and before
 * LateUpdate, which decides the frame in which a change is seen. A stream is tied to an owner
 * component and ends with it or when its subscription is disposed; StreamPump::Count shows that
 * none is left behind.
 */
#include "Engine/Streams/EveryFrameValue.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Streams/StreamPump.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace pelto {
namespace {

// Sets `value` from a script of (frame, value) pairs, in Update or in LateUpdate.
class Setter : public Behaviour {
public:
    int value = 0;
    bool late = false;
    std::vector<std::pair<int64_t, int>> script;

    void Update() override {
        if (!late) {
            Apply();
        }
    }
    void LateUpdate() override {
        if (late) {
            Apply();
        }
    }

private:
    // Frames without an entry leave the value as it was, and of two entries for one frame the
    // later wins.
    void Apply() {
        for (auto [frame, v] : script) {
            if (frame == engine().time().frameCount) {
                value = v;
            }
        }
    }
};

class EveryFrameValueTest : public test::EngineFixture {
protected:
    struct Seen {
        int64_t frame;
        int value;
        // EXPECT_EQ needs this to compare a whole record, frame and value together.
        friend bool operator==(const Seen&, const Seen&) = default;
    };

    Setter& MakeSetter() { return SceneObject::Create("setter").AddComponent<Setter>(); }

    int64_t Frame() { return E().time().frameCount; }

    std::vector<Seen> seen;
};

// The order of the filters matters. Values 1, 1, 2, 2, 3 arrive as 1, 1, 1, 2, 2, 3 with the one
// from subscribing. Distinct first leaves 1, 2, 3, and skipping one gives 2, 3. Skipping first
// drops a single 1 of three, so distinct still yields 1, 2, 3.
TEST_F(EveryFrameValueTest, FiltersPassOnlyWhatTheyShouldInTheOrderGiven) {
    struct Case {
        const char* name;
        bool distinctFirst;
        bool distinct;
        int skip;
        std::vector<int> values; // the value during each frame, the first at subscription
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"plain", false, false, 0, {1, 1, 2}, {1, 1, 1, 2}},
        {"distinct", true, true, 0, {1, 1, 2, 2, 1}, {1, 2, 1}},
        {"distinct then skip one", true, true, 1, {1, 1, 2, 2, 3}, {2, 3}},
        {"skip one then distinct", false, true, 1, {1, 1, 2, 2, 3}, {1, 2, 3}},
        {"skip more than arrive", false, false, 10, {1, 2, 3}, {}},
        {"negative skip drops none", false, false, -1, {4}, {4, 4}},
    };
    for (const Case& c : cases) {
        Setter& s = MakeSetter();
        s.value = c.values[0];
        std::vector<int> got;
        EveryFrameValue<int> stream(s, [&s] { return s.value; });
        if (c.distinct && c.distinctFirst) {
            stream.DistinctUntilChanged();
        }
        stream.Skip(c.skip);
        if (c.distinct && !c.distinctFirst) {
            stream.DistinctUntilChanged();
        }
        StreamSubscription sub = stream.Subscribe([&got](const int& v) { got.push_back(v); });
        for (int v : c.values) {
            s.value = v;
            Step();
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // The callback and the getter hold references to this iteration's got and setter, so the
        // stream has to end before they do.
        sub.Dispose();
        Destroy(s.gameObject());
        Step();
    }
}

TEST_F(EveryFrameValueTest, AValueSetInUpdateIsSeenThatFrameAndOneSetInLateUpdateTheNext) {
    for (bool late : {false, true}) {
        seen.clear();
        Setter& s = MakeSetter();
        s.late = late;
        Step(); // started
        // Two frames ahead leaves one frame in which the value is still 0, so the change is
        // clearly told from the start.
        const int64_t change = Frame() + 2;
        s.script = {{change, 5}};
        // Subscribing delivers the initial 0, which Skip(1) drops, and the repeated zeros are held
        // back before it. Only the change to 5 can reach the callback.
        EveryFrameValue<int>(s, [&s] { return s.value; })
            .DistinctUntilChanged()
            .Skip(1)
            .Subscribe([this](const int& v) {
                seen.push_back({Frame(), v});
            });
        Step(4);
        ASSERT_EQ(seen.size(), 1u) << (late ? "late" : "update");
        EXPECT_EQ(seen[0], (Seen{late ? change + 1 : change, 5})) << (late ? "late" : "update");
        Destroy(s.gameObject());
        Step();
    }
}

TEST_F(EveryFrameValueTest, TheStreamEndsWithItsOwnerOrWhenDisposed) {
    for (bool dispose : {false, true}) {
        Setter& s = MakeSetter();
        SceneObject& owner = s.gameObject(); // outlives the component destroyed below
        // The getter reads a component on another object, so it stays valid after the owner is
        // destroyed, and the later change to 2 would show up if the stream were still running.
        Setter& source = MakeSetter();
        std::vector<int> got;
        StreamSubscription sub = EveryFrameValue<int>(s, [&source] { return source.value; })
                                     .DistinctUntilChanged()
                                     .Subscribe([&got](const int& v) { got.push_back(v); });
        source.value = 1;
        Step();
        if (dispose) {
            sub.Dispose();
        } else {
            Destroy(s);
        }
        source.value = 2;
        Step(2);
        // 0 came from subscribing and 1 from the one step; the 2 set after the end must be
        // missing.
        EXPECT_EQ(got, (std::vector<int>{0, 1})) << (dispose ? "disposed" : "owner destroyed");
        EXPECT_TRUE(sub.isDisposed());
        EXPECT_EQ(StreamPump::Count(), 0);
        Destroy(source.gameObject());
        Destroy(owner);
        Step();
    }
}

TEST_F(EveryFrameValueTest, DroppingTheHandleKeepsTheStreamAndAFailingCallbackIsLogged) {
    Setter& s = MakeSetter();
    int calls = 0;
    // The returned handle is discarded on purpose, which must not end the stream. Skip(1) uses up
    // the value from subscribing, so the three steps make exactly three calls, the first of which
    // throws.
    EveryFrameValue<int>(s, [&s] { return s.value; }).Skip(1).Subscribe([&calls](const int&) {
        if (++calls == 1) {
            throw std::runtime_error("boom");
        }
    });
    Step(3);
    EXPECT_EQ(calls, 3) << "a throw in one frame does not end the stream";
    EXPECT_TRUE(log.Contains("boom"));
}

// An empty getter is refused by the constructor and an empty callback by Subscribe, before
// anything is added to the pump.
TEST_F(EveryFrameValueTest, EmptyGettersAndCallbacksAreRefused) {
    Setter& s = MakeSetter();
    EXPECT_THROW(EveryFrameValue<int>(s, nullptr), std::invalid_argument);
    EXPECT_THROW(EveryFrameValue<int>(s, [] { return 1; }).Subscribe(nullptr), std::invalid_argument);
    EXPECT_EQ(StreamPump::Count(), 0);
}

} // namespace
} // namespace pelto
