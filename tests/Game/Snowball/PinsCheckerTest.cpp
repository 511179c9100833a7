/*
 * Tests the counting of fallen pins and the report that the rack has come to rest. The checker
 * compares tilt with a knock-down angle and speed with a stop limit, calls one callback when the
 * count rises and another when motion ends. Tilt and speed are written straight to the bodies, and
 * the next Step judges them. The reports are noted with their frame number, so one list checks
 * both order and timing.
 */
#include "Game/Snowball/PinsChecker.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Rigidbody.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ten free bodies without gravity, far apart, so a test sets each one's tilt and speed by hand.
class PinsCheckerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ConstructionScope scope(E());
        SceneObject& rack = SceneObject::Create("Pins");
        // The height of 5 is the reference for the rule about pins that have dropped below the
        // checker.
        rack.transform().SetPosition(Vector3(0, 5, 0));
        checker = &rack.AddComponent<PinsChecker>();
        for (int i = 0; i < 10; ++i) {
            SceneObject& pin = SceneObject::Create("Pin" + std::to_string(i), &rack.transform());
            pin.transform().SetPosition(Vector3(static_cast<float>(i) * 5, 5, 0));
            Rigidbody& body = pin.AddComponent<Rigidbody>();
            body.SetUseGravity(false);
            bodies.push_back(&body);
            checker->pinArray.emplace_back(&body);
        }
    }

    // Left out of SetUp, because two tests need a checker that has not been given these callbacks.
    void Initialize() {
        checker->Initialize([this](int count) { Note(std::to_string(count)); }, [this] { Note("rest"); });
    }
    void Note(std::string what) { reports.push_back(what + "@" + std::to_string(Time::FrameCount())); }
    std::string At(const std::string& what, int frame) { return what + "@" + std::to_string(frame); }

    void Tip(int pin, float degrees) {
        // Turning about the x axis tilts the pin's up vector by the same angle from the vertical.
        bodies[static_cast<size_t>(pin)]->transform().SetRotation(
            Quaternion::AngleAxis(degrees, Vector3::Right()));
    }
    void Speed(int pin, float speed) { bodies[static_cast<size_t>(pin)]->SetVelocity(Vector3(0, 0, speed)); }
    // The frame the next Step runs.
    int NextFrame() const { return Time::FrameCount() + 1; }

    PinsChecker* checker = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<std::string> reports;
};

TEST_F(PinsCheckerTest, TenPinsDownInOneFrameReportTenThenRestInThatFrame) {
    Initialize();
    Step();
    for (int i = 0; i < 10; ++i) {
        Tip(i, 90);
        Speed(i, 3);
    }
    const int frame = NextFrame();
    Step();
    // The count is told before the rest. With ten down the rest follows in the same frame,
    // although the pins still move at speed 3.
    EXPECT_THAT(reports, ElementsAre(At("10", frame), At("rest", frame)));
    EXPECT_TRUE(checker->IsStrike());
    EXPECT_EQ(checker->KnockdownCount(), 10);
    for (int i = 0; i < 10; ++i) {
        Speed(i, 0);
    }
    Step(30);
    EXPECT_EQ(reports.size(), 2u) << "with every pin down the at-rest rule no longer reports";
}

TEST_F(PinsCheckerTest, PinsFallingOneByOneReportEachRiseThenOneRestWhenTheLastStops) {
    Initialize();
    Speed(0, 2);
    Speed(1, 2);
    Step();
    const int first = NextFrame();
    Tip(0, 40);
    Step();
    const int second = NextFrame();
    // Pins 1 and 2 go down in the same frame, so the count jumps from 1 to 3 in one report.
    Tip(1, 80);
    Tip(2, 15);
    Speed(2, 1);
    Step(3);
    Speed(0, 0);
    Speed(1, 0.09f); // below the stop speed counts as still
    Step(3);
    EXPECT_THAT(reports, ElementsAre(At("1", first), At("3", second))) << "still moving: no rest report yet";
    const int rest = NextFrame();
    Speed(2, 0);
    Step(20);
    EXPECT_THAT(reports, ElementsAre(At("1", first), At("3", second), At("rest", rest)));
    EXPECT_FALSE(checker->IsStrike());
}

TEST_F(PinsCheckerTest, AShotThatMovesNoPinNeverReportsRest) {
    Initialize();
    // Rest is the change from moving to still, so a rack that has not moved has nothing to report.
    Step(120);
    EXPECT_THAT(reports, IsEmpty());
    EXPECT_FALSE(checker->isMoving);
}

