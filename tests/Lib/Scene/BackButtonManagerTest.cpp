/*
 * Checks a manager that keeps a stack of back handlers and reacts to the Escape key. A press takes
 * the top handler off and calls it with true, code can pop one with false, and a press on an empty
 * stack runs the generic action instead. The handlers write to a shared list of calls, which the
 * tests compare in order. Most rules sit in one table whose cases each run on a freshly booted
 * engine.
 */
#include "Lib/Scene/BackButtonManager.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

// A manager on its own object; each press is a real Escape going down in one frame and up in the next.
class BackButtonManagerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the manager needs a running engine to be created in.
        EngineFixture::SetUp();
        manager = &SceneObject::Create("BackButtonManager").AddComponent<BackButtonManager>();
        Step();
    }

    // The key must go up again in a frame of its own. While it stays down, a second key-down would
    // not count as a new press.
    void Press() {
        E().input().QueueKeyDown(KeyCode::Escape);
        Step();
        E().input().QueueKeyUp(KeyCode::Escape);
        Step();
    }

    // A handler that writes "name:true" or "name:false" to the calls.
    BackButtonManager::BackAction Handler(const std::string& name) {
        // The name is captured by copy because the handler outlives this call; the list is reached
        // through the fixture.
        return [this, name](bool pressed) { calls.push_back(name + (pressed ? ":true" : ":false")); };
    }
    void Generic() {
        manager->SetGenericAction([this] { calls.push_back("generic"); });
    }

    // Belongs to its scene object, not to the fixture. After a new boot or the object's
    // destruction the pointer is stale and must be set again before use.
    BackButtonManager* manager = nullptr;
    std::vector<std::string> calls;
};

