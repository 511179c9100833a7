/*
 * Runs timed changes of position, rotation, scale and colour in a headless engine and checks the
 * values they leave after a counted number of frames. A test builds an object, adds the component,
 * starts a change and steps; with quarter-second frames, a change of one second takes four steps.
 * The expected values follow from the easing at that frame. Tests that loop over cases boot a new
 * engine for each, so nothing carries over from one case to the next.
 */
#include "Lib/UI/SomethingTo.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/UI/Image.h"
#include "Lib/UI/ImageColorTo.h"
#include "Lib/UI/LocalScaleTo.h"
#include "Lib/UI/MaterialColorChanger.h"
#include "Lib/UI/MoveTo.h"
#include "Lib/UI/RotateTo.h"
#include "Lib/UI/RotateToZ.h"
#include "Lib/UI/SpriteColorChanger.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pelto {
namespace {

// Frames of 1/4 s make progress steps exact.
class SomethingToTest : public test::EngineFixture {
protected:
    void SetUp() override { Boot(EngineOptions{.fixedFrameSeconds = 0.25}); }

    // A bare SomethingTo that records what it applies.
    struct Probe : SomethingTo {};
};

// The tolerance is on the distance between the points, not per axis, and absorbs the rounding of
// the interpolation.
bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-4f;
}

