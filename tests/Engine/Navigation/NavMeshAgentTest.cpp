/*
 * Runs agents on a real navigation mesh inside an engine that is stepped frame by frame, and
 * checks where they walk, how they stop and what happens when something is missing. The usual path
 * is to lay a floor and obstacles, create an agent, call SetDestination, then step until hasPath
 * turns false, which marks arrival. Around that the tests disable agents, take the mesh away, warp
 * and move nodes by hand, and crowd many agents together. Others cover the order of movement
 * within a frame, repeatable runs and the separation of two engines.
 */
#include "Engine/Core/Log.h"
#include "Engine/Math/Quaternion.h"
#include "NavigationScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::NavigationFixture;

// The parameterised suites below derive from this class to share its walking helper.
class NavMeshAgentTest : public NavigationFixture {
protected:
    // Steps until the agent has arrived (or `seconds` have passed); the seconds it took, or -1.
    double WalkUntilArrived(NavMeshAgent& agent, double seconds) {
        // Taken from the engine's options so that the time counted matches the time each step
        // advances.
        const double dt = E().options().fixedFrameSeconds;
        for (double t = 0; t < seconds; t += dt) {
            Step();
            if (!agent.hasPath()) {
                // Adds dt because the step has already run, so an arrival on the first step
                // returns more than 0. Callers can therefore test for > 0.
                return t + dt;
            }
        }
        return -1;
    }
};

TEST_F(NavMeshAgentTest, AnAgentWalksAroundAWallToItsDestinationAndStopsWithinTheStoppingDistance) {
    Floor();
    // The wall covers x from -3 to 3 and z from -0.5 to 0.5, right across the straight line to the
    // goal.
    Obstacle("Wall", Vector3(0, 0, 0), Vector3(6, 2, 1));
    auto& agent = Agent("Walker", Vector3(0, 0, -5));
    agent.stoppingDistance = 0.5f;
    const Vector3 goal(0, 0, 5);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.hasPath());
    // The straight line is 10 long. This is read before any step, so the path must be known as
    // soon as SetDestination returns.
    EXPECT_GT(agent.remainingDistance(), 10.0f) << "the way round is longer than the straight line";
    float widest = 0;
    int frames = 0;
    // The frame limit ends the loop if the agent gets stuck; the assertion after it then reports
    // that.
    while (agent.hasPath() && frames < 60 * 15) {
        Step();
        ++frames;
        const Vector3 p = agent.transform().position();
        widest = std::max(widest, std::abs(p.x));
        // How far the agent's centre is outside the wall's rectangle on each axis, 0 where it lies
        // within its span. At x = 3.3, z = 0.9 that is 0.3 and 0.4, so the corner is 0.5 away.
        const float outX = std::max(0.0f, std::abs(p.x) - 3), outZ = std::max(0.0f, std::abs(p.z) - 0.5f);
        EXPECT_GE(std::sqrt(outX * outX + outZ * outZ), agent.radius - 0.15f)
            << "the agent came within its radius of the wall at frame " << frames << ": " << p;
        EXPECT_NEAR(p.y, 0, 0.01f) << "it walks on the floor";
    }
    ASSERT_FALSE(agent.hasPath()) << "it never arrived";
    EXPECT_GE(widest, 3.0f) << "it went round the wall's end";
    // Lets any remaining speed die down before the resting place is measured.
    StepSeconds(1);
    const Vector3 end = agent.transform().position();
    // Together with the next check this puts the resting place between 0.2 and 0.55 from the goal.
    EXPECT_LE(Flat(end, goal), agent.stoppingDistance + 0.05f);
    EXPECT_GE(Flat(end, goal), agent.stoppingDistance - 0.3f)
        << "it stops near the stopping distance, not short of it";
    EXPECT_LT(agent.velocity().Magnitude(), 0.05f);
    EXPECT_NEAR(agent.remainingDistance(), Flat(end, goal), 0.1f);
    Step(30);
    EXPECT_EQ(agent.transform().position(), end) << "it stays where it stopped";
}

