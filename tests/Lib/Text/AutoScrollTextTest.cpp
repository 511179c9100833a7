#include "Lib/Text/AutoScrollText.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/RectTransform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

class AutoScrollTextTest : public test::EngineFixture {
protected:
    // A 300-unit wide banner holding a 200-unit wide text that scrolls at 100 units per second.
    void Build() {
        ConstructionScope scope(E());
        banner = &SceneObject::Create("banner");
        RectTransform& b = banner->AddComponent<RectTransform>();
        b.sizeDelta = Vector2(300, 40);
        line = &SceneObject::Create("line", &banner->transform());
        rect = &line->AddComponent<RectTransform>();
        rect->sizeDelta = Vector2(200, 40);
        rect->anchoredPosition = Vector2(-50, 7);
        scroll = &line->AddComponent<AutoScrollText>();
    }

    float X() const { return rect->anchoredPosition.x; }

    SceneObject* banner = nullptr;
    SceneObject* line = nullptr;
    RectTransform* rect = nullptr;
    AutoScrollText* scroll = nullptr;
};

TEST_F(AutoScrollTextTest, TheTextSlidesInFromTheRightPausesScrollsOutAndStartsOver) {
    Build();
    EXPECT_FLOAT_EQ(scroll->parentSizeX, 300);
    EXPECT_FLOAT_EQ(X(), 300) << "it starts at the parent's width";
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 7);
    // In at 300 units per second: 300 units take one second.
    StepSeconds(0.5);
    EXPECT_NEAR(X(), 150, 0.01f);
    StepSeconds(0.5 + 1.0 / 60);
    EXPECT_FLOAT_EQ(X(), 0) << "held at exactly 0";
    StepSeconds(1.9);
    EXPECT_FLOAT_EQ(X(), 0);
    // After the 2 s pause, out at 100 units per second until its own width (200) has passed.
    StepSeconds(1.0);
    EXPECT_LT(X(), -50);
    EXPECT_GT(X(), -150);
    // Out of sight once past -200; half a second later it is back at the right edge.
    int gone = -1, back = -1;
    for (int frame = 0; frame < 300 && back < 0; ++frame) {
        Step();
        if (gone < 0 && X() <= -200) {
            gone = frame;
        } else if (gone >= 0 && X() > 0) {
            back = frame;
            EXPECT_FLOAT_EQ(X(), 300);
        }
    }
    ASSERT_GE(gone, 0);
    EXPECT_NEAR(back - gone, 30, 1);
}

TEST_F(AutoScrollTextTest, ItStandsStillWhileTheGameIsStopped) {
    Build();
    StepSeconds(0.25);
    const float x = X();
    Time::SetTimeScale(0);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(X(), x);
    Time::SetTimeScale(1);
    Step(3);
    EXPECT_LT(X(), x);
}

TEST_F(AutoScrollTextTest, EnablingItAgainStartsOverFromTheRight) {
    Build();
    StepSeconds(0.5);
    scroll->SetEnabled(false);
    const float x = X();
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(X(), x) << "a disabled marquee does not move";
    scroll->SetEnabled(true);
    EXPECT_FLOAT_EQ(X(), 300);
    line->SetActive(false);
    line->SetActive(true);
    EXPECT_FLOAT_EQ(X(), 300);
    Step();
    EXPECT_LT(X(), 300);
}

TEST_F(AutoScrollTextTest, ATextWithoutARectangleIsRefused) {
    SceneObject& o = SceneObject::Create("plain");
    o.AddComponent<AutoScrollText>();
    EXPECT_TRUE(log.Contains("needs a RectTransform"));
}

} // namespace
} // namespace pelto
