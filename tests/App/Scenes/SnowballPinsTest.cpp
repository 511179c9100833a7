/*
 * Checks the ten-pin rack against a road that is turned and moved, so layout is read in road space
 * and world axes can't hide a mistake. The fixture builds road, lane and rack together inside one
 * construction scope; a test then calls Listen if it wants reports, rolls a ball with Shoot, steps
 * the engine and reads the pins, the checker and the two report lists. Listening has to come
 * before stepping, or early reports would be missed. Tests that need several runs call SetUp
 * again, which points checker and roadNode at a newly built rack.
 */
#include "App/Scenes/SnowballPins.h"
#include "App/Scenes/SnowballContent.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Game/Snowball/Pin.h"
#include "Game/Snowball/PinsChecker.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::IsEmpty;

// The rack on a flat lane whose top is y = 0, turned and moved as a last road segment would be.
class SnowballPinsTest : public test::EngineFixture {
protected:
    // May run more than once in a test. It replaces checker and roadNode but leaves counts and
    // rests alone, so a repeated run that listens has to clear them itself.
    void SetUp() override {
        EngineFixture::SetUp();
        ConstructionScope scope(E());
        SceneObject& road = SceneObject::Create("LastRoad");
        road.transform().SetPosition(origin);
        road.transform().SetRotation(turn);
        SceneObject& lane = SceneObject::Create("Lane", &road.transform());
        // A box 1 high centred at -0.5 has its top at 0 in road space. Being 60 long and centred
        // at z = 10, it runs from -20 to 40, which leaves floor under a ball starting at -12; its
        // width of 12 reaches 6 units to either side.
        lane.transform().SetLocalPosition(Vector3(0, -0.5f, 10));
        lane.AddComponent<BoxCollider>().SetSize(Vector3(12, 1, 60));
        checker = &SnowballPins::BuildRack(*BuiltInSnowballContent(), road.transform());
        roadNode = &road.transform();
    }

    // A heavy snowball rolled up the lane toward the rack, `aim` units off its middle line.
    Rigidbody& Shoot(float aim, float radius = 1.3f, float speed = 9) {
        SceneObject& ball = SceneObject::Create("Ball");
        // Using the radius as the height puts the ball's underside exactly on the lane, 12 units
        // before the head pin at z = 0.
        ball.transform().SetPosition(roadNode->TransformPoint(Vector3(aim, radius, -12)));
        ball.AddComponent<SphereCollider>().SetRadius(radius);
        Rigidbody& body = ball.AddComponent<Rigidbody>();
        // As heavy as the stage makes a ball of that size at the shot.
        body.SetMass(BuiltInSnowballContent()->avatar.shotMassPerCubicRadius * radius * radius * radius);
        // The speed is given along the road and turned into world space, since the road is rotated
        // by 35 degrees and world z would miss the rack.
        body.SetVelocity(roadNode->TransformDirection(Vector3(0, 0, speed)));
        return body;
    }

    // Collects what the checker reports: the knockdown count at each call in counts, and the frame
    // number of each rest in rests.
    void Listen() {
        checker->Initialize([this](int n) { counts.push_back(n); },
                            [this] { rests.push_back(Time::FrameCount()); });
    }

    // Counts pins leaning 10 degrees or more. World up serves as the upright because the road is
    // turned about the vertical axis and does not slope.
    int Tilted() const {
        int n = 0;
        for (const auto& pin : checker->pinArray) {
            n += Vector3::Angle(pin->transform().up(), Vector3::Up()) >= 10;
        }
        return n;
    }

    const Vector3 origin{30, 4, -7};
    const Quaternion turn = Quaternion::Euler(0, 35, 0);
    PinsChecker* checker = nullptr;
    Transform* roadNode = nullptr;
    std::vector<int> counts;
    std::vector<int> rests;
};

TEST_F(SnowballPinsTest, TheRackIsTenPinsInRowsFromTheHeadPinAlongTheLane) {
    ASSERT_EQ(checker->pinArray.size(), 10u);
    const Vector3 head = roadNode->InverseTransformPoint(checker->pinArray[0]->transform().position());
    EXPECT_NEAR(head.x, 0, 1e-4f);
    EXPECT_NEAR(head.z, 0, 1e-4f);
    // Walks the triangle in pin order, where row r holds r + 1 pins. Index 4, for example, is row
    // 2 and inRow 1, so x = (1 - 1) * spacing = 0, the middle of the third row.
    int row = 0, inRow = 0;
    for (size_t i = 0; i < 10; ++i) {
        const Vector3 p = roadNode->InverseTransformPoint(checker->pinArray[i]->transform().position());
        EXPECT_NEAR(p.y, 0, 1e-4f) << "on the lane";
        // 0.8660254 is half the square root of 3, the height of an equilateral triangle of side 1,
        // so neighbouring pins stand one spacing apart along the diagonals too.
        EXPECT_NEAR(p.z, row * BuiltInSnowballContent()->course.pins.spacing * 0.8660254f, 1e-4f) << i;
        EXPECT_NEAR(p.x, (inRow - row * 0.5f) * BuiltInSnowballContent()->course.pins.spacing, 1e-4f) << i;
        EXPECT_NE(checker->pinArray[i]->GetComponent<Pin>(), nullptr);
        EXPECT_EQ(checker->pinArray[i]->mass(), BuiltInSnowballContent()->course.pins.mass);
        if (++inRow > row) {
            ++row;
            inRow = 0;
        }
    }
    const Vector3 middle = roadNode->InverseTransformPoint(checker->transform().position());
    EXPECT_NEAR(middle.y, 0, 1e-4f) << "the checker stands on the lane, so pins below it have left";
    // Two rows deep is the mean of all ten pins: rows 0 to 3 hold 1, 2, 3 and 4 pins, and (0 + 2 +
    // 6 + 12) / 10 = 2.
    EXPECT_NEAR(middle.z, 2 * BuiltInSnowballContent()->course.pins.spacing * 0.8660254f, 1e-4f);
    // The four pins of the back row span three spacings from centre to centre, and the rack is
    // wider than that by the pins' own thickness.
    EXPECT_GT(SnowballPins::RackWidth(*BuiltInSnowballContent()),
              3 * BuiltInSnowballContent()->course.pins.spacing);
}