// Two agents with their starts, goals and speeds.
struct GapCase {
    const char* name;
    Vector3 startA, goalA, startB, goalB;
    // Only the case with a fast and a slow agent changes the speeds. Ignoring the time to speed
    // up, the fast one closes 3.5 units at 4 - 1.5 = 2.5 a second and draws level after 1.4
    // seconds, near z = 0.6, so in the gap.
    float speedA = 3.5f, speedB = 3.5f;
};

class NavMeshAgentGapTest : public NavMeshAgentTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(NavMeshAgentGapTest, TwoAgentsSentThroughAGapNeverOverlapAndBothArrive) {
    const GapCase& c = GetParam();
    Floor();
    // A wall across the floor with a gap 2.5 wide in the middle: room for one agent at a time.
    Obstacle("WallLeft", Vector3(-5.625f, 0, 0), Vector3(8.75f, 2, 1));
    // The walls reach from x = -10 to -1.25 and from 1.25 to 10, which leaves the gap as the way
    // through.
    Obstacle("WallRight", Vector3(5.625f, 0, 0), Vector3(8.75f, 2, 1));
    auto& a = Agent("A", c.startA);
    auto& b = Agent("B", c.startB);
    a.speed = c.speedA;
    b.speed = c.speedB;
    ASSERT_TRUE(a.SetDestination(c.goalA));
    ASSERT_TRUE(b.SetDestination(c.goalB));
    float closest = 1e9f;
    // Goes on until both have arrived, so an agent that is already standing can still be run into.
    for (int frame = 0; frame < 60 * 25 && (a.hasPath() || b.hasPath()); ++frame) {
        Step();
        const float d = Flat(a.transform().position(), b.transform().position());
        closest = std::min(closest, d);
        // Asserted, not expected, so that the first overlap ends the test and isn't reported again
        // each frame.
        ASSERT_GE(d, a.radius + b.radius - 0.05f) << c.name << ": the agents overlap at frame " << frame;
    }
    EXPECT_FALSE(a.hasPath()) << c.name;
    EXPECT_FALSE(b.hasPath()) << c.name;
    EXPECT_LT(Flat(a.transform().position(), c.goalA), 0.1f) << c.name;
    EXPECT_LT(Flat(b.transform().position(), c.goalB), 0.1f) << c.name;
    // Guards against an empty pass: agents that never came near each other would not overlap
    // either.
    EXPECT_LT(closest, 2.0f) << c.name << ": they met in the gap";
}

// The names contain spaces and commas, which GoogleTest doesn't allow in test names, so the index
// is used there and the name goes into the messages.
INSTANTIATE_TEST_SUITE_P(
    Gap, NavMeshAgentGapTest,
    ::testing::Values(
        GapCase{"side by side, crossing over", {-1, 0, -4}, {1, 0, 4}, {1, 0, -4}, {-1, 0, 4}},
        GapCase{"a fast one catching a slow one", {0, 0, -1.5f}, {0, 0, 3}, {0, 0, -5}, {0, 0, 6}, 1.5f, 4},
        GapCase{"head on", {0, 0, -5}, {0, 0, 5}, {0.2f, 0, 5}, {0.2f, 0, -5}}),
    [](const auto& info) { return std::to_string(info.index); });

// A target that is not on the mesh, and the point on it that should be used in its place.
struct OffMeshCase {
    const char* name;
    Vector3 target;
    Vector3 expected; // where on the mesh it should go
    float tolerance;
};

class NavMeshAgentOffMeshTest : public NavMeshAgentTest, public ::testing::WithParamInterface<OffMeshCase> {};

