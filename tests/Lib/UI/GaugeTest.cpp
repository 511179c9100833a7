/*
 * Checks gauges that show a fraction by resizing a bar's width or height or by setting an image's
 * fill amount. The fixture puts the bar and the gauge on separate objects, so the gauge can be
 * deactivated without touching the bar. Initialize comes first: it learns the full size and draws
 * a starting fraction, after which UpdateGauge draws at once and GaugeAnimation moves there over
 * time.
 */
#include "Lib/UI/GaugeImage.h"
#include "Lib/UI/GaugeX.h"
#include "Lib/UI/GaugeY.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Image.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

// A bar 200 wide and 100 tall at local (30, 40), its gauge on another object.
class GaugeTest : public test::EngineFixture {
protected:
    template <class G>
    G& Make() {
        SceneObject& barObject = SceneObject::Create("Bar");
        bar = &barObject.AddComponent<RectTransform>();
        bar->sizeDelta = Vector2(200, 100);
        barObject.transform().SetLocalPosition(Vector3(30, 40, 0));
        image = &barObject.AddComponent<Image>();
        G& gauge = SceneObject::Create("Gauge").AddComponent<G>();
        // The gauge member is an Image for one kind and a RectTransform for the others, so the
        // branch is chosen at compile time and the assignment that does not fit is never
        // instantiated.
        if constexpr (std::is_same_v<G, GaugeImage>) {
            gauge.gauge = image;
        } else {
            gauge.gauge = bar;
        }
        return gauge;
    }

    RectTransform* bar = nullptr;
    Image* image = nullptr;
};

TEST_F(GaugeTest, EachKindDrawsTheFractionOnItsOwnMeasureAndRemembersItUnclamped) {
    struct Case {
        const char* kind;
        float fraction;
        float width, height, fill;
    };
    // A quarter of 200 is 50 and a quarter of 100 is 25. Above 1 both bars stop at full size.
    // Below 0 the kinds differ: the width stops at 0, while the height follows the fraction to
    // -0.2 * 100 = -20.
    for (const Case& c :
         {Case{"x", 0.25f, 50, 100, 1}, Case{"x", 1.5f, 200, 100, 1}, Case{"x", -0.2f, 0, 100, 1},
          Case{"y", 0.25f, 200, 25, 1}, Case{"y", 1.5f, 200, 100, 1}, Case{"y", -0.2f, 200, -20, 1},
          Case{"image", 0.3f, 200, 100, 0.3f}}) {
        // Each case sets up again and gets a new bar, so a size shrunk by one case is not learned
        // as the full size by the next.
        SetUp();
        const std::string kind = c.kind;
        GaugeParent* gauge = kind == "x"   ? static_cast<GaugeParent*>(&Make<GaugeX>())
                             : kind == "y" ? static_cast<GaugeParent*>(&Make<GaugeY>())
                                           : static_cast<GaugeParent*>(&Make<GaugeImage>());
        gauge->Initialize(0.6f);
        // Moved away after Initialize has learned (30, 40), so that the update has something to
        // put back.
        bar->transform().SetLocalPosition(Vector3(0, 0, 0));
        gauge->UpdateGauge(c.fraction);
        EXPECT_FLOAT_EQ(bar->sizeDelta.x, c.width) << c.kind << " " << c.fraction;
        EXPECT_FLOAT_EQ(bar->sizeDelta.y, c.height) << c.kind << " " << c.fraction;
        EXPECT_FLOAT_EQ(image->fillAmount, c.fill) << c.kind << " " << c.fraction;
        // The fraction is remembered as given: 1.5 stays 1.5 although the bar stops at 200.
        EXPECT_FLOAT_EQ(gauge->Percentage(), c.fraction);
        if (kind != "image") {
            EXPECT_EQ(bar->transform().localPosition(), Vector3(30, 40, 0))
                << "put back where it was learned";
        }
    }
}

TEST_F(GaugeTest, TheFullSizeIsLearnedOnceAtTheFirstInitialise) {
    GaugeX& gauge = Make<GaugeX>();
    // -1 marks a full size that has not been learned yet.
    EXPECT_EQ(gauge.GaugeSize(), -1);
    gauge.Initialize(0.25f);
    EXPECT_EQ(gauge.GaugeSize(), 200);
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 50);
    // The bar is 50 wide by now. Learning again would take 50 as full size and shrink the gauge
    // with each call.
    gauge.Initialize(1);
    EXPECT_EQ(gauge.GaugeSize(), 200) << "not the 50 it drew";
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 200);
}

TEST_F(GaugeTest, AnAnimationEasesToItsEndExactlyAndASecondOneStartsFromWhereTheFirstGot) {
    GaugeX& gauge = Make<GaugeX>();
    gauge.Initialize(0.2f);
    gauge.GaugeAnimation(1, 0.5f);
    StepSeconds(0.25);
    const float halfway = gauge.Percentage();
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 1);
    gauge.GaugeAnimation(0, 0.5f);
    // One frame is enough to tell: had the first animation kept writing, the fraction would still
    // be rising.
    Step();
    EXPECT_LT(gauge.Percentage(), halfway) << "the first was stopped: it goes down from where it was";
    StepSeconds(0.5);
    EXPECT_EQ(gauge.Percentage(), 0);
    gauge.GaugeAnimation(1, 0.5f);
    StepSeconds(0.6);
    EXPECT_EQ(gauge.Percentage(), 1);
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 200);
}

TEST_F(GaugeTest, AnAnimationOnAnInactiveGaugeDrawsItsEndAtOnceAndInitialiseStopsOneUnderWay) {
    GaugeX& gauge = Make<GaugeX>();
    gauge.Initialize(0);
    gauge.gameObject().SetActive(false);
    gauge.GaugeAnimation(0.75f, 1);
    EXPECT_FLOAT_EQ(gauge.Percentage(), 0.75f);
    // 0.75 of 200 is 150, drawn without a single step.
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 150);
    gauge.gameObject().SetActive(true);
    gauge.GaugeAnimation(0, 1);
    Step(3);
    gauge.Initialize(0.5f);
    // Long enough for the stopped animation to have reached 0 if it were still running.
    StepSeconds(1);
    EXPECT_FLOAT_EQ(gauge.Percentage(), 0.5f);
}

} // namespace
} // namespace pelto