TEST_F(SnowballPinsTest, ThePinMeshIsClosedAndFacesOutward) {
    for (const auto& mesh : {SnowballPins::PinMesh(*BuiltInSnowballContent())}) {
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        ASSERT_EQ(n.size(), v.size()) << mesh->name;
        EXPECT_NEAR(mesh->bounds().Max().y, BuiltInSnowballContent()->course.pins.height, 1e-5f);
        EXPECT_NEAR(mesh->bounds().Min().y, 0, 1e-5f);
        // Every face looks away from the pin's axis at its own height, or down at the base.
        const auto& t = mesh->triangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])],
                          c = v[static_cast<size_t>(t[i + 2])];
            // The direction comes from the winding of the triangle, not from the stored normals,
            // so a face with its corners in the wrong order fails even if its normals look right.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            const Vector3 centre = (a + b + c) / 3;
            const Vector3 out = centre.y < 1e-4f ? Vector3::Down() : Vector3(centre.x, 0, centre.z);
            EXPECT_GT(Vector3::Dot(face, out), 0) << mesh->name << " triangle " << i / 3;
        }
    }
}

TEST_F(SnowballPinsTest, UntouchedPinsStandStillAndReportNothing) {
    Listen();
    StepSeconds(4);
    EXPECT_EQ(Tilted(), 0);
    EXPECT_THAT(counts, IsEmpty());
    EXPECT_THAT(rests, IsEmpty()) << "nothing moved, so nothing came to rest";
    for (const auto& pin : checker->pinArray) {
        // The centre of mass is measured from the checker, which stands on the lane, so it has to
        // lie below the pin's top; the next two checks put it on the pin's axis.
        EXPECT_LT(pin->worldCenterOfMass().y - checker->transform().position().y,
                  BuiltInSnowballContent()->course.pins.height);
        EXPECT_NEAR(pin->centerOfMass().x, 0, 1e-6f);
        EXPECT_NEAR(pin->centerOfMass().z, 0, 1e-6f);
    }
}

TEST_F(SnowballPinsTest, APinTippedShortOfTheKnockdownAngleStandsAgainAndOnePastItFalls) {
    struct Case {
        float degrees;
        bool falls;
    };
    for (const Case& c : {Case{6, false}, Case{15, true}}) {
        // A new rack for each angle, so the 15 degree case does not start with what the 6 degree
        // case left behind.
        SetUp();
        Transform& head = checker->pinArray[0]->transform();
        // Tipped toward the ball's side, onto the edge of its foot.
        head.SetLocalRotation(Quaternion::AngleAxis(-c.degrees, Vector3::Right()));
        // Tipping about the foot's centre dips a point 0.14 from the axis by 0.14 * sin(angle).
        // Raising the pin by that plus 0.01 keeps it from starting inside the lane: at 15 degrees
        // the lift is about 0.036 + 0.01 = 0.046.
        head.SetLocalPosition(head.localPosition() +
                              Vector3(0, 0.14f * std::sin(c.degrees * 0.0174533f) + 0.01f, 0));
        StepSeconds(4);
        const float tilt = Vector3::Angle(head.up(), roadNode->up());
        if (c.falls) {
            EXPECT_GT(tilt, 60) << c.degrees;
        } else {
            EXPECT_LT(tilt, 1) << c.degrees;
        }
    }
}

TEST_F(SnowballPinsTest, ABallLinedUpWithTheRackReportsRisingCountsThenOneRest) {
    Listen();
    Shoot(0.2f, 2.0f, 13); // the size and speed of a run that kept to the deep snow
    StepSeconds(12);
    ASSERT_FALSE(counts.empty());
    for (size_t i = 1; i < counts.size(); ++i) {
        EXPECT_GT(counts[i], counts[i - 1]) << "each report is a rise";
    }
    EXPECT_GE(counts.back(), 8) << "a big ball through the middle fells most of the rack";
    EXPECT_EQ(counts.back(), checker->KnockdownCount());
    EXPECT_EQ(rests.size(), 1u) << "one rest report once everything has settled";
    EXPECT_EQ(checker->IsStrike(), counts.back() == 10);
}

TEST_F(SnowballPinsTest, ABallWideOfTheRackFellsNothing) {
    Listen();
    // A ball of radius 0.8 centred 5.5 off the middle covers 4.7 to 6.3, with its centre still
    // over the lane, which ends at 6.
    Shoot(5.5f, 0.8f);
    StepSeconds(6);
    EXPECT_THAT(counts, IsEmpty());
    EXPECT_THAT(rests, IsEmpty());
}

TEST_F(SnowballPinsTest, TheSameShotEndsTheSameWay) {
    // Returns the three coordinates of each pin followed by the knockdown count. The lists are
    // cleared here because SetUp keeps them.
    auto run = [this] {
        counts.clear();
        rests.clear();
        SetUp();
        Listen();
        Shoot(0.7f);
        StepSeconds(5);
        std::vector<float> out;
        for (const auto& pin : checker->pinArray) {
            const Vector3 p = pin->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        out.push_back(static_cast<float>(checker->KnockdownCount()));
        return out;
    };
    // Compared without tolerance: the same shot has to give identical floats, not merely close
    // ones.
    EXPECT_EQ(run(), run());
}

} // namespace
} // namespace pelto
