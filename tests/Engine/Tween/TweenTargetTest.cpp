/*
 * Checks tweens bound to engine objects: components, transforms, materials and interface elements.
 * A bound tween can be looked up or killed through its target's address, and it ends without
 * completing once that target is gone. The tests destroy or release targets midway, or let tweens
 * run out and compare the values written. Several discard the returned handle, since a tween keeps
 * running without it.
 */
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Material.h"
#include "Engine/Tween/MaterialTween.h"
#include "Engine/Tween/TransformTween.h"
#include "Engine/Tween/Tween.h"
#include "Engine/Tween/UiTween.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace pelto {
namespace {

class TweenTargetTest : public test::EngineFixture {};

struct Shaker : Behaviour {
    float gain = 3;
};

TEST_F(TweenTargetTest, ATweenOnADestroyedComponentIsKilledWithoutTouchingIt) {
    struct Case {
        bool immediate;
        int framesStillAlive; // a deferred destroy lands at the end of the frame
    };
    // Immediate destruction allows no further access, while the deferred kind leaves the object
    // alive for one more frame and so permits one more write.
    for (Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.immediate);
        SceneObject& o = SceneObject::Create("cam");
        Shaker& s = o.AddComponent<Shaker>();
        Shaker* raw = &s;
        int touches = 0, completes = 0, kills = 0;
        // Raw pointer on purpose: only the target watch stands between the tween and freed memory.
        Tween t = Tween::To(
                      [raw, &touches] {
                          ++touches;
                          return raw->gain;
                      },
                      [raw, &touches](float v) {
                          ++touches;
                          raw->gain = v;
                      },
                      0, 1)
                      .SetTarget(s)
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
        Step(10);
        ASSERT_GT(touches, 0);
        // Taken after the tween has started, so the getter's initial read is already counted and a
        // running frame adds a single touch.
        const int before = touches;
        if (c.immediate) {
            DestroyImmediate(o);
        } else {
            Destroy(o);
        }
        Step(2);
        EXPECT_EQ(touches, before + c.framesStillAlive);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(completes, 0);
        EXPECT_FALSE(Tween::IsTweening(raw));
    }
}

TEST_F(TweenTargetTest, KillingATweenOfADestroyedTargetWithCompletionDoesNotTouchItEither) {
    SceneObject& o = SceneObject::Create("door");
    Tween t = TransformTween::LocalRotate(o.transform(), Vector3(0, 90, 0), 0.4f);
    // Saved before the destruction, because o can no longer be used to reach the transform
    // afterwards.
    const Transform* target = &o.transform();
    Step();
    DestroyImmediate(o);
    // No step runs between the destruction and this call, so the tween is still registered and
    // counts as 1. Completion is requested but skipped, as IsComplete shows below.
    EXPECT_EQ(Tween::Kill(target, true), 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
}

TEST_F(TweenTargetTest, TransformTweensMoveTheirNodeAndAreFoundByIt) {
    Transform& t = SceneObject::Create("player").transform();
    t.SetPosition(Vector3(1, 2, 3));
    Tween z = TransformTween::MoveZ(t, 13, 1).SetEase(Ease::Linear);
    Tween hinge = TransformTween::LocalRotate(t, Vector3(0, -90, 0), 0.4f);
    EXPECT_TRUE(Tween::IsTweening(&t));
    Step(30);
    // MoveZ may write only z. If it wrote back a whole position stored at the start, x would
    // return to 1 instead of staying at 5.
    t.SetPosition(Vector3(5, 2, t.position().z)); // another mover owns x
    Step(30);
    EXPECT_EQ(t.position(), Vector3(5, 2, 13));
    // Compared by angle, which tolerates rounding in the quaternion.
    EXPECT_LT(Quaternion::Angle(t.localRotation(), Quaternion::Euler(0, -90, 0)), 0.01f);
    EXPECT_FALSE(Tween::IsTweening(&t));
    EXPECT_THROW(TransformTween::MoveAxis(t, 3, 0, 1), std::invalid_argument);
}

TEST_F(TweenTargetTest, AMaterialColourTweenIsKilledAndCompletedByItsMaterialAndDiesWithIt) {
    auto m = std::make_shared<Material>();
    m->SetColor("_EmissionColor", Color::Red());
    MaterialTween::Color(m, "_EmissionColor", Color::Black(), 0.5f);
    Step(10);
    // The colour is set by name and read by id here, so both have to reach the same property.
    EXPECT_NE(m->GetColor(Material::EmissionColorId()), Color::Red());
    // Killed at frame 10 of 30, so the exact black below comes from the completing kill and not
    // from the tween running out.
    EXPECT_EQ(Tween::Kill(m.get(), true), 1);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::Black());

    Tween fade = MaterialTween::Color(m, Color::Clear(), 1);
    // Drops the test's only reference. A tween that shared ownership would keep the material alive
    // and still be active after the step.
    m.reset();
    Step();
    EXPECT_FALSE(fade.IsActive());
    EXPECT_THROW(MaterialTween::Color(nullptr, Color::Clear(), 1), std::invalid_argument);
}

TEST_F(TweenTargetTest, InterfaceTweensMoveAnchoredPositionsGraphicColoursAndGroupAlpha) {
    SceneObject& o = SceneObject::Create("bar");
    auto& rect = o.AddComponent<RectTransform>();
    auto& group = o.AddComponent<CanvasGroup>();
    auto& image = o.AddComponent<Image>();
    image.color = Color::White();
    UiTween::Color(image, Color(0.2f, 0.2f, 0.2f, 1), 0.5f).SetEase(Ease::Linear);
    UiTween::AnchorPos(rect, Vector2(0, -200), 0.5f).SetEase(Ease::InCubic);
    UiTween::Fade(group, 0, 0.5f).SetEase(Ease::Linear);
    Step(15);
    // Frame 15 is half of 0.5 seconds, where InCubic gives 0.125, so y is -25. The linear tweens
    // are halfway: alpha at 0.5 and red at 1 - 0.5 * 0.8 = 0.6.
    EXPECT_NEAR(rect.anchoredPosition.y, -200 * 0.125f, 1e-3f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(image.color.r, 0.6f, 1e-4f);
    Step(15);
    // The final values are compared without a tolerance, so the last frame must land on the end
    // value itself.
    EXPECT_EQ(image.color, Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(rect.anchoredPosition, Vector2(0, -200));
    EXPECT_EQ(group.alpha, 0);
}

} // namespace
} // namespace pelto