TEST_F(PinsCheckerTest, APinThatMovesAgainAfterTheRestReportCanRaiseTheCountAndReportRestAgain) {
    Initialize();
    Tip(0, 90);
    Speed(0, 1);
    Step();
    Speed(0, 0);
    Step();
    // Pin 3 moves without falling and makes a second rest report possible; pin 4 falls without
    // moving and raises the count to 2.
    Speed(3, 0.5f);
    Tip(4, 30);
    Step();
    Speed(3, 0);
    Step();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].substr(0, 2), "1@");
    EXPECT_EQ(reports[1].substr(0, 5), "rest@");
    EXPECT_EQ(reports[2].substr(0, 2), "2@");
    EXPECT_EQ(reports[3].substr(0, 5), "rest@");
}

TEST_F(PinsCheckerTest, APinTiltedExactlyTheKnockdownAngleCountsAndOneJustShortDoesNot) {
    Initialize();
    Tip(0, 10.5f);
    Step();
    // Read back from the body, because the float result need not be exactly 10.5 and the limit is
    // tested on the very value.
    const float tilt = Vector3::Angle(bodies[0]->transform().up(), Vector3::Up());
    reports.clear();
    struct Case {
        float angle;
        int count;
    };
    // The next larger float asks for a hair more than the pin has and counts 0; the exact tilt
    // counts 1. Together they pin the comparison down as greater or equal.
    for (const Case& c : {Case{std::nextafter(tilt, 100.0f), 0}, Case{tilt, 1}}) {
        checker->knockdownAngle = c.angle;
        // The count does not fall by itself, so it is put back by hand before a new measurement.
        checker->knockdownCount = 0;
        Step();
        EXPECT_EQ(checker->knockdownCount, c.count) << c.angle;
    }
    checker->knockdownAngle = 10;
    checker->knockdownCount = 0;
    Tip(0, 9.9f);
    Step();
    EXPECT_EQ(checker->knockdownCount, 0) << "9.9 degrees stands";
    Tip(0, 10.01f);
    Step();
    EXPECT_EQ(checker->knockdownCount, 1) << "10 degrees and more is down";
}

TEST_F(PinsCheckerTest, TheCountNeverFallsWhenAPinRightsItself) {
    Initialize();
    Tip(0, 45);
    const int frame = NextFrame();
    Step();
    Tip(0, 0);
    Step(5);
    EXPECT_EQ(checker->KnockdownCount(), 1);
    EXPECT_THAT(reports, ElementsAre(At("1", frame)));
}

TEST_F(PinsCheckerTest, APinMoreThanAUnitBelowTheCheckerNoLongerCountsAsMoving) {
    Initialize();
    Speed(0, 2);
    Step();
    EXPECT_TRUE(checker->isMoving);
    // It drops off the end of the lane and keeps falling.
    bodies[0]->transform().SetPosition(Vector3(0, 3.9f, 0));
    bodies[0]->SetVelocity(Vector3(0, -8, 0));
    const int frame = NextFrame();
    Step();
    EXPECT_FALSE(checker->isMoving);
    EXPECT_THAT(reports, ElementsAre(At("rest", frame)));
}

TEST_F(PinsCheckerTest, CountingStartsWithTheSceneButReportsOnlyAfterInitialize) {
    Tip(0, 90);
    Speed(1, 1);
    Step();
    Speed(1, 0);
    Step();
    EXPECT_EQ(checker->knockdownCount, 1);
    EXPECT_THAT(reports, IsEmpty());
    Initialize();
    const int frame = NextFrame();
    // Pin 0 is in the count already, so this rise leads straight to 2.
    Tip(1, 90);
    Step();
    EXPECT_THAT(reports, ElementsAre(At("2", frame))) << "only the rise after Initialize is told";
}

TEST_F(PinsCheckerTest, EmptyCallbacksBecomeTheSharedDoNothingOnes) {
    // Calling an empty std::function throws, so null has to be replaced. Ten fallen pins then
    // reach both calls.
    checker->Initialize(nullptr, nullptr);
    ASSERT_TRUE(checker->knockdownAction);
    ASSERT_TRUE(checker->allStopCallback);
    for (int i = 0; i < 10; ++i) {
        Tip(i, 90);
    }
    Step();
    EXPECT_TRUE(checker->IsStrike());
}

} // namespace
} // namespace pelto
