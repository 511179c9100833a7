/*
 * Tests how a course is generated from a stage number and how a position moves along it. A course
 * is a start, random middle segments with obstacles, and a last segment, joined end to start. AddZ
 * advances within the front entry of roadList; passing its end takes that entry off the list and
 * keeps it in weitingDeleteRoad until the next end is passed. Samples ahead, progress and snow
 * contact work from this shared state. The segments come from small templates made here, so their
 * lengths are known and the expected values can be worked out by hand.
 */
#include "Game/Snowball/RoadManager.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Spline/Spline.h"
#include "Engine/Spline/SplineMeshTiler.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/PinsChecker.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pelto {
namespace {

// A segment template: a straight road of `length`, or a bend that turns right and drops.
TemplateRef Segment(const std::string& name, float length, bool bend = false, bool last = false) {
    // The captures are copies, because the callback runs for each instance, long after Segment has
    // returned.
    return ObjectTemplate::Make(name, [length, bend, last](SceneObject& root) {
        auto& spline = root.AddComponent<Spline>();
        if (bend) {
            // The bend ends heading equally right and forward, 45 degrees off its start, and 2
            // units lower. A segment joined to it therefore has to match both a turn and a height.
            spline.SetPoints({{{0, 0, 0}, {0, 0, length / 2}},
                              {{length * 0.2f, -1, length * 0.5f}},
                              {{length * 0.5f, -2, length * 0.85f}, {length / 3, 0, length / 3}}});
        } else {
            spline.SetPoints({{{0, 0, 0}}, {{0, 0, length}}});
        }
        auto& tiler = root.AddComponent<SplineMeshTiler>();
        // Half the width is 6, which leaves room for obstacles up to 4.35 from the middle.
        tiler.width = 12;
        SceneObject& snow = SceneObject::Create("Snow", &root.transform());
        Road& road = last ? root.AddComponent<LastRoad>() : root.AddComponent<Road>();
        road.roadSpline = &spline;
        road.roadMeshTiling = &tiler;
        road.snowMeshFilter = &snow.AddComponent<MeshFilter>();
        if (last) {
            auto& lastRoad = static_cast<LastRoad&>(road);
            SceneObject& pins = SceneObject::Create("Pins", &root.transform());
            lastRoad.pinsChecker = &pins.AddComponent<PinsChecker>();
            SceneObject& effect = SceneObject::Create("ResultEffect", &root.transform());
            // Starts hidden, so that the test can see Result() switch it on.
            effect.SetActive(false);
            lastRoad.resultEffect = &effect;
            SceneObject& lights = SceneObject::Create("Lights", &root.transform());
            auto controller = std::make_shared<AnimatorController>("Lights");
            controller->AddParameter("Strike", AnimatorControllerParameterType::Trigger);
            // With Idle as the one state there is no transition to use up the trigger, so Strike
            // stays set and GetBool can read it afterwards.
            controller->AddState("Idle");
            auto& animator = lights.AddComponent<Animator>();
            animator.SetRuntimeAnimatorController(controller);
            lastRoad.lightAnimator = &animator;
        }
    });
}

TemplateRef ObstacleTemplate(const std::string& name) {
    return ObjectTemplate::Make(name, [](SceneObject& root) { root.AddComponent<Obstacle>(); });
}

// A convex ball of `radius` about its node.
std::shared_ptr<Mesh> BallMesh(float radius) {
    std::vector<Vector3> points;
    constexpr int n = 80;
    for (int i = 0; i < n; ++i) {
        // Heights go down in equal steps from 0.9875 to -0.9875. They stay short of the poles, so
        // the root below has a positive argument.
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / n;
        const float r = std::sqrt(1 - y * y);
        // A fixed angle from point to point winds the points round the ball instead of stacking
        // them in columns.
        const float a = 2.399963f * static_cast<float>(i);
        points.emplace_back(radius * r * std::cos(a), radius * y, radius * r * std::sin(a));
    }
    auto mesh = std::make_shared<Mesh>("Ball");
    mesh->SetVertices(std::move(points));
    return mesh;
}

class RoadManagerTest : public test::SaveDataFixture {
protected:
    void SetUp() override { BootOnFreshData(); }

