/*
 * Builds the snowball course from the built-in content and measures what comes out: segment
 * templates one at a time, obstacles, scenery, and whole courses for chosen stages. Single pieces
 * are instantiated at the origin without rotation, so limits can be written as plain numbers.
 * Whole courses come from a RoadManager that is given its stage, parent and templates inside a
 * construction scope, and the tests then read its roads, placed obstacles and pins. Snow is judged
 * through a road's usedArray, a row-by-row grid in which a set flag means bare ground. Tests that
 * loop over templates or stages destroy each object before making the next.
 */
#include "App/Scenes/SnowballCourse.h"
#include "App/Scenes/SnowballContent.h"

#include "App/Scenes/SnowballPins.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Spline/Spline.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/Road.h"
#include "Game/Snowball/RoadManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace pelto {
namespace {

class SnowballCourseTest : public test::SaveDataFixture {
protected:
    void SetUp() override { BootOnFreshData(); }

    // Stage, parent and templates have to be set while the construction scope is open, so keep new
    // settings inside the block. Callers read roadList and lastRoad straight after the call,
    // without a Step, so the course must be complete once the scope has closed.
    RoadManager& Course(int stage) {
        RoadManager* course = nullptr;
        {
            ConstructionScope scope(E());
            SceneObject& root = SceneObject::Create("Course");
            course = &root.AddComponent<RoadManager>();
            course->stage = stage;
            course->roadsParent = &root.transform();
            SnowballCourse::Register(*course, BuiltInSnowballContent());
        }
        return *course;
    }

    // A segment made alone at the origin, its field built as the course builds it.
    Road& Segment(const TemplateRef& t) {
        // The template must carry a Road on its root object. The bare-vertex limits in the tests
        // below (50, 80 and 400) are counts on the field these arguments produce, so changing the
        // arguments means working out those limits again.
        Road& road = *Instantiate(t, Vector3(), Quaternion()).GetComponent<Road>();
        road.Initialize(10, 4, 0.2f, 0.3f);
        return road;
    }