TEST_P(NavMeshAgentOffMeshTest, ADestinationOffTheMeshTakesTheAgentToTheNearestPointOnIt) {
    const OffMeshCase& c = GetParam();
    Floor();
    // The block fills z from 3 to 5, so the first target, at z = 3.2, lies just inside its near
    // face.
    Obstacle("Block", Vector3(0, 0, 4), Vector3(2, 2, 2));
    auto& agent = Agent("Walker", Vector3(0, 0, -4));
    ASSERT_TRUE(agent.SetDestination(c.target)) << c.name;
    // destination() returns the point that was chosen, not the one asked for, and is set before
    // any step.
    EXPECT_LT(Vector3::Distance(agent.destination(), c.expected), c.tolerance)
        << c.name << ": chose " << agent.destination();
    ASSERT_GT(WalkUntilArrived(agent, 20), 0) << c.name;
    // Measured against the chosen point, since the target itself can't be reached.
    EXPECT_LT(Vector3::Distance(agent.transform().position(), agent.destination()), 0.1f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(OffMesh, NavMeshAgentOffMeshTest,
                         ::testing::Values(
                             // The block's near face is z = 3; the mesh keeps the radius from it.
                             OffMeshCase{"inside an obstacle", {0, 0.5f, 3.2f}, {0, 0, 2.5f}, 0.25f},
                             // The floor's edge at x = 10 less the radius.
                             OffMeshCase{"far beyond the floor's edge", {40, 0, -2}, {9.5f, 0, -2}, 0.25f},
                             OffMeshCase{"high above the floor", {-3, 6, -3}, {-3, 0, -3}, 0.15f}),
                         [](const auto& info) { return std::to_string(info.index); });

// Steps between the failing calls give the agent repeated chances to complain, and still one
// message is expected in all.
TEST_F(NavMeshAgentTest, AnAgentWithNoMeshLogsOneErrorAndStandsStill) {
    auto& agent = Agent("Lost", Vector3(1, 0, 2));
    Step(30);
    EXPECT_FALSE(agent.SetDestination(Vector3(5, 0, 5)));
    Step(30);
    EXPECT_FALSE(agent.Warp(Vector3(0, 0, 0)));
    Step(30);
    int errors = 0;
    // Counts just the messages that name this agent in quotes.
    for (const std::string& m : log.Messages(LogLevel::Error)) {
        errors += m.find("\"Lost\"") != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(agent.transform().position(), Vector3(1, 0, 2));
    EXPECT_EQ(agent.velocity(), Vector3());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.isOnNavMesh());

    // Once there is a mesh it walks.
    Floor();
    // No step runs between laying the floor and this call, so the agent has to find its place on
    // the new mesh right here.
    ASSERT_TRUE(agent.SetDestination(Vector3(5, 0, 5)));
    EXPECT_GT(WalkUntilArrived(agent, 10), 0);
    EXPECT_LT(Flat(agent.transform().position(), Vector3(5, 0, 5)), 0.1f);
}

TEST_F(NavMeshAgentTest, TakingTheMeshAwayLeavesEachAgentStandingWithOneError) {
    auto& surface = Floor();
    auto& agent = Agent("Walker", Vector3(0, 0, -5));
    ASSERT_TRUE(agent.SetDestination(Vector3(0, 0, 5)));
    StepSeconds(0.5);
    // The floor's surface supplies the only mesh, so disabling it leaves the agents with none in
    // the middle of their walk.
    surface.SetEnabled(false);
    EXPECT_FALSE(World().hasMesh());
    const Vector3 at = agent.transform().position();
    Step(60);
    EXPECT_EQ(agent.transform().position(), at);
    // Sixty frames without a mesh must give one message, not one per frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(NavMeshAgentTest, IsStoppedHaltsTheAgentAndClearingItWalksOnToTheDestination) {
    Floor();
    auto& agent = Agent("Walker", Vector3(0, 0, -8));
    const Vector3 goal(0, 0, 8);
    ASSERT_TRUE(agent.SetDestination(goal));
    StepSeconds(1);
    // Makes sure the agent is really moving, so that the halt below means something.
    ASSERT_GT(agent.velocity().Magnitude(), 3.0f);
    agent.isStopped = true;
    StepSeconds(1); // braking from 3.5 at 8 takes under half a second
    EXPECT_LT(agent.velocity().Magnitude(), 1e-3f);
    const Vector3 halted = agent.transform().position();
    StepSeconds(1);
    // A second second of standing shows that it doesn't creep.
    EXPECT_EQ(agent.transform().position(), halted);
    EXPECT_TRUE(agent.hasPath()) << "it keeps its destination";
    // isStopped holds the agent without dropping the path, so no new SetDestination is needed to
    // walk on.
    EXPECT_LT(Vector3::Distance(agent.destination(), goal), 1e-3f);
    agent.isStopped = false;
    EXPECT_GT(WalkUntilArrived(agent, 10), 0);
    EXPECT_LT(Flat(agent.transform().position(), goal), 0.1f);
}

TEST_F(NavMeshAgentTest, DisablingAnAgentLeavesItsNodeWhereItIsAndEnablingPutsItBackThere) {
    Floor();
    auto& agent = Agent("Walker", Vector3(0, 0, -8));
    // Has no destination; it stands by to show that its neighbour's leaving and return don't
    // disturb it.
    auto& other = Agent("Other", Vector3(3, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vector3(0, 0, 8)));
    StepSeconds(1);
    EXPECT_EQ(World().agentsOnMesh(), 2);
    agent.SetEnabled(false);
    EXPECT_EQ(World().agentsOnMesh(), 1) << "it left the crowd";
    const Vector3 left = agent.transform().position();
    StepSeconds(1);
    EXPECT_EQ(agent.transform().position(), left);
    EXPECT_EQ(agent.velocity(), Vector3());
    EXPECT_FALSE(agent.hasPath());
    // A disabled agent is in no crowd and refuses destinations. Its old one is gone too, so it
    // needs a new one once it is enabled.
    EXPECT_FALSE(agent.SetDestination(Vector3(0, 0, 8)));

    // Moved while disabled: enabled again, it stands where the node is, waiting for a destination.
    agent.transform().SetPosition(Vector3(-4, 0, 0));
    agent.SetEnabled(true);
    StepSeconds(0.5);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(Flat(agent.transform().position(), Vector3(-4, 0, 0)), 1e-3f);
    ASSERT_TRUE(agent.SetDestination(Vector3(-4, 0, 6)));
    EXPECT_GT(WalkUntilArrived(agent, 10), 0);
    EXPECT_LT(Flat(agent.transform().position(), Vector3(-4, 0, 6)), 0.1f);
    EXPECT_LT(Flat(other.transform().position(), Vector3(3, 0, 0)), 1e-3f) << "the idle agent stayed put";
}

TEST_F(NavMeshAgentTest, MovingTheNodeByHandOrWarpingPutsTheAgentThereOnItsWayToTheSameDestination) {
    Floor();
    auto& agent = Agent("Walker", Vector3(0, 0, -8));
    const Vector3 goal(0, 0, 8);
    ASSERT_TRUE(agent.SetDestination(goal));
    StepSeconds(0.5);
    agent.transform().SetPosition(Vector3(6, 0, 0));
    // A single step must pick up the new position and not write the old one back over it. The 0.2
    // leaves room for that frame's walking.
    Step();
    EXPECT_LT(Flat(agent.transform().position(), Vector3(6, 0, 0)), 0.2f)
        << "it carried on from the new place";
    StepSeconds(0.5);
    // The point is 0.3 above the floor; the warp drops it onto the mesh.
    ASSERT_TRUE(agent.Warp(Vector3(-6, 0.3f, 2)));
    EXPECT_LT(Flat(agent.transform().position(), Vector3(-6, 0, 2)), 1e-3f);
    EXPECT_NEAR(agent.transform().position().y, 0, 0.01f) << "on the mesh, not in the air";
    // The floor ends at x = 10, so this is 50 units away. A refused warp must leave both position
    // and path as they were, which the next checks confirm.
    EXPECT_FALSE(agent.Warp(Vector3(60, 0, 0))) << "no mesh near there";
    EXPECT_LT(Flat(agent.transform().position(), Vector3(-6, 0, 2)), 1e-3f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_GT(WalkUntilArrived(agent, 10), 0);
    EXPECT_LT(Flat(agent.transform().position(), goal), 0.1f);
}

// The limits are checked as changes from one frame to the next. In a frame the speed may grow by 4
// / 60 = 0.067 and the heading may turn by 90 / 60 = 1.5 degrees.
TEST_F(NavMeshAgentTest, AnAgentSpeedsUpAtItsAccelerationUpToItsSpeedAndTurnsAtItsAngularSpeed) {
    Floor();
    auto& agent = Agent("Walker", Vector3(0, 0, -8));
    agent.transform().SetRotation(Quaternion::Euler(0, 180, 0)); // facing away from the goal
    agent.speed = 2.5f;
    agent.acceleration = 4;
    agent.angularSpeed = 90;
    ASSERT_TRUE(agent.SetDestination(Vector3(0, 0, 8)));
    const float dt = 1.0f / 60;
    float lastSpeed = 0, top = 0;
    float lastAngle = Vector3::Angle(agent.transform().forward(), Vector3(0, 0, 1));
    // 120 frames at 1.5 degrees are just the 180 degrees needed. The goal is 16 away and at most 5
    // can be covered in that time, so braking for arrival doesn't spoil the readings.
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        const float v = agent.velocity().Magnitude();
        EXPECT_LE(v - lastSpeed, agent.acceleration * dt + 1e-3f) << "frame " << frame;
        const float angle = Vector3::Angle(agent.transform().forward(), Vector3(0, 0, 1));
        // The angle to the goal may shrink by no more than one frame's turn; the 0.01 allows for
        // rounding.
        EXPECT_GE(angle, lastAngle - agent.angularSpeed * dt - 0.01f) << "frame " << frame;
        lastSpeed = v;
        lastAngle = angle;
        top = std::max(top, v);
    }
    // Full speed takes 2.5 / 4 = 0.625 seconds, well within the loop.
    EXPECT_NEAR(top, agent.speed, 0.01f);
    EXPECT_LT(lastAngle, 1.0f) << "two seconds turn it round to face its way";
}

TEST_F(NavMeshAgentTest, TheSameScenePlayedTwiceMovesItsAgentsExactlyAlike) {
    auto run = [this] {
        // Starts the engine afresh for each run, so nothing may carry over from the first to the
        // second.
        Boot(EngineOptions{});
        Floor();
        Obstacle("WallLeft", Vector3(-5.625f, 0, 0), Vector3(8.75f, 2, 1));
        Obstacle("WallRight", Vector3(5.625f, 0, 0), Vector3(8.75f, 2, 1));
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 4; ++i) {
            auto& a = Agent("A" + std::to_string(i), Vector3(-3.0f + 2 * i, 0, -6 + (i % 2)));
            // The goals are mirrored in x, so the paths cross at the gap and the agents have to
            // avoid each other, which is where runs would most easily drift apart.
            a.SetDestination(Vector3(3.0f - 2 * i, 0, 6));
            agents.push_back(&a);
        }
        std::vector<float> out;
        for (int frame = 0; frame < 240; ++frame) {
            Step();
            for (auto* a : agents) {
                const Vector3 p = a->transform().position();
                out.insert(out.end(), {p.x, p.y, p.z});
            }
        }
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares the floats exactly, with no tolerance. Using == inside EXPECT_TRUE keeps a failure
    // from printing the long lists.
    EXPECT_TRUE(first == second) << "the positions differ";
    // Each frame adds 4 agents * 3 floats = 12, so this index is the first agent's x in the last
    // frame.
    EXPECT_NE(first.front(), first[first.size() - 12]) << "and they moved";
}

// Notes where its agent stood during Update and LateUpdate.
class PositionProbe : public Behaviour {
public:
    // One entry is added per frame in each list, so equal indices mean the same frame.
    std::vector<Vector3> inUpdate, inLateUpdate;
    void Update() override { inUpdate.push_back(transform().position()); }
    void LateUpdate() override { inLateUpdate.push_back(transform().position()); }
};

TEST_F(NavMeshAgentTest, AgentsMoveAfterUpdateAndBeforeLateUpdate) {
    Floor();
    auto& agent = Agent("Walker", Vector3(0, 0, -8));
    auto& probe = agent.gameObject().AddComponent<PositionProbe>();
    // One frame without a destination comes first, so index 0 is an idle frame and the loop below
    // starts at 1.
    Step();
    ASSERT_TRUE(agent.SetDestination(Vector3(0, 0, 8)));
    Step(3);
    ASSERT_EQ(probe.inUpdate.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_GT(probe.inLateUpdate[i].z, probe.inUpdate[i].z) << "frame " << i << " moved between the two";
        // The position at the start of a frame equals the one at the end of the last, so the move
        // between Update and LateUpdate is the only one.
        EXPECT_EQ(probe.inUpdate[i], probe.inLateUpdate[i - 1]) << "and not elsewhere in the frame";
    }
}

TEST_F(NavMeshAgentTest, EachEngineHasItsOwnMeshAndAgents) {
    Floor();
    auto& walker = Agent("Walker", Vector3(0, 0, -5));
    // Creating a second engine makes it the one in which new objects are made, while walker stays
    // in the first.
    Engine other;
    auto& stranger = Agent("Stranger", Vector3(0, 0, -5)); // made in the newer engine, which has no mesh
    EXPECT_FALSE(stranger.SetDestination(Vector3(0, 0, 5)));
    EXPECT_TRUE(walker.SetDestination(Vector3(0, 0, 5)));
    // Each engine is stepped by itself; running one must not move the other's agent.
    other.RunFrames(60);
    E().RunFrames(60);
    EXPECT_EQ(stranger.transform().position(), Vector3(0, 0, -5));
    EXPECT_GT(walker.transform().position().z, -3.5f);
    EXPECT_EQ(NavigationWorld::Of(other).agentCount(), 1);
    EXPECT_EQ(World().agentCount(), 1);
}

TEST_F(NavMeshAgentTest, ACrowdGrowsForManyAgentsAndWideOnesAndEveryoneKeepsWalking) {
    Floor();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        // Ten columns 2 apart and four rows 1.2 apart, so agents with a radius of 0.4 start clear
        // of each other.
        auto& a = Agent("A" + std::to_string(i), Vector3(-9.0f + 2 * (i % 10), 0, -9.0f + 1.2f * (i / 10)));
        a.radius = 0.4f;
        agents.push_back(&a);
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        // Everyone walks the same 12 units along +z, so the block moves in parallel lanes.
        ASSERT_TRUE(agents[i]->SetDestination(agents[i]->transform().position() + Vector3(0, 0, 12)));
    }
    StepSeconds(1);
    auto& wide = Agent("Wide", Vector3(0, 0, 8));
    // Set after the agent is created, so the crowd must take up the new size while the others are
    // already walking.
    wide.radius = 3; // wider than any agent before it
    StepSeconds(0.5);
    EXPECT_EQ(World().agentsOnMesh(), 41);
    EXPECT_TRUE(agents.front()->hasPath()) << "the agents on the old crowd still head for their destinations";
    StepSeconds(8);
    int arrived = 0;
    for (auto* a : agents) {
        arrived += !a->hasPath();
    }
    EXPECT_GE(arrived, 36) << "all but a few jostling at the back arrive";
}

TEST_F(NavMeshAgentTest, ADestinationThatIsNotAPointIsRefusedWithAnError) {
    Floor();
    auto& agent = Agent("Walker", Vector3(0, 0, -5));
    ASSERT_TRUE(agent.SetDestination(Vector3(0, 0, 5)));
    // NaN makes every ordered comparison false, so a plain range check of the form "x < min" would
    // let it through.
    EXPECT_FALSE(agent.SetDestination(Vector3(std::nanf(""), 0, 0)));
    EXPECT_TRUE(log.Contains("not a point"));
    EXPECT_LT(Vector3::Distance(agent.destination(), Vector3(0, 0, 5)), 1e-3f)
        << "the old destination stands";
    // A refused call must change nothing: the agent keeps walking to where it was sent before.
    EXPECT_TRUE(agent.hasPath());
}

} // namespace
} // namespace pelto
