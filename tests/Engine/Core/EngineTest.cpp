/*
 * Checks which engine is current and how long subsystems live. The first tests create, destroy,
 * scope and step several engines and ask after each step which one is current; when the current
 * one goes, the most recently current survivor takes over. The later tests attach subsystems to an
 * engine and follow their destruction through a shared list of names, which must be cleared before
 * it is relied on.
 */
#include "Engine/Core/Engine.h"

#include "Engine/Core/EngineScope.h"
#include "Engine/Core/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

// Notes which engine was current whenever the frame called it.
class CurrentProbe : public Behaviour {
public:
    std::vector<Engine*> seen;
    void Update() override { seen.push_back(Engine::TryCurrent()); }
};

TEST(EngineCurrentTest, ANewEngineIsCurrentAndDestroyingItBringsBackTheOneBefore) {
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    auto a = std::make_unique<Engine>();
    EXPECT_EQ(&Engine::Current(), a.get());
    auto b = std::make_unique<Engine>();
    EXPECT_EQ(&Engine::Current(), b.get());
    b.reset();
    EXPECT_EQ(&Engine::Current(), a.get());
    a.reset();
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_THROW(Engine::Current(), std::logic_error);
}

TEST(EngineCurrentTest, DestroyingAnEngineThatIsNotCurrentLeavesTheCurrentOneAlone) {
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    auto c = std::make_unique<Engine>();
    // The order of becoming current is now a, c, b. Destroying a changes nothing, and destroying b
    // goes back to c.
    b->MakeCurrent();
    a.reset();
    EXPECT_EQ(&Engine::Current(), b.get());
    b.reset();
    EXPECT_EQ(&Engine::Current(), c.get()) << "the one most recently made current";
}

TEST(EngineCurrentTest, AnEngineIsCurrentWhileItsFrameRunsAndTheOtherComesBackAfter) {
    Engine a;
    CurrentProbe* probe = nullptr;
    {
        // At this point a is the only engine; the scope states outright which engine the probe
        // belongs to.
        EngineScope scope(a);
        probe = &SceneObject::Create("probe").AddComponent<CurrentProbe>();
    }
    Engine b;
    ASSERT_EQ(&Engine::Current(), &b);
    // Although b is current, a must be current during its own two frames, giving two entries, and
    // b again afterwards.
    a.RunFrames(2);
    EXPECT_THAT(probe->seen, ElementsAre(&a, &a));
    EXPECT_EQ(&Engine::Current(), &b);
    EXPECT_EQ(&probe->engine(), &a) << "made inside the scope, so it belongs to a";
}

TEST(EngineCurrentTest, MakeCurrentLastsAndScopesNestAndRestore) {
    Engine a;
    Engine b;
    a.MakeCurrent();
    EXPECT_EQ(&Engine::Current(), &a);
    {
        EngineScope outer(b);
        EXPECT_EQ(&Engine::Current(), &b);
        {
            EngineScope inner(a);
            EXPECT_EQ(&Engine::Current(), &a);
        }
        EXPECT_EQ(&Engine::Current(), &b);
    }
    EXPECT_EQ(&Engine::Current(), &a);
}

TEST(EngineCurrentTest, AScopeWhoseEarlierEngineWasDestroyedFallsBackToTheMostRecentlyCurrent) {
    Engine a;
    auto b = std::make_unique<Engine>();
    {
        EngineScope scope(a);
        // The scope was entered while b was current, so b is what it would restore. As b is gone
        // when the scope ends, it has to settle on a living engine.
        b.reset();
        EXPECT_EQ(&Engine::Current(), &a) << "destroying another engine leaves the scope's";
    }
    EXPECT_EQ(&Engine::Current(), &a);
}

TEST(EngineCurrentTest, AnEngineThatFailsToStartLeavesTheCurrentOneAsItWas) {
    Engine a;
    EngineOptions bad;
    bad.audio = "speakers";
    // The constructor throws partway, so whatever it did to the current engine must be undone
    // before the exception gets out.
    EXPECT_THROW(Engine{bad}, std::invalid_argument);
    EXPECT_EQ(&Engine::Current(), &a);
}

// Subsystems that note when they go.
std::vector<std::string> gone;

struct First {
    explicit First(Engine& e) : engine(e) {}
    // The value in the text shows whether something reached this subsystem before it was
    // destroyed.
    ~First() { gone.push_back("first " + std::to_string(value)); }
    Engine& engine;
    int value = 0;
};

struct Second {
    ~Second() { gone.push_back("second"); }
};

// The constructor is private, so the engine cannot make this type on first use. Of looks for an
// existing one and otherwise hands over a new one, which the engine then owns. It uses new
// directly because std::make_unique could not call the constructor either.
struct Private {
    static Private& Of(Engine& engine) {
        if (Private* p = engine.FindSubsystem<Private>()) {
            return *p;
        }
        return engine.AddSubsystem(std::unique_ptr<Private>(new Private()));
    }

private:
    Private() = default;
};

// Reaches a subsystem from its OnDestroy, as components that leave a subsystem's list do.
class Leaver : public Behaviour {
public:
    void OnDestroy() override { engine().Subsystem<First>().value = 7; }
};

TEST(EngineSubsystemTest, OneOfEachTypeIsMadeOnFirstUseAndFoundAfter) {
    Engine engine;
    EXPECT_EQ(engine.FindSubsystem<First>(), nullptr);
    First& first = engine.Subsystem<First>();
    EXPECT_EQ(&first.engine, &engine) << "made with its engine when it takes one";
    EXPECT_EQ(&engine.Subsystem<First>(), &first);
    EXPECT_EQ(engine.FindSubsystem<First>(), &first);
    EXPECT_EQ(engine.FindSubsystem<Second>(), nullptr);
    EXPECT_EQ(&Private::Of(engine), &Private::Of(engine));
    // A second subsystem of the same type and a null pointer are different mistakes and raise
    // different exceptions.
    EXPECT_THROW(engine.AddSubsystem(std::make_unique<First>(engine)), std::logic_error);
    EXPECT_THROW(engine.AddSubsystem(std::unique_ptr<Second>()), std::invalid_argument);

    Engine other;
    EXPECT_EQ(other.FindSubsystem<First>(), nullptr) << "engines share none";
    // The refused First above has already added its name when it was destroyed. The engines here
    // go only after this line and add another, so the next test clears the list again.
    gone.clear();
}

TEST(EngineSubsystemTest, SubsystemsGoWithTheirEngineAfterItsObjectsNewestFirst) {
    gone.clear();
    {
        Engine engine;
        engine.Subsystem<First>();
        engine.Subsystem<Second>();
        // The leaver sets First's value to 7 when it is destroyed. "first 7" can therefore appear
        // only if objects go before subsystems, and "second" comes ahead of it because it was
        // added later.
        SceneObject::Create("leaver").AddComponent<Leaver>();
        engine.RunFrames(1);
    }
    EXPECT_THAT(gone, ElementsAre("second", "first 7"))
        << "the leaver's OnDestroy reached the first before it went";
}

} // namespace
} // namespace pelto
