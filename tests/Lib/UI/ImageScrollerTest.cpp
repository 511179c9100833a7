/*
 * Checks a background that scrolls by shifting its texture rectangle, together with a few small UI
 * helpers. The scroller tests build a RawImage with a scroller on it and then compare the
 * rectangle for different screens and for scaled and unscaled time. The other tests cover a
 * button's label, an object that moves behind its siblings in order once the scene starts, and the
 * contents of the field attributes.
 */
#include "Lib/UI/ImageScroller.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Text.h"
#include "Lib/UI/ButtonWithText.h"
#include "Lib/UI/EnumLabelAttribute.h"
#include "Lib/UI/ImageScrollerUnscaled.h"
#include "Lib/UI/ReadOnlyAttribute.h"
#include "Lib/UI/SiblingIndexLastSetter.h"
#include "Lib/UI/TemplateFieldAttribute.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class ImageScrollerTest : public test::EngineFixture {
protected:
    template <class S>
    S& Make(bool stretch, float speedX, float speedY = 0) {
        // The speeds and the stretch flag are set while the scope is open, since the texture width
        // already reflects the flag when this function returns, before any step.
        ConstructionScope building(E());
        SceneObject& o = SceneObject::Create("Background");
        o.AddComponent<RawImage>().uvRect = Rect(0, 0, 1, 1);
        S& scroller = o.AddComponent<S>();
        scroller.isStretchWidth = stretch;
        scroller.speedX = speedX;
        scroller.speedY = speedY;
        return scroller;
    }
};

TEST_F(ImageScrollerTest, AStretchedTextureKeepsItsPortraitProportionsOnAnyScreen) {
    struct Case {
        int width, height;
        bool stretch;
        float textureWidth;
    };
    // The width is the screen's aspect divided by that of 1080 x 1920: 1080 / 2400 = 0.45, and
    // 0.45 / 0.5625 = 0.8. The second screen has that very aspect and gives 1, as does leaving the
    // stretch off.
    for (const Case& c :
         {Case{1080, 2400, true, 0.8f}, Case{1080, 1920, true, 1}, Case{1080, 2400, false, 1}}) {
        // The screen size is an engine option, so every case boots the engine anew.
        Boot(EngineOptions{.screenWidth = c.width, .screenHeight = c.height});
        ImageScroller& s = Make<ImageScroller>(c.stretch, 0);
        EXPECT_NEAR(s.rect.width, c.textureWidth, 1e-5f) << c.width << "x" << c.height;
        Step();
        EXPECT_NEAR(s.rawImage->uvRect.width, c.textureWidth, 1e-5f);
    }
}

TEST_F(ImageScrollerTest, TheScaledOneStopsWhileTheGameIsPausedAndTheUnscaledOneScrollsOn) {
    ImageScroller& scaled = Make<ImageScroller>(false, 0.1f, -0.05f);
    // Held through the base type, so the same fields can be read from both kinds.
    ImageScroller& unscaled = Make<ImageScrollerUnscaled>(false, 0.1f);
    StepSeconds(10);
    // The offset is speed times seconds: 0.1 * 10 = 1 and -0.05 * 10 = -0.5. It builds up frame by
    // frame in floats, hence the tolerance.
    EXPECT_NEAR(scaled.rawImage->uvRect.x, 1.0f, 1e-3f);
    EXPECT_NEAR(scaled.rawImage->uvRect.y, -0.5f, 1e-3f);
    EXPECT_NEAR(unscaled.rawImage->uvRect.x, 1.0f, 1e-3f);
    // With a time scale of 0, scaled time stands still while frames go on, so the second ten
    // seconds add 1 to the unscaled offset alone.
    E().time().timeScale = 0;
    StepSeconds(10);
    EXPECT_NEAR(scaled.rawImage->uvRect.x, 1.0f, 1e-3f);
    EXPECT_NEAR(unscaled.rawImage->uvRect.x, 2.0f, 1e-3f) << "never wrapped";
}

TEST_F(ImageScrollerTest, AButtonCarriesItsLabelAndAMarkedObjectMovesInFrontOfItsSiblings) {
    SceneObject& parent = SceneObject::Create("Panel");
    SceneObject& first = SceneObject::Create("First", &parent.transform());
    SceneObject::Create("Second", &parent.transform());
    ButtonWithText& button = first.AddComponent<ButtonWithText>();
    EXPECT_EQ(button.text(), "") << "no label yet";
    // The label is a child of the button, so it does not change the order of the panel's own
    // children.
    button.textObject = &SceneObject::Create("Label", &first.transform()).AddComponent<Text>();
    button.SetText("PLAY");
    EXPECT_EQ(button.textObject->text, "PLAY");
    EXPECT_EQ(button.text(), "PLAY");

    first.AddComponent<SiblingIndexLastSetter>();
    EXPECT_EQ(first.transform().GetSiblingIndex(), 0) << "only when the scene starts";
    Step();
    // With two children in the panel, 1 is the last index, the one drawn on top.
    EXPECT_EQ(first.transform().GetSiblingIndex(), 1);
}

TEST_F(ImageScrollerTest, TheFieldMarkersCarryOnlyWhatAnEditorReads) {
    const EnumLabelAttribute labels{"None", "Once", "OnceStrong"};
    EXPECT_THAT(labels.EnumNames, ElementsAre("None", "Once", "OnceStrong"));
    // An empty type has no data members, so these two attributes act purely as markers.
    EXPECT_TRUE(std::is_empty_v<TemplateFieldAttribute>);
    EXPECT_TRUE(std::is_empty_v<ReadOnlyAttribute>);
}

} // namespace
} // namespace pelto