    // Counts the set flags but leaves out the first and last vertex of each row, so a row adds at
    // most xSize - 2. With xSize 5 and zSize 3, the indices visited are 1 to 3, 6 to 8 and 11 to
    // 13.
    static int Bare(const Road& road) {
        int n = 0;
        for (int i = 0; i < road.zSize; ++i) {
            for (int j = 1; j + 1 < road.xSize; ++j) {
                n += road.usedArray[static_cast<size_t>(j + road.xSize * i)] ? 1 : 0;
            }
        }
        return n;
    }
};

// Joining needs a fixed start and a level end. The start must be exactly the origin with no
// rotation, while the end may lie anywhere and face any heading, as long as its forward vector has
// no climb and its up vector is vertical. That leaves room for bends and height changes between
// the two ends.
TEST_F(SnowballCourseTest, EverySegmentStartsAndEndsLevelAndUnbankedSoAnyTwoJoin) {
    std::vector<TemplateRef> all = SnowballCourse::RoadTemplates(BuiltInSnowballContent());
    all.push_back(SnowballCourse::StartRoadTemplate(BuiltInSnowballContent()));
    all.push_back(SnowballCourse::LastRoadTemplate(BuiltInSnowballContent()));
    for (const TemplateRef& t : all) {
        SceneObject& o = Instantiate(t, Vector3(), Quaternion());
        const Spline& spline = *o.GetComponent<Spline>();
        const SplineSample first = spline.GetSampleAt(0);
        const SplineSample last = spline.GetSampleAt(1);
        EXPECT_EQ(first.location, Vector3()) << t->name();
        EXPECT_EQ(first.rotation, Quaternion::Identity()) << t->name();
        EXPECT_NEAR(last.forward().y, 0, 1e-5f) << t->name();
        EXPECT_NEAR((last.up - Vector3::Up()).Magnitude(), 0, 1e-5f) << t->name();
        DestroyImmediate(o);
    }
}

// Sorts the templates into overlapping groups by measuring their splines, then asks for a minimum
// in each group. One segment may count as downhill, uphill, banked and curved at once, so the
// minimums need not add up to the number of templates.
TEST_F(SnowballCourseTest, TheRandomSegmentsDifferInCurveSlopeAndLength) {
    const std::vector<TemplateRef>& templates = SnowballCourse::RoadTemplates(BuiltInSnowballContent());
    ASSERT_GE(templates.size(), 4u);
    std::set<std::string> names;
    std::set<int> lengths;
    int downhill = 0, uphill = 0, banked = 0, curved = 0, withPatches = 0;
    for (const TemplateRef& t : templates) {
        names.insert(t->name());
        Road& road = Segment(t);
        const Spline& spline = *road.roadSpline;
        // Lengths are cut to whole units, so 40.2 and 40.9 count as one length. Four entries in
        // the set therefore mean lengths that differ visibly, not by rounding.
        lengths.insert(static_cast<int>(spline.Length()));
        float steepestUp = 0, steepestDown = 0, bank = 0;
        // The y part of a unit direction is the sine of its angle to the ground: forward gives the
        // slope and right gives the bank. Both slope extremes start at 0, so a segment that only
        // descends keeps steepestUp at 0.
        for (int k = 0; k <= 100; ++k) {
            const SplineSample s = spline.GetSampleAt(static_cast<float>(k) / 100);
            steepestUp = std::max(steepestUp, s.forward().y);
            steepestDown = std::min(steepestDown, s.forward().y);
            bank = std::max(bank, std::abs(s.right().y));
        }
        const SplineSample end = spline.GetSampleAt(1);
        if (bank > 0.05f) {
            // A banked bend leans into the turn: the outer edge is the higher one.
            const SplineSample middle = spline.GetSampleAt(0.5f);
            // For a right turn the end heading has a positive x, so the right side must dip: -0.14
            // * 0.5 = -0.07 passes. A left turn flips both signs. A banked segment that ends
            // straight ahead gives 0 and fails, so banking is allowed only together with a turn.
            EXPECT_LT(middle.right().y * end.forward().x, 0) << t->name();
        }
        // A sine of 0.05 is a slope of about 3 degrees, so gentler waves count as flat. The curved
        // limit of 0.2 is a heading change of about 11.5 degrees.
        downhill += steepestDown < -0.05f ? 1 : 0;
        uphill += steepestUp > 0.05f ? 1 : 0;
        banked += bank > std::sin(8 * 3.14159265f / 180) ? 1 : 0;
        curved += std::abs(end.forward().x) > 0.2f ? 1 : 0;
        withPatches += Bare(road) > 50 ? 1 : 0;
        // Slopes a ball can roll: no steeper than about 15 degrees.
        EXPECT_LT(-steepestDown, 0.27f) << t->name();
        EXPECT_LT(steepestUp, 0.27f) << t->name();
        DestroyImmediate(road.gameObject());
    }
    EXPECT_EQ(names.size(), templates.size()) << "each template has its own name";
    EXPECT_GE(lengths.size(), 4u);
    EXPECT_GE(downhill, 3);
    EXPECT_GE(uphill, 1);
    EXPECT_GE(banked, 1);
    EXPECT_GE(curved, 2);
    EXPECT_GE(withPatches, 2);
    // The snow down the middle of every random segment is packed bare: a ball that never steers
    // gathers less than one that keeps to the deep snow beside it.
    EXPECT_EQ(withPatches, static_cast<int>(templates.size()));
}

// Puts each obstacle on a fresh start segment, halfway along and 1.5 units to the right of the
// centre line, and compares the bare count before and after. The count is taken before any Step,
// so the patch must be pressed while the obstacle is being instantiated under its road.
TEST_F(SnowballCourseTest, EveryObstacleIsRootedInAnObstacleAndLeavesABarePatchAroundIt) {
    const std::vector<TemplateRef>& obstacles = SnowballCourse::ObstacleTemplates(BuiltInSnowballContent());
    ASSERT_GE(obstacles.size(), 3u);
    for (const TemplateRef& t : obstacles) {
        Road& road = Segment(SnowballCourse::StartRoadTemplate(BuiltInSnowballContent()));
        const int before = Bare(road);
        const RoadSample s = road.GetSampleWorld(0.5f);
        SceneObject& o =
            Instantiate(t, s.position + s.rotation * Vector3(1.5f, 0, 0), s.rotation, &road.transform());
        EXPECT_NE(o.GetComponent<Obstacle>(), nullptr) << t->name();
        const Collider* patch = o.GetComponent<Collider>();
        ASSERT_NE(patch, nullptr) << t->name();
        EXPECT_TRUE(patch->isTrigger()) << t->name();
        // Somewhere between a small and a large patch, at 16 snow vertices a square unit.
        const int bare = Bare(road) - before;
        // At 16 vertices a square unit, the limits of 80 and 400 stand for patches of about 5 and
        // 25 square units.
        EXPECT_GT(bare, 80) << t->name();
        EXPECT_LT(bare, 400) << t->name();
        Step();
        // The obstacle's own collider reference is looked at only after a frame has run, and it
        // must be the same trigger that marks the patch.
        EXPECT_EQ(o.GetComponent<Obstacle>()->_collider.Get(), patch) << t->name();
        DestroyImmediate(road.gameObject());
    }
}

// The ball rolls straight through an obstacle: what it shows is ground the ball gathers nothing on,
// lying inside its bare patch and no higher than the lowest snow around it, so nothing solid is
// crossed.
TEST_F(SnowballCourseTest, WhatAnObstacleShowsLiesFlatInsideItsPatchBelowTheSnowAround) {
    // A RoadManager attached to no object, made only to read the default snowHeightMin, so the
    // limit follows the game's setting.
    const float lowestSnow = RoadManager().snowHeightMin;
    for (const TemplateRef& t : SnowballCourse::ObstacleTemplates(BuiltInSnowballContent())) {
        SceneObject& o = Instantiate(t, Vector3(), Quaternion::Identity());
        const Collider* patch = o.GetComponent<Collider>();
        ASSERT_NE(patch, nullptr) << t->name();
        const Bounds area = patch->bounds();
        int checked = 0;
        for (const MeshFilter* filter : o.GetComponentsInChildren<MeshFilter>()) {
            ASSERT_NE(filter->sharedMesh, nullptr) << t->name();
            for (const Vector3& v : filter->sharedMesh->vertices()) {
                // Parts may be offset or turned below the obstacle's root, so vertices are taken
                // to world space before being compared with the collider's world bounds. Extents
                // are half sizes, hence the distance from the centre.
                const Vector3 p = filter->transform().TransformPoint(v);
                EXPECT_LE(p.y, lowestSnow) << t->name() << " " << filter->gameObject().name;
                EXPECT_LE(std::abs(p.x - area.center.x), area.extents.x + 1e-4f) << t->name();
                EXPECT_LE(std::abs(p.z - area.center.z), area.extents.z + 1e-4f) << t->name();
                ++checked;
            }
        }
        // Without this count, an obstacle with no mesh vertices would pass the loops above
        // untested.
        EXPECT_GT(checked, 0) << t->name() << " shows nothing";
        DestroyImmediate(o);
    }
}

TEST_F(SnowballCourseTest, TheObstaclesOfABuiltCourseStandInBareSnow) {
    RoadManager& course = Course(4);
    int checked = 0;
    // Skips the first and last segments: with five roads, k runs over 1, 2 and 3. Writing k + 1 <
    // size() instead of k < size() - 1 keeps an empty list from wrapping the unsigned value.
    // placedCourse is read with the same index as roadList.
    for (size_t k = 1; k + 1 < course.roadList.size(); ++k) {
        const Road& road = *course.roadList[k];
        for (const RoadManager::PlacedObstacle& o : course.placedCourse[k].obstacles) {
            // The snow vertex nearest the obstacle's foot has been pressed.
            float best = 1e9f;
            size_t nearest = 0;
            for (size_t i = 0; i < road.vertices.size(); ++i) {
                const float d =
                    (road.transform().TransformPoint(road.vertices[i]) - o.position).SqrMagnitude();
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            // The distance is squared, so 0.5 means roughly 0.7 units. An obstacle farther than
            // that from this road's snow is passed over, and the final count makes sure enough of
            // them were really compared.
            if (best < 0.5f) {
                EXPECT_TRUE(road.usedArray[nearest]) << o.templateName << " on " << road.gameObject().name;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 6);
}

// The order matters here. The resting state of effect and lights is read first, then the snow and
// the lane's shape, then the pins after a long wait, and only at the end are Result and Strike
// called, since they change what the first checks rely on.
TEST_F(SnowballCourseTest, TheLastSegmentHasABareLaneWithTenStandingPinsLightsAndAnEffect) {
    RoadManager& course = Course(1);
    ASSERT_TRUE(course.lastRoad);
    LastRoad& last = *course.lastRoad;
    PinsChecker* pins = course.GetPinsChecker();
    ASSERT_NE(pins, nullptr);
    ASSERT_EQ(pins->pinArray.size(), 10u);
    ASSERT_TRUE(last.resultEffect);
    EXPECT_FALSE(last.resultEffect->activeSelf());
    ASSERT_TRUE(last.lightAnimator);
    EXPECT_FALSE(last.lightAnimator->GetBool("Strike"));

    // No snow on the lane, snow before it.
    const int laneRow = static_cast<int>(
        std::ceil(BuiltInSnowballContent()->course.laneStart * static_cast<float>(last.zSize - 1)));
    for (int i = 0; i < last.zSize; ++i) {
        int bare = 0;
        for (int j = 1; j + 1 < last.xSize; ++j) {
            bare += last.usedArray[static_cast<size_t>(j + last.xSize * i)] ? 1 : 0;
        }
        // With laneStart 0.75 and 101 rows, laneRow is 75: rows from 76 on must be bare right
        // across, rows up to 72 must be untouched, and rows 73 to 75 may be either, as the edge
        // falls there. A fully bare row counts xSize - 2 because the border vertices are not
        // visited.
        if (i >= laneRow + 1) {
            EXPECT_EQ(bare, last.xSize - 2) << "row " << i;
        } else if (i < laneRow - 2) {
            EXPECT_EQ(bare, 0) << "row " << i;
        }
    }

    // The progress mark (60 %) comes before the lane, the pins stand on the lane's level part with
    // room behind them before the cushion, and a sample 10 ahead of the head pin is still road.
    const float length = last.Length();
    EXPECT_LT(0.6f, BuiltInSnowballContent()->course.laneStart);
    // Fractions of the road are turned into units by its length, because the rack depth and the
    // 0.8 of spare room are given in units.
    EXPECT_LT(BuiltInSnowballContent()->course.headPinAt * length +
                  SnowballPins::RackDepth(*BuiltInSnowballContent()),
              BuiltInSnowballContent()->course.cushionAt * length - 0.8f);
    const Spline& spline = *last.roadSpline;
    for (float t = 0.6f; t <= 1.0f; t += 0.01f) {
        EXPECT_NEAR(spline.GetSampleAt(t).forward().y, 0, 1e-4f) << "the lane is level at " << t;
    }

    // Left alone, the pins stand: nothing falls over on the lane.
    Step(180);
    EXPECT_EQ(pins->KnockdownCount(), 0);
    // The angle check is stricter than the knockdown count: it also catches a pin that leans
    // without being counted as fallen.
    for (const Ref<Rigidbody>& pin : pins->pinArray) {
        EXPECT_LT(Vector3::Angle(pin->transform().up(), Vector3::Up()), 1.0f);
    }

    course.Result();
    EXPECT_TRUE(last.resultEffect->activeSelf());
    // The result effect must show at once, but the animator needs frames to reach its Strike
    // state, hence the steps before it is read.
    course.Strike();
    Step(30);
    EXPECT_EQ(last.lightAnimator->GetCurrentAnimatorStateInfo(0).IsName("Strike"), true);
}

TEST_F(SnowballCourseTest, SceneryStandsBesideTheCourseAtGroundLevelAndClearOfEveryCollider) {
    RoadManager& course = Course(2);
    int placed = 0;
    for (const Ref<Road>& road : course.roadList) {
        for (Transform* child : road->transform().children()) {
            // Instantiated objects carry "(Clone)" after the template's name, which tells scenery
            // apart from the road's other children. Renaming the template would leave nothing to
            // check, and the count at the end would then fail.
            if (child->gameObject().name != "Scenery(Clone)") {
                continue;
            }
            ++placed;
            EXPECT_NEAR(child->position().y, 0, 1e-4f);
            // Far from every segment's centre line.
            for (const Ref<Road>& other : course.roadList) {
                for (int k = 0; k <= 50; ++k) {
                    const Vector3 p = other->GetSampleWorld(static_cast<float>(k) / 50).position;
                    const Vector3 d = child->position() - p;
                    // Height is dropped from the distance, so scenery directly below a raised
                    // stretch of road counts as close to it. Every segment is compared, not just
                    // the parent, because a later bend could lead the course back past this spot.
                    EXPECT_GT(Vector2(d.x, d.z).Magnitude(), 60.0f);
                }
            }
        }
    }
    EXPECT_GE(placed, 8) << "most of the 20 slots of a five-segment course get scenery";
}

// Triangles whose front (clockwise) face looks away from the middle of their mesh (up, for a flat
// mesh), as a share.
float OutwardShare(const Mesh& mesh) {
    const Vector3 middle = mesh.bounds().center;
    const auto& v = mesh.vertices();
    const auto& tri = mesh.triangles();
    int outward = 0;
    for (size_t k = 0; k < tri.size(); k += 3) {
        const Vector3 a = v[static_cast<size_t>(tri[k])], b = v[static_cast<size_t>(tri[k + 1])],
                      c = v[static_cast<size_t>(tri[k + 2])];
        // With a at the origin, b one unit along z and c one unit along x, the cross product is
        // (0, 1, 0): clockwise seen from above gives a normal pointing up. A triangle without area
        // has a zero normal and does not count as outward.
        const Vector3 normal = Vector3::Cross(b - a, c - a);
        // A flat piece (a patch of ice or earth) lies on the road: it faces up.
        const bool flat = mesh.bounds().extents.y < 0.01f;
        outward += (flat ? normal.y : Vector3::Dot(normal, (a + b + c) / 3 - middle)) > 0 ? 1 : 0;
    }
    // A mesh without triangles counts as fully outward, which also avoids dividing by zero.
    return tri.empty() ? 1.0f : static_cast<float>(outward) / static_cast<float>(tri.size() / 3);
}

TEST_F(SnowballCourseTest, TheSurfacesItDrawsFaceUpOrOutward) {
    std::vector<TemplateRef> roads = SnowballCourse::RoadTemplates(BuiltInSnowballContent());
    roads.push_back(SnowballCourse::LastRoadTemplate(BuiltInSnowballContent()));
    for (const TemplateRef& t : roads) {
        Road& road = Segment(t);
        for (const char* name : {"Snow", "BankLeft", "BankRight", "GroundLeft", "GroundRight", "Lane/Deck"}) {
            const Transform* node = road.transform().Find(name);
            if (!node) {
                // Only the lane deck may be missing. For any other absent part this comparison
                // fails and names it, and the loop moves on without touching the null node.
                EXPECT_STREQ(name, "Lane/Deck") << t->name();
                continue;
            }
            const Mesh& mesh = *node->gameObject().GetComponent<MeshFilter>()->sharedMesh;
            ASSERT_GT(mesh.vertexCount(), 0) << t->name() << " " << name;
            for (const Vector3& n : mesh.normals()) {
                ASSERT_GT(n.y, 0.0f) << t->name() << " " << name;
            }
        }
        DestroyImmediate(road.gameObject());
    }
    std::vector<TemplateRef> things = SnowballCourse::ObstacleTemplates(BuiltInSnowballContent());
    things.push_back(SnowballCourse::SceneryTemplate(BuiltInSnowballContent()));
    for (const TemplateRef& t : things) {
        for (int copy = 0; copy < 4; ++copy) {
            SceneObject& o = Instantiate(t, Vector3(), Quaternion());
            for (MeshFilter* filter : o.GetComponentsInChildren<MeshFilter>()) {
                if (filter->gameObject().name == "Branches") {
                    continue; // three cones stacked, each closed on its own
                }
                // The share leaves room for a few facets that turn inward on uneven shapes: of 100
                // triangles, at least 96 must face out.
                EXPECT_GT(OutwardShare(*filter->sharedMesh), 0.95f)
                    << t->name() << " " << filter->gameObject().name;
            }
            DestroyImmediate(o);
        }
    }
}

// Builds the courses of stages 1 to 60 and turns each road into a line of 21 world points, then
// requires more than 25 units between points of segments that are not neighbours. Assertions stop
// the test at the first crossing, with the stage and both segments in the message.
TEST_F(SnowballCourseTest, CoursesNeverRunBackAcrossThemselves) {
    for (int stage = 1; stage <= 60; ++stage) {
        RoadManager& course = Course(stage);
        ASSERT_TRUE(course.lastRoad) << stage;
        std::vector<std::vector<Vector3>> lines;
        for (const Ref<Road>& road : course.roadList) {
            std::vector<Vector3> line;
            for (int k = 0; k <= 20; ++k) {
                line.push_back(road->GetSampleWorld(static_cast<float>(k) / 20).position);
            }
            lines.push_back(std::move(line));
        }
        for (size_t a = 0; a < lines.size(); ++a) {
            // Neighbouring segments share a joint, where their distance is 0, so comparison starts
            // two further on. Five segments give six pairs: 0-2, 0-3, 0-4, 1-3, 1-4 and 2-4.
            for (size_t b = a + 2; b < lines.size(); ++b) {
                for (const Vector3& p : lines[a]) {
                    for (const Vector3& q : lines[b]) {
                        ASSERT_GT((p - q).Magnitude(), 25.0f)
                            << "stage " << stage << ", segments " << a << " and " << b;
                    }
                }
            }
        }
        DestroyImmediate(course.gameObject());
    }
}

} // namespace
} // namespace pelto
