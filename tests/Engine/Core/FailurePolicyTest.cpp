/*
 * Checks that an exception thrown somewhere in a frame becomes one logged error while the rest of
 * that frame still runs. The parameterised test takes the place of the throw from a table, either
 * a behaviour's update or a hook of a phase, and runs one body for all of them. Hooks write to a
 * shared call list, and the fixture's log capture holds the errors. A warm-up frame comes first,
 * then the frame under test, then normal ones. The last test calls the policy directly, without an
 * engine.
 */
#include "Engine/Core/FailurePolicy.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shared by the tests of this process, so SetUp empties it and the bodies clear it again before
// the part they check.
std::vector<std::string> calls;

// Throws from Update while `fail` is set; records its LateUpdate.
class Faulty : public Behaviour {
public:
    bool fail = true;
    void Update() override {
        if (fail) {
            throw std::runtime_error("update broke");
        }
    }
    void LateUpdate() override { calls.push_back("late update"); }
};

class FailurePolicyTest : public test::EngineFixture {
protected:
    void SetUp() override {
        calls.clear();
        EngineFixture::SetUp();
        // The scene must be registered before a test asks for it by name. Its root object gives
        // the load something to build.
        E().scenes().Register("Next", [](Scene&) { SceneObject::Create("next root"); });
    }
};

// Where in the frame the failure happens: a behaviour, or a frame hook of one phase.
struct FailurePlace {
    const char* name;
    bool inBehaviour;
    // Read only when the failure is in a hook. For a behaviour the test uses Tweens instead,
    // because the Update phase accepts no hooks.
    FramePhase phase;
};

// GoogleTest finds this through argument-dependent lookup and prints the place's name, not its raw
// bytes, when a case fails.
void PrintTo(const FailurePlace& place, std::ostream* out) {
    *out << place.name;
}

class FailureAnywhereTest : public FailurePolicyTest, public ::testing::WithParamInterface<FailurePlace> {};

TEST_P(FailureAnywhereTest, AThrowIsLoggedAndEveryLaterStepOfTheFrameStillRuns) {
    const FailurePlace place = GetParam();
    // The hook captures this flag by reference, so the same hook can throw in the first half and
    // be harmless in the second.
    bool failing = true;
    Ref<Faulty> faulty(SceneObject::Create("faulty").AddComponent<Faulty>());
    // Just one source may throw per case, since the log is later expected to hold exactly one
    // error.
    faulty->fail = place.inBehaviour;
    if (!place.inBehaviour) {
        E().AddHook(place.phase, [&failing] {
            if (failing) {
                throw std::runtime_error("hook broke");
            }
            calls.push_back("failing hook");
        });
    }
    // Added after the failing hook, so in the hook cases it stands behind the throw in the same
    // phase and shows that the phase goes on to its next hook.
    E().AddHook(place.inBehaviour ? FramePhase::Tweens : place.phase,
                [] { calls.push_back("later hook of the phase"); });
    E().AddHook(FramePhase::EndOfFrame, [] { calls.push_back("end of frame"); });
    Ref<SceneObject> doomed(SceneObject::Create("doomed"));
    // The failure already happens in this frame too. Clearing the calls and the log afterwards
    // leaves only the next frame's results to be checked.
    Step(); // starts everything
    calls.clear();
    log.Clear();

    // Both requests are only queued here and are carried out late in the frame, so they show that
    // a throw does not skip the deferred work.
    Destroy(*doomed);
    SceneManager::LoadScene("Next");
    Step();
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre(HasSubstr(place.inBehaviour ? "Faulty.Update on \"faulty\" failed: update broke"
                                                        : "failed: hook broke")));
    EXPECT_THAT(calls, ::testing::Contains("later hook of the phase"));
    EXPECT_THAT(calls, ::testing::Contains("end of frame"));
    EXPECT_FALSE(doomed) << "the destroys ran";
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Next") << "the scene load ran";

    // The next frame is a normal one: hooks may again be added and removed while a phase runs.
    failing = false;
    // The scene load may have taken the old scene's objects with it, so the reference is tested
    // before it is used.
    if (faulty) {
        faulty->fail = false;
    }
    calls.clear();
    log.Clear();
    int added = 0;
    // The inner hook is added during the first of the two passes and must wait for the second,
    // which is why it is counted once. The end-of-frame hook runs in both and is counted twice.
    E().AddHook(FramePhase::Tweens, [&] {
        if (added == 0) {
            added = E().AddHook(FramePhase::Tweens, [] { calls.push_back("added while running"); });
        }
    });
    Step(2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "added while running"), 1) << "from the next pass on";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end of frame"), 2);
}

// The lambda turns each name into part of a test name, so the names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Places, FailureAnywhereTest,
                         ::testing::Values(FailurePlace{"Update", true, FramePhase::Update},
                                           FailurePlace{"InputHook", false, FramePhase::Input},
                                           FailurePlace{"PhysicsHook", false, FramePhase::Physics},
                                           FailurePlace{"TweensHook", false, FramePhase::Tweens},
                                           FailurePlace{"RenderHook", false, FramePhase::Render},
                                           FailurePlace{"EndOfFrameHook", false, FramePhase::EndOfFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FailurePolicyTest, AFailingHookNamesItsStep) {
    E().AddHook(FramePhase::Cameras, [] { throw std::runtime_error("no lens"); });
    Step();
    // The whole message is compared: the policy's caller supplies the step's name, and the
    // exception supplies the text after the colon.
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("a frame hook of the cameras step failed: no lens"));
}

TEST(FailurePolicy, RunsTheCallAndLogsWhatAThrowSaysWithTheCallersWords) {
    LogCapture log;
    int runs = 0;
    // A call that returns normally gives true and logs nothing. The word "unused" would otherwise
    // show up in the message list below.
    EXPECT_TRUE(FailurePolicy::Run([&] { ++runs; }, [](const char*) { return std::string("unused"); }));
    // On a throw the second callable receives the exception's text and builds the full message, so
    // "bad" becomes "the thing failed: bad".
    EXPECT_FALSE(
        FailurePolicy::Run([&] { throw std::invalid_argument("bad"); },
                           [](const char* reason) { return std::string("the thing failed: ") + reason; }));
    EXPECT_EQ(runs, 1);
    EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre("the thing failed: bad"));
}

} // namespace
} // namespace pelto