TEST_F(BackButtonManagerTest, StartsEnabledWithAnEmptyStackAndADoNothingGenericAction) {
    EXPECT_TRUE(manager->isEnable);
    EXPECT_TRUE(manager->backActionStack.empty());
    // Stops the test here if the action is empty, before the press would run it.
    ASSERT_TRUE(manager->genericBackAction);
    Press(); // the empty action runs and nothing fails
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(BackButtonManagerTest, FollowsItsStackRulesCaseByCase) {
    // One rule: its description, the steps to run, the calls expected in order, and the number of
    // handlers left on the stack.
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
        size_t left;
    };
    // The steps capture the fixture, not the manager, so they use whichever manager the loop below
    // has just created.
    const std::vector<Case> cases = {
        {"A then B: presses call B, then A, then the generic action",
         [this] {
             Generic();
             manager->SetAction(Handler("A"));
             manager->SetAction(Handler("B"));
             Press();
             Press();
             // The first two presses emptied the stack, so this one falls through to the generic
             // action.
             Press();
         },
         {"B:true", "A:true", "generic"},
         0},
        {"PopAction() calls the top with false and leaves the rest",
         [this] {
             manager->SetAction(Handler("A"));
             manager->SetAction(Handler("B"));
             manager->PopAction();
         },
         {"B:false"},
         1},
        {"PopAction(true) by code says the button caused it",
         [this] {
             manager->SetAction(Handler("A"));
             manager->PopAction(true);
         },
         {"A:true"},
         0},
        {"PopAction() on an empty stack does nothing, not even the generic action",
         [this] {
             Generic();
             manager->PopAction();
             manager->PopAction(true);
         },
         {},
         0},
        {"disabled, presses do nothing at all; enabled again, they work",
         [this] {
             Generic();
             manager->SetAction(Handler("A"));
             // Presses made while disabled are dropped, not saved up. A is still there afterwards:
             // the first press after enabling calls it and the second is generic.
             manager->SetDisable();
             Press();
             Press();
             manager->SetEnable();
             Press();
             Press();
         },
         {"A:true", "generic"},
         0},
        {"disabled with an empty stack, the generic action does not run either",
         [this] {
             Generic();
             manager->SetDisable();
             Press();
         },
         {},
         0},
        {"a handler without argument ignores why it was called",
         [this] {
             manager->SetAction(std::function<void()>([this] { calls.push_back("plain"); }));
             manager->SetAction(std::function<void()>([this] { calls.push_back("plain"); }));
             // One handler is popped by code and the other by a press, yet both write the same
             // text, since neither sees the flag.
             manager->PopAction();
             Press();
         },
         {"plain", "plain"},
         0},
        {"a failing handler is still gone after the press, and the next press goes on",
         [this] {
             manager->SetAction(Handler("A"));
             // This handler is on top, so the first press reaches it. It must leave the stack even
             // though it throws; otherwise the second press would meet it again and never get to
             // A.
             manager->SetAction([](bool) { throw std::runtime_error("broken dialog"); });
             Press();
             Press();
         },
         {"A:true"},
         0},
        {"DestroyOneAction removes the top without calling it; on an empty stack it does nothing",
         [this] {
             manager->SetAction(Handler("A"));
             manager->SetAction(Handler("B"));
             manager->DestroyOneAction();
             // B was removed silently just before, so this pops A and gives "A:false". The two
             // removals after it find an empty stack.
             manager->PopAction();
             manager->DestroyOneAction();
             manager->DestroyOneAction();
         },
         {"A:false"},
         0},
        {"DestroyAllAction empties the stack without calling anything; the next press is generic",
         [this] {
             Generic();
             manager->SetAction(Handler("A"));
             manager->SetAction(Handler("B"));
             manager->DestroyAllAction();
             Press();
         },
         {"generic"},
         0},
        {"a handler that registers another puts it above what is left",
         [this] {
             manager->SetAction(Handler("A"));
             // B has to be off the stack before it runs. The stack is then A, C when it returns;
             // removing the top only after the call would throw away C instead of B.
             manager->SetAction([this](bool pressed) {
                 calls.push_back(pressed ? "B:true" : "B:false");
                 manager->SetAction(Handler("C"));
             });
             Press();
             Press();
             Press();
         },
         {"B:true", "C:true", "A:true"},
         0},
        {"an Escape held down over many frames is one press",
         [this] {
             manager->SetAction(Handler("A"));
             manager->SetAction(Handler("B"));
             E().input().QueueKeyDown(KeyCode::Escape);
             // Only the key going down counts. If the held key counted in each of these ten
             // frames, A and the generic action would run too.
             Step(10);
             E().input().QueueKeyUp(KeyCode::Escape);
             Step();
         },
         {"B:true"},
         1},
        {"other keys are not the back button",
         [this] {
             // With both a generic action and a handler set, a key wrongly taken for the back
             // button would leave a trace in the calls.
             Generic();
             manager->SetAction(Handler("A"));
             for (KeyCode key : {KeyCode::Backspace, KeyCode::Return, KeyCode::Space}) {
                 E().input().QueueKeyDown(key);
                 Step();
                 E().input().QueueKeyUp(key);
                 Step();
             }
         },
         {},
         1},
        {"an empty callback counts as doing nothing, so the slots are never empty",
         [this] {
             manager->SetGenericAction(nullptr);
             // Empty callbacks still take a place on the stack: two presses remove these two, and
             // the third runs the generic action, which was also set to nothing.
             manager->SetAction(BackButtonManager::BackAction());
             manager->SetAction(BackButtonManager::Action());
             Press();
             Press();
             Press();
         },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boots again for each case, so handlers, a generic action or a disabled state from one
        // case cannot reach the next.
        Boot(EngineOptions{});
        manager = &SceneObject::Create("BackButtonManager").AddComponent<BackButtonManager>();
        Step();
        // The list belongs to the fixture and survives the boot, so it is emptied by hand.
        calls.clear();
        c.run();
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(manager->backActionStack.size(), c.left);
    }
}

TEST_F(BackButtonManagerTest, IsTheScenesOneManagerAndKeepsItsStackUntilItGoes) {
    EXPECT_EQ(BackButtonManager::Instance(), manager);
    manager->SetAction(Handler("A"));
    Step(5);
    EXPECT_EQ(manager->backActionStack.size(), 1u) << "frames alone never clear it";
    Destroy(manager->gameObject());
    // The destruction gets a frame to take effect before the instance is asked for. The manager
    // pointer must not be used from here on.
    Step();
    EXPECT_FALSE(BackButtonManager::ExistsInstance());
    EXPECT_TRUE(calls.empty()) << "a manager that goes calls none of its handlers";
}

} // namespace
} // namespace pelto