    // The course of `stage`, set up by `configure` before it wakes and builds itself.
    RoadManager& Build(int stage, const std::function<void(RoadManager&)>& configure = {}) {
        RoadManager* course = nullptr;
        {
            ConstructionScope scope(E());
            SceneObject& root = SceneObject::Create("Course");
            course = &root.AddComponent<RoadManager>();
            course->stage = stage;
            course->roadsParent = &root.transform();
            course->startRoadTemplate = Segment("Start", 20);
            course->lastRoadTemplate = Segment("Last", 40, false, true);
            // Names and lengths differ, so a test can tell the segments apart. Neighbours may not
            // share a template, which takes at least two names.
            course->roadTemplateArray = {Segment("A", 25), Segment("B", 31.5f, true), Segment("C", 18)};
            course->obstacleTemplateArray = {ObstacleTemplate("Rock"), ObstacleTemplate("Ice")};
            // Runs after the defaults, so a test can replace whichever of them it needs to.
            if (configure) {
                configure(*course);
            }
        }
        return *course;
    }

    // Every obstacle of a segment, in the order it was placed.
    static std::vector<Obstacle*> ObstaclesOf(const Road& road) {
        std::vector<Obstacle*> out;
        for (Transform* child : road.transform().children()) {
            // A segment's snow, pins and lights are children as well, so the component and not the
            // position in the list decides.
            if (auto* o = child->gameObject().GetComponent<Obstacle>()) {
                out.push_back(o);
            }
        }
        return out;
    }
};

TEST_F(RoadManagerTest, TheCourseIsTheStartThenTheRandomSegmentsThenTheLastJoinedEndToStart) {
    RoadManager& course = Build(1);
    // One start, three random segments and one last.
    ASSERT_EQ(course.roadList.size(), 5u);
    EXPECT_EQ(course.roadList[0]->gameObject().name, "Start(Clone)");
    EXPECT_EQ(course.roadList[4]->gameObject().name, "Last(Clone)");
    EXPECT_EQ(course.lastRoad.Get(), course.roadList[4].Get());
    EXPECT_EQ(course.roadCounter, 4);
    for (size_t k = 1; k < 4; ++k) {
        const std::string& name = course.roadList[k]->gameObject().name;
        // The random segments carry the bare template name, while start and last carry the (Clone)
        // suffix.
        EXPECT_TRUE(name == "A" || name == "B" || name == "C") << name;
        EXPECT_NE(name, course.roadList[k - 1]->gameObject().name) << "no template twice in a row";
    }
    for (size_t k = 1; k < course.roadList.size(); ++k) {
        const RoadSample end = course.roadList[k - 1]->GetSampleWorld(1);
        const RoadSample start = course.roadList[k]->GetSampleWorld(0);
        EXPECT_NEAR((end.position - start.position).Magnitude(), 0, 1e-4f) << k;
        // A quaternion and its negative are the same rotation, so the dot product is squared. Near
        // 1 means the same orientation whatever the sign.
        EXPECT_GT(Quaternion::Dot(end.rotation, start.rotation) *
                      Quaternion::Dot(end.rotation, start.rotation),
                  1 - 1e-6f)
            << k;
    }
    // The ball starts at the middle of the start segment, at the origin.
    EXPECT_NEAR(course.roadList[0]->CenterPosition().Magnitude(), 0, 1e-4f);
    // The start is 20 long, so its middle is at 10 within the segment, while the distance
    // travelled counts from there and begins at 0.
    EXPECT_FLOAT_EQ(course.currentPosition, 10);
    EXPECT_FLOAT_EQ(course.totalPosition, 0);
    float middle = 0;
    for (size_t k = 1; k < 4; ++k) {
        middle += course.roadList[k]->Length();
    }
    // The 10 left on the start, the middle segments, and 60 percent of the last one's 40, which is
    // 24. This is the distance at which Progress reaches 1.
    EXPECT_NEAR(course.totalLength, 10 + middle + 40 * 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(course.Progress(), 0);
    // The start and the last segment stay free of obstacles; the random ones between them get
    // theirs.
    EXPECT_EQ(ObstaclesOf(*course.roadList[0]).size(), 0u);
    EXPECT_EQ(ObstaclesOf(*course.roadList[4]).size(), 0u);
}

TEST_F(RoadManagerTest, TheLastRowOfOneSegmentLiesOnTheFirstRowOfTheNext) {
    RoadManager& course = Build(3, [](RoadManager& c) {
        // Bends alone fill the middle, so the joints between them are turned and lowered, which
        // straight roads would not test.
        c.roadTemplateArray = {Segment("Bend", 30, true), Segment("Bend2", 26, true)};
    });
    for (size_t k = 1; k < course.roadList.size(); ++k) {
        const Road& a = *course.roadList[k - 1];
        const Road& b = *course.roadList[k];
        ASSERT_EQ(a.xSize, b.xSize);
        for (int j = 0; j < a.xSize; ++j) {
            // Vertices lie row by row, xSize to a row, so the last row begins at xSize * (zSize -
            // 1). Its column j must meet vertex j of the next road's first row. TransformPoint
            // brings both into world space, where they can be compared.
            const Vector3 end =
                a.transform().TransformPoint(a.vertices[static_cast<size_t>(j + a.xSize * (a.zSize - 1))]);
            const Vector3 start = b.transform().TransformPoint(b.vertices[static_cast<size_t>(j)]);
            EXPECT_NEAR((end - start).Magnitude(), 0, 2e-4f) << "joint " << k << ", column " << j;
        }
    }
}

TEST_F(RoadManagerTest, AStageAlwaysGetsTheSameCourseAndAnotherStageAnotherOne) {
    // Plain copies of what a course held, because describe destroys the course before two of them
    // are compared.
    struct Seen {
        std::vector<std::string> names;
        std::vector<float> lengths;
        std::vector<std::string> obstacles;
        std::vector<Vector3> positions;
        std::vector<Quaternion> turns;
    };
    auto describe = [this](int stage) {
        RoadManager& course = Build(stage);
        Seen seen;
        for (const Ref<Road>& road : course.roadList) {
            seen.names.push_back(road->gameObject().name);
            seen.lengths.push_back(road->Length());
            for (Obstacle* o : ObstaclesOf(*road)) {
                seen.obstacles.push_back(o->gameObject().name);
                seen.positions.push_back(o->transform().position());
                seen.turns.push_back(o->transform().rotation());
            }
        }
        DestroyImmediate(course.gameObject());
        return seen;
    };
    const Seen first = describe(12);
    const Seen again = describe(12);
    EXPECT_EQ(first.names, again.names);
    EXPECT_EQ(first.lengths, again.lengths);
    EXPECT_EQ(first.obstacles, again.obstacles);
    ASSERT_EQ(first.positions.size(), again.positions.size());
    for (size_t k = 0; k < first.positions.size(); ++k) {
        // Compared without a tolerance: the same stage has to repeat the same numbers and not
        // merely come close.
        EXPECT_EQ(first.positions[k].x, again.positions[k].x);
        EXPECT_EQ(first.positions[k].y, again.positions[k].y);
        EXPECT_EQ(first.positions[k].z, again.positions[k].z);
        EXPECT_EQ(first.turns[k], again.turns[k]);
    }
    // Stages differ: over a few, their courses are not all the same.
    std::set<std::vector<std::string>> obstacleRows;
    for (int stage = 1; stage <= 6; ++stage) {
        const Seen s = describe(stage);
        std::vector<std::string> row = s.names;
        row.insert(row.end(), s.obstacles.begin(), s.obstacles.end());
        row.push_back(std::to_string(s.positions.size()));
        obstacleRows.insert(row);
    }
    EXPECT_GT(obstacleRows.size(), 3u);
}

TEST_F(RoadManagerTest, RandomSegmentsGetThreeToSixObstaclesTheFirstAtTheJoint) {
    for (int stage = 1; stage <= 8; ++stage) {
        RoadManager& course = Build(stage);
        ASSERT_EQ(course.placedCourse.size(), course.roadList.size());
        // From 1 to the one before the last, which leaves out the start and the last segment.
        for (size_t k = 1; k + 1 < course.roadList.size(); ++k) {
            const Road& road = *course.roadList[k];
            const std::vector<Obstacle*> obstacles = ObstaclesOf(road);
            EXPECT_GE(obstacles.size(), 3u);
            EXPECT_LE(obstacles.size(), 6u);
            ASSERT_EQ(obstacles.size(), course.placedCourse[k].obstacles.size());

            const RoadSample joint = course.roadList[k - 1]->GetSampleWorld(1);
            // The way from the joint to the first obstacle is split along the joint's own axes:
            // nothing forward, nothing up, and sideways just the recorded offset.
            const Vector3 d = obstacles.front()->transform().position() - joint.position;
            const Vector3 right = joint.rotation * Vector3::Right();
            EXPECT_NEAR(Vector3::Dot(d, joint.rotation * Vector3::Forward()), 0, 1e-4f);
            EXPECT_NEAR(Vector3::Dot(d, joint.up), 0, 1e-4f);
            EXPECT_NEAR(Vector3::Dot(d, right), course.placedCourse[k].obstacles.front().offset, 1e-4f);

            // Below 0, so that a first obstacle right at the joint, with t = 0, passes the strict
            // comparison.
            float previousT = -1;
            for (size_t i = 0; i < obstacles.size(); ++i) {
                const RoadManager::PlacedObstacle& placed = course.placedCourse[k].obstacles[i];
                EXPECT_LE(std::abs(placed.offset), 4.35f + 1e-5f);
                EXPECT_GE(placed.turn, 0);
                EXPECT_LT(placed.turn, 360);
                EXPECT_GT(placed.t, previousT);
                EXPECT_LT(placed.t, 1);
                previousT = placed.t;
                // placedCourse is the course's own record of its placements. The objects in the
                // scene are held against it by name, position and rotation.
                EXPECT_EQ(obstacles[i]->gameObject().name, placed.templateName + "(Clone)");
                EXPECT_EQ(obstacles[i]->transform().position(), placed.position);
                const RoadSample s = road.GetSampleWorld(placed.t);
                // The turn is multiplied on the right, so it goes about the road's own up axis and
                // the obstacle leans with a sloping road.
                EXPECT_EQ(obstacles[i]->transform().rotation(),
                          s.rotation * Quaternion::AngleAxis(placed.turn, Vector3::Up()));
            }
        }
        DestroyImmediate(course.gameObject());
    }
}

TEST_F(RoadManagerTest, ProgressReachesOneAtSixtyPercentOfTheLastSegment) {
    RoadManager& course = Build(5);
    // Small steps stop shortly after the last segment begins, so the way left to its 24 mark is
    // still positive.
    while (!course.IsLastRoad()) {
        course.AddZ(0.25f);
    }
    EXPECT_LT(course.Progress(), 1);
    // currentPosition counts within the segment, so the difference leads exactly to the 60 percent
    // mark.
    course.AddZ(40 * 0.6f - course.currentPosition);
    EXPECT_NEAR(course.Progress(), 1, 2e-5f);
    course.AddZ(2);
    // Progress is not capped: two units further on it is above 1.
    EXPECT_GT(course.Progress(), 1);
}

TEST_F(RoadManagerTest, PassingTheEndOfASegmentDestroysTheOneBeforeItNotTheOneJustLeft) {
    // Two random segments, so the first three entries are the start and both of them.
    RoadManager& course = Build(2, [](RoadManager& c) { c.roadCount = 2; });
    // A Ref reads as false once its object is destroyed, so these copies can watch a segment after
    // roadList has let go of it.
    const Ref<Road> start = course.roadList[0];
    const Ref<Road> first = course.roadList[1];
    const Ref<Road> second = course.roadList[2];

    // Up to the start's end, exactly: still on it (leaving takes going past).
    course.AddZ(start->Length() - course.currentPosition);
    EXPECT_EQ(course.roadList[0], start);
    EXPECT_FALSE(course.weitingDeleteRoad);

    course.AddZ(0.5f);
    // The front of the list is the segment under the ball, so the entries move up by one when an
    // end is passed.
    EXPECT_EQ(course.roadList[0], first);
    EXPECT_EQ(course.weitingDeleteRoad, start);
    // What goes past the end is carried over: 0.5 beyond the start is 0.5 into the next segment.
    EXPECT_NEAR(course.currentPosition, 0.5f, 1e-5f);
    Step();
    EXPECT_TRUE(start) << "the segment just left stays, behind the ball";

    // From 0.5 a full length leads 0.5 past this segment's end. It then takes the place in
    // weitingDeleteRoad, and the start held there until now is destroyed.
    course.AddZ(first->Length());
    EXPECT_EQ(course.roadList[0], second);
    EXPECT_EQ(course.weitingDeleteRoad, first);
    EXPECT_TRUE(start) << "destroyed at the end of the frame";
    Step();
    EXPECT_FALSE(start);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST_F(RoadManagerTest, IsLastRoadTurnsTrueAsTheSecondToLastSegmentIsLeft) {
    RoadManager& course = Build(9);
    const Ref<Road> secondToLast = course.roadList[course.roadList.size() - 2];
    bool wasLast = false;
    while (course.roadList.size() > 1) {
        EXPECT_FALSE(course.IsLastRoad()) << course.roadList[0]->gameObject().name;
        // Shorter than a segment, so at most one is left per step and the change to the last one
        // is seen in the step that makes it.
        course.AddZ(0.3f);
        if (course.roadList.size() == 1) {
            EXPECT_EQ(course.weitingDeleteRoad, secondToLast);
            wasLast = course.IsLastRoad();
        }
    }
    EXPECT_TRUE(wasLast);
    // The ball never leaves the last segment: past its end it stays there.
    const RoadSample end = course.roadList[0]->GetSampleWorld(1);
    // Far past the 40 units of the last segment. With nothing to go on to, the sample is held at
    // the segment's end, and the look ahead below is held there too.
    const RoadSample beyond = course.AddZ(100);
    EXPECT_EQ(beyond.position, end.position);
    EXPECT_TRUE(course.IsLastRoad());
    EXPECT_EQ(course.GetSample(10).position, end.position);
}

TEST_F(RoadManagerTest, ASampleAheadReachesIntoTheNextSegment) {
    RoadManager& course = Build(4);
    const Road& start = *course.roadList[0];
    const Road& next = *course.roadList[1];
    // From 10, five ahead is 15 of 20, so t = 0.75 on the start.
    EXPECT_EQ(course.GetSample(5).position, start.GetSampleWorld(15.0f / 20).position);
    // From 10, fourteen ahead is 24, which is 4 past the start's end, so the search goes on in the
    // next segment at 4 divided by its length.
    const RoadSample ahead = course.GetSample(14);
    EXPECT_EQ(ahead.position, next.GetSampleWorld(4 / next.Length()).position);
    EXPECT_EQ(ahead.rotation, next.GetSampleWorld(4 / next.Length()).rotation);
    // The course itself has not moved.
    EXPECT_FLOAT_EQ(course.currentPosition, 10);
    // AddZ moves the course and returns the sample at the new place, whereas GetSample leaves the
    // position alone.
    const RoadSample here = course.AddZ(3);
    EXPECT_EQ(here.position, start.GetSampleWorld(13.0f / 20).position);
    EXPECT_FLOAT_EQ(course.totalPosition, 3);
}

TEST_F(RoadManagerTest, TheBallPressesSnowOfEverySegmentItReachesAcrossAJoint) {
    RoadManager& course = Build(6);
    SceneObject& ball = SceneObject::Create("Ball");
    auto& collider = ball.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    collider.SetSharedMesh(BallMesh(1.0f));

    auto countUsed = [](const Road& road) {
        int n = 0;
        // usedArray marks snow vertices that are already pressed, so a rise in the number of marks
        // shows that the ball reached this segment.
        for (bool used : road.usedArray) {
            n += used ? 1 : 0;
        }
        return n;
    };
    auto roll = [&](float addZ, float side = 0) {
        const RoadSample s = course.AddZ(addZ);
        // The course moves first, then the ball is set on the returned sample, then the contact is
        // computed. With the centre 0.6 above the sampled line, a ball of radius 1 dips 0.4 below
        // it.
        ball.transform().SetPosition(s.position + s.rotation * Vector3(side, 0, 0) + s.up * 0.6f);
        std::vector<Vector3> contacts;
        course.CollisionSnowBall(1.0f, collider, [&](Vector3 p) { contacts.push_back(p); });
        return contacts;
    };

    // 0.6 before the start's end: the ball reaches into the next segment.
    const Ref<Road> start = course.roadList[0];
    const Ref<Road> next = course.roadList[1];
    const int nextBefore = countUsed(*next);
    // At the height of the sampled line the ball's cut has a radius of sqrt(1 - 0.36) = 0.8. From
    // 0.6 before the joint it reaches about 0.2 beyond.
    EXPECT_FALSE(roll(start->Length() - course.currentPosition - 0.6f).empty());
    EXPECT_GT(countUsed(*next), nextBefore);

    // Just past the joint, off to the side where it has not been: the ball still reaches back into
    // the segment it left.
    const int startBefore = countUsed(*start);
    // Now 0.4 past the joint, so the same cut reaches about 0.4 back. The side step of 2 finds
    // snow that the first roll left untouched.
    roll(1.0f, 2.0f);
    ASSERT_EQ(course.weitingDeleteRoad, start);
    EXPECT_GT(countUsed(*start), startBefore);

    // Every contact is a snow vertex that was not pressed before: none is reported twice.
    std::set<std::tuple<float, float, float>> seen;
    for (int k = 0; k < 40; ++k) {
        // Steps of 0.2 overlap widely for a ball this size, so a vertex told twice would soon fail
        // to insert: second is false for a point already in the set.
        for (Vector3 p : roll(0.2f)) {
            EXPECT_TRUE(seen.insert({p.x, p.y, p.z}).second);
        }
    }
}

TEST_F(RoadManagerTest, TheLastSegmentGivesItsPinsItsResultEffectAndItsLights) {
    RoadManager& course = Build(1);
    LastRoad& last = *course.lastRoad;
    EXPECT_EQ(course.GetPinsChecker(), last.pinsChecker.Get());
    ASSERT_NE(course.GetPinsChecker(), nullptr);
    EXPECT_FALSE(last.resultEffect->activeSelf());
    // The course passes Result and Strike on to its last segment, so the effect and the lights are
    // checked there.
    course.Result();
    EXPECT_TRUE(last.resultEffect->activeSelf());
    EXPECT_FALSE(last.lightAnimator->GetBool("Strike"));
    course.Strike();
    EXPECT_TRUE(last.lightAnimator->GetBool("Strike"));
}

TEST_F(RoadManagerTest, SceneryStandsOnlyWhereNoColliderIsWithinSixtyFiveUnits) {
    // An empty object has no collider, so one tree cannot keep the next from being placed.
    auto tree = ObjectTemplate::Make("Tree", [](SceneObject&) {});
    auto countTrees = [](const RoadManager& course) {
        int n = 0;
        for (const Ref<Road>& road : course.roadList) {
            for (Transform* child : road->transform().children()) {
                if (child->gameObject().name == "Tree(Clone)") {
                    ++n;
                    // Scenery stands at world height 0, also beside a segment that drops.
                    EXPECT_FLOAT_EQ(child->position().y, 0);
                }
            }
        }
        return n;
    };
    // The road surfaces are colliders: 20 to 30 units beside them is too near.
    RoadManager& near = Build(1, [&](RoadManager& c) { c.backgroundObjectTemplate = tree; });
    EXPECT_EQ(countTrees(near), 0);
    DestroyImmediate(near.gameObject());

    RoadManager& far = Build(1, [&](RoadManager& c) {
        c.backgroundObjectTemplate = tree;
        // From 80 units off, the slots beside a straight road lie outside the 65 units that must
        // be clear.
        c.backgroundObjectDistanceMin = 80;
        c.backgroundObjectDistanceMax = 90;
    });
    // Four slots a segment, most of them clear of the straight roads (the bend may crowd one).
    EXPECT_GT(countTrees(far), 12);
    // Five segments with four slots each give at most 20.
    EXPECT_LE(countTrees(far), 20);
}

TEST_F(RoadManagerTest, TemplateListsTooSmallForTheCourseAreAClearErrorNotAHang) {
    struct Case {
        const char* what;
        std::function<void(RoadManager&)> configure;
        const char* message;
    };
    const Case cases[] = {
        {"one segment template for two segments",
         [](RoadManager& c) {
             // Two places in a row need two different names, and with one template a search that
             // draws again until the name differs would not end.
             c.roadCount = 2;
             c.roadTemplateArray = {Segment("A", 20)};
         },
         "named other than \"A\""},
        {"no obstacle templates", [](RoadManager& c) { c.obstacleTemplateArray.clear(); },
         "needs an obstacle template"},
        {"no last segment", [](RoadManager& c) { c.lastRoadTemplate = nullptr; },
         "a start and a last segment"},
    };
    for (const Case& c : cases) {
        log.Clear();
        RoadManager& course = Build(1, c.configure);
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
        EXPECT_FALSE(course.IsLastRoad()) << c.what;
        // A course that was not built may have no length, and 0 / 0 would be NaN. Progress has to
        // give a number even then.
        EXPECT_FALSE(std::isnan(course.Progress())) << c.what;
        DestroyImmediate(course.gameObject());
    }
}

} // namespace
} // namespace pelto