TEST_F(SomethingToTest, TheProgressStartsOneFrameInEndsAtExactlyOneAndCallsBackOnce) {
    struct Case {
        EasingType easing;
        float interval;
        std::vector<float> applied;
    };
    // Smooth matches p * p * (3 - 2p): at p = 0.25 that is 0.0625 * 2.5 = 0.15625, and at 0.75 it
    // is 0.5625 * 1.5 = 0.84375. An interval of zero applies 1 once, with no steps before it.
    for (const Case& c :
         {Case{EasingType::Linear, 1, {0.25f, 0.5f, 0.75f, 1}},
          Case{EasingType::Smooth, 1, {0.15625f, 0.5f, 0.84375f, 1}}, Case{EasingType::Linear, 0, {1}}}) {
        // This destroys the previous engine, so references from an earlier case must not be used
        // past this point.
        SetUp();
        Probe& probe = SceneObject::Create("Probe").AddComponent<Probe>();
        std::vector<float> applied;
        int calls = 0;
        probe.Begin([&](float p) { applied.push_back(p); }, c.interval, [&] { ++calls; }, c.easing);
        // Two frames more than the longest case needs, so a value applied after the end or a
        // second callback would show up.
        Step(6);
        // The loop below indexes the expected list by the applied count, so a mismatch has to end
        // the test here.
        ASSERT_EQ(applied.size(), c.applied.size()) << c.interval;
        for (size_t i = 0; i < applied.size(); ++i) {
            EXPECT_NEAR(applied[i], c.applied[i], 1e-5f) << i;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(probe.lerp, 1);
    }
}

TEST_F(SomethingToTest, StopLeavesTheValueWhereItIsAndCallsNothing) {
    MoveTo& move = SceneObject::Create("Mover").AddComponent<MoveTo>();
    int calls = 0;
    move.ChangePosition(Vector3(0, 0, 0), Vector3(8, 0, 0), 2, [&] { ++calls; });
    // Four frames are half of the two seconds. Linear and Smooth both give 0.5 there, so x is 4
    // under either easing.
    Step(4);
    EXPECT_TRUE(Near(move.transform().position(), Vector3(4, 0, 0)));
    move.Stop();
    // Long enough to pass the end of the move, had it still been running.
    Step(8);
    EXPECT_TRUE(Near(move.transform().position(), Vector3(4, 0, 0)));
    EXPECT_EQ(calls, 0);
}

TEST_F(SomethingToTest, AMoveReachesItsTargetOnceItsTimeHasPassedAndCallsBackOnThatFrame) {
    SceneObject& o = SceneObject::Create("Mover");
    o.transform().SetPosition(Vector3(1, 2, 3));
    MoveTo& move = o.AddComponent<MoveTo>();
    EXPECT_EQ(move.InitializePosition(), Vector3(1, 2, 3));
    int calls = 0;
    move.ChangePosition(
        Vector3(5, 2, 3), 2, [&] { ++calls; }, EasingType::Linear);
    // This overload gets no start and moves from where the object is: after 7 of 8 frames x is 1 +
    // 4 * 7/8 = 4.5.
    Step(7);
    EXPECT_TRUE(Near(o.transform().position(), Vector3(4.5f, 2, 3)));
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_TRUE(Near(o.transform().position(), Vector3(5, 2, 3)));
    EXPECT_EQ(calls, 1);
    Step(4);
    EXPECT_EQ(calls, 1);
}

TEST_F(SomethingToTest, RotationsScalesAndColoursEndOnTheirTargets) {
    SceneObject& o = SceneObject::Create("Thing");
    o.transform().SetRotation(Quaternion::Euler(0, 30, 0));
    RotateToZ& spin = o.AddComponent<RotateToZ>();
    spin.ChangeRotation(90, 1);
    Step(4);
    // The turn is on the right of the product, which makes it about the object's own z; the other
    // order would turn it about the world's z.
    const Quaternion expected = Quaternion::Euler(0, 30, 0) * Quaternion::AngleAxis(90, Vector3::Forward());
    EXPECT_LT(Quaternion::Angle(o.transform().rotation(), expected), 0.01f)
        << "about its own z after its turn";

    RotateTo& turn = o.AddComponent<RotateTo>();
    turn.ChangeRotation(Quaternion::Euler(0, 0, 0), 0.5f, EasingType::Smooth);
    Step(2);
    EXPECT_LT(Quaternion::Angle(o.transform().rotation(), Quaternion::Identity()), 0.01f);

    LocalScaleTo& grow = o.AddComponent<LocalScaleTo>();
    grow.ChangeLocalScale(Vector3(1, 1, 1), Vector3(3, 2, 1), 1);
    // Halfway, each axis has covered half its own range: 1 to 3 gives 2, 1 to 2 gives 1.5, and 1
    // to 1 stays.
    Step(2);
    EXPECT_TRUE(Near(o.transform().localScale(), Vector3(2, 1.5f, 1)));
    Step(2);
    EXPECT_TRUE(Near(o.transform().localScale(), Vector3(3, 2, 1)));

    Image& image = o.AddComponent<Image>();
    ImageColorTo& tint = o.AddComponent<ImageColorTo>();
    tint.ChangeColor(Color::Black(), Color::White(), 1);
    EXPECT_EQ(image.color, Color::Black()) << "the start colour at once";
    Step(2);
    EXPECT_NEAR(image.color.r, 0.5f, 1e-5f);
    // The fade is half done here. If it went on, the next two frames would take the image to
    // white, so the four steps prove it was stopped.
    tint.ChangeColor(Color::Red());
    Step(4);
    EXPECT_EQ(image.color, Color::Red()) << "at once, and the fade under way is over";
}

TEST_F(SomethingToTest, SpritesUnderAnObjectTakeAColourAtOnceOrFadeToItAndANewCallStopsTheFade) {
    SceneObject& root = SceneObject::Create("Root");
    SpriteRenderer& own = root.AddComponent<SpriteRenderer>();
    // A hangs under the root and B under A, so the changer has to reach below its direct children.
    SceneObject& a = SceneObject::Create("A", &root.transform());
    SpriteRenderer& sa = a.AddComponent<SpriteRenderer>();
    SpriteRenderer& sb = SceneObject::Create("B", &a.transform()).AddComponent<SpriteRenderer>();
    SpriteColorChanger& changer = root.AddComponent<SpriteColorChanger>();
    int calls = 0;
    changer.ChangeColorFade(Color::Black(), 1, [&] { ++calls; });
    Step(2);
    EXPECT_NEAR(sb.color.g, 0.5f, 1e-5f);
    changer.ChangeColor(Color::Red());
    Step(4);
    EXPECT_EQ(sa.color, Color::Red());
    EXPECT_EQ(sb.color, Color::Red());
    EXPECT_EQ(own.color, Color::White()) << "not the object's own";
    EXPECT_EQ(calls, 0) << "the stopped fade never calls back";
    changer.ChangeColorFade(Color::Blue(), 0.5f);
    // The fade needs two frames and the third is spare. No callback is passed, so this also covers
    // a fade without one.
    Step(3);
    EXPECT_EQ(sb.color, Color::Blue());
}

TEST_F(SomethingToTest, MaterialColoursFollowTheirFieldsOnTheRenderersOwnCopiesAndOnlyForMaterialsItHas) {
    // With one material the second and third colours have nowhere to go; with three, each field
    // has its own slot.
    for (int count : {1, 3}) {
        SetUp();
        std::vector<std::shared_ptr<Material>> shared;
        for (int i = 0; i < count; ++i) {
            shared.push_back(std::make_shared<Material>());
        }
        SceneObject& o = SceneObject::Create("Thing");
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterials(shared);
        MaterialColorChanger& changer = o.AddComponent<MaterialColorChanger>();
        changer.color1 = Color::Red();
        changer.color2 = Color::Green();
        changer.color3 = Color::Blue();
        // Setting the fields is a plain assignment; the materials are expected to take the colours
        // when a frame runs.
        Step();
        ASSERT_EQ(r.sharedMaterials().size(), static_cast<size_t>(count));
        EXPECT_EQ(r.sharedMaterials()[0]->color(), Color::Red());
        EXPECT_EQ(shared[0]->color(), Color::White()) << "the shared material keeps its colour";
        if (count == 3) {
            EXPECT_EQ(r.sharedMaterials()[1]->color(), Color::Green());
            EXPECT_EQ(r.sharedMaterials()[2]->color(), Color::Blue());
            EXPECT_EQ(shared[2]->color(), Color::White());
        }
        // The previous colour records what was applied, so it stays white for a slot that does not
        // exist.
        EXPECT_EQ(changer.prevColor1, Color::Red());
        EXPECT_EQ(changer.prevColor2, count == 3 ? Color::Green() : Color::White())
            << "a colour for a material it does not have is not applied";
    }
}

} // namespace
} // namespace pelto
