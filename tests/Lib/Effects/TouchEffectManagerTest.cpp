/*
 * Presses the pointer at screen positions and checks which touch effects the manager puts under
 * its own transform. The fixture builds a small scene of a tagged camera, an event system, a
 * canvas for interface pieces and a second canvas that carries the manager, whose template stamps
 * out "Ripple" objects. Press feeds the input and steps the engine, and Effects then lists the
 * ripples that are still alive. The remaining tests cover the choice of camera and the removal of
 * effects.
 */
#include "Lib/Effects/TouchEffectManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InterfaceTree.h"
#include "Engine/UI/RectTransform.h"
#include "Lib/Effects/TouchEffect.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

class TouchEffectManagerTest : public test::EngineFixture {
protected:
    // The base SetUp runs first because the objects below are created in the engine it prepares.
    // The MainCamera tag matters: a lone camera without it is not accepted, and without a camera
    // no effect shows.
    void SetUp() override {
        EngineFixture::SetUp();
        cameraObject = &SceneObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = &cameraObject->AddComponent<Camera>();
        SceneObject::Create("EventSystem").AddComponent<EventSystem>();
        canvas = &SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        SceneObject& effects = SceneObject::Create("TouchEffects");
        effects.AddComponent<Canvas>().sortingOrder = 100;
        manager = &effects.AddComponent<TouchEffectManager>();
        manager->effectTemplate = ObjectTemplate::Make("Ripple", [](SceneObject& root) {
            // The starting alpha of 0.8 is what the fading check compares against.
            root.AddComponent<Image>().color = Color(1, 1, 1, 0.8f);
            root.AddComponent<TouchEffect>();
        });
    }

    // A button-sized interface piece at `rect` in pixels.
    Image& Piece(const std::string& name, Rect rect) {
        SceneObject& o = SceneObject::Create(name, &canvas->transform());
        RectTransform& rt = o.AddComponent<RectTransform>();
        // With anchors and pivot at (0, 0), position and size are plain pixels from the canvas
        // corner: Rect(200, 0, 100, 100) covers x from 200 to 300, so a press at (250, 50) hits
        // its middle.
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2(0, 0);
        rt.anchoredPosition = rect.Position();
        rt.sizeDelta = rect.Size();
        return o.AddComponent<Image>();
    }

    // Down and up are queued in separate frames, so two frames have run when this returns and a
    // new effect has already begun to fade.
    void Press(Vector2 at) {
        E().input().QueuePointerDown(at);
        Step();
        E().input().QueuePointerUp(at);
        Step();
    }

    // Objects waiting for destruction are left out, so an effect counts as gone before the frame
    // ends. The name is searched for and not compared whole, because instances are called
    // "Ripple(Clone)".
    std::vector<Transform*> Effects() const {
        std::vector<Transform*> out;
        for (Transform* child : manager->transform().children()) {
            if (child->gameObject().name.find("Ripple") != std::string::npos &&
                !child->gameObject().IsDestroyPending()) {
                out.push_back(child);
            }
        }
        return out;
    }

    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
    TouchEffectManager* manager = nullptr;
};

TEST_F(TouchEffectManagerTest, APressShowsTheEffectCentredWhereTheScreenWasPressed) {
    Press(Vector2(120, 300));
    const std::vector<Transform*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->gameObject().name, "Ripple(Clone)");
    EXPECT_EQ(effects[0]->position(), Vector3(120, 300, 0));
    const Image& image = *effects[0]->gameObject().GetComponent<Image>();
    EXPECT_FALSE(image.raycastTarget) << "the effect never takes the next tap";
    EXPECT_NEAR(image.screenRect.Center().x, 120, 0.01f);
    EXPECT_NEAR(image.screenRect.Center().y, 300, 0.01f);
    bool drawn = false;
    // Being a child of the manager is not enough to be seen, so the image is also looked up among
    // the graphics collected from the interface.
    for (const InterfaceTree::Entry& e : InterfaceTree::Collect(E())) {
        drawn = drawn || e.graphic == &image;
    }
    EXPECT_TRUE(drawn);
    EXPECT_LT(image.color.a, 0.8f) << "it fades as it grows";
}

TEST_F(TouchEffectManagerTest, TheEffectFadesOutAndRemovesItself) {
    Press(Vector2(50, 50));
    ASSERT_EQ(Effects().size(), 1u);
    StepSeconds(0.4);
    EXPECT_TRUE(Effects().empty());
    // Effects() skips objects that are only marked for destruction; the child count shows that the
    // effect has really left the scene.
    EXPECT_EQ(manager->transform().childCount(), 0);
}

TEST_F(TouchEffectManagerTest, APressOnTheShareButtonShowsNothingButOtherInterfaceDoes) {
    struct Case {
        const char* name;
        Vector2 at;
        size_t effects;
    };
    // The two pieces differ only in name and place, so the name is what keeps the effect away.
    Piece("shareButtonResult", Rect(0, 0, 100, 100));
    Piece("restartButton", Rect(200, 0, 100, 100));
    const Case cases[] = {
        {"share button", Vector2(50, 50), 0},
        {"other button", Vector2(250, 50), 1},
        {"open screen", Vector2(400, 400), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the effect of the case before. Otherwise the ripple from "other button" could
        // still be alive and be counted in "open screen", which expects exactly one.
        manager->AllDestroyEffects();
        Step();
        Press(c.at);
        EXPECT_EQ(Effects().size(), c.effects);
    }
}

TEST_F(TouchEffectManagerTest, WithoutACameraNothingShows) {
    DestroyImmediate(*cameraObject);
    Press(Vector2(40, 40));
    EXPECT_TRUE(Effects().empty());
}

TEST_F(TouchEffectManagerTest, TheCameraIsTheDeepestAboveMinusTenAmongSeveral) {
    EXPECT_EQ(TouchEffectManager::EffectCamera(), camera);
    cameraObject->tag = "Untagged";
    EXPECT_EQ(TouchEffectManager::EffectCamera(), nullptr) << "one camera counts only as the main camera";
    // From two cameras on, depth is compared. Here -20 and -15 are both below the limit, so
    // neither is taken.
    camera->SetDepth(-20);
    Camera& second = SceneObject::Create("ui").AddComponent<Camera>();
    second.SetDepth(-15);
    EXPECT_EQ(TouchEffectManager::EffectCamera(), nullptr) << "none above -10";
    Camera& third = SceneObject::Create("top").AddComponent<Camera>();
    third.SetDepth(3);
    Camera& fourth = SceneObject::Create("equal").AddComponent<Camera>();
    // Depth 3 is the highest and is shared by two cameras. The earlier one wins, so a later camera
    // has to be strictly deeper to replace it.
    fourth.SetDepth(3);
    EXPECT_EQ(TouchEffectManager::EffectCamera(), &third) << "the first among equals";
}

TEST_F(TouchEffectManagerTest, AllDestroyEffectsRemovesOnlyTheEffects) {
    Press(Vector2(10, 10));
    Press(Vector2(20, 20));
    // A child that is no effect, to show that the manager does not simply empty its transform.
    SceneObject::Create("keep", &manager->transform());
    ASSERT_EQ(Effects().size(), 2u);
    manager->AllDestroyEffects();
    Step();
    ASSERT_EQ(manager->transform().childCount(), 1);
    EXPECT_EQ(manager->transform().GetChild(0).gameObject().name, "keep");
}

} // namespace
} // namespace pelto
