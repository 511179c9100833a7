/*
 * Checks two pieces that animate text when an object is shown: a counter that runs a label up to
 * the gain since the start, and a caption typed out over several frames. Both are set off by
 * activation, so the tests hide the object, show it, and look at the text part way and again at
 * the end.
 */
#include "App/Scenes/ResultCountUp.h"

#include "App/Scenes/CaptionReveal.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Lib/Text/RichTextWithCaptionSpeed.h"
#include "Lib/Text/TextWithCountUpInt.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

class ResultCountUpTest : public test::EngineFixture {
protected:
    // A hidden panel with a count label, and the counter on an object that is there from the start.
    void Build(bool hideWhenNone) {
        ConstructionScope scope(E());
        panel = &SceneObject::Create("panel");
        label = &SceneObject::Create("count", &panel->transform()).AddComponent<TextWithCountUpInt>();
        panel->SetActive(false);
        counter = &SceneObject::Create("counter").AddComponent<ResultCountUp>();
        counter->panel = panel;
        counter->label = label;
        counter->format = "+{0} coins";
        counter->duration = 0.5f;
        counter->hideWhenNone = hideWhenNone;
        // Read through a callback, so a test changes the total just by assigning the member.
        counter->value = [this] { return total; };
    }

    int total = 40;
    SceneObject* panel = nullptr;
    TextWithCountUpInt* label = nullptr;
    ResultCountUp* counter = nullptr;
};

TEST_F(ResultCountUpTest, ThePanelCountsUpWhatWasGainedSinceTheStart) {
    Build(true);
    Step();
    // The start was 40, so 55 is a gain of 15. One step into the half-second count the label must
    // still be below that; 0.6 seconds is past its end.
    total = 55;
    panel->SetActive(true);
    Step();
    EXPECT_LT(label->value, 15);
    StepSeconds(0.6);
    EXPECT_EQ(label->text, "+15 coins");
    // Shown again later, it counts again from zero.
    panel->SetActive(false);
    Step();
    // The gain is still measured from 40 and not from the 55 shown last, so the label ends at +20
    // and not at +5.
    total = 60;
    panel->SetActive(true);
    Step();
    EXPECT_LT(label->value, 20);
    StepSeconds(0.6);
    EXPECT_EQ(label->text, "+20 coins");
}

TEST_F(ResultCountUpTest, NothingGainedHidesTheLineOnlyWhenAsked) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        // Boots again for each round, so the first round's panel and counter do not carry over.
        // The total stays at 40, which makes the gain zero.
        Boot(EngineOptions{});
        Build(hide);
        Step();
        panel->SetActive(true);
        Step();
        EXPECT_EQ(label->gameObject().activeSelf(), !hide);
        if (!hide) {
            EXPECT_EQ(label->text, "+0 coins");
        }
    }
}

TEST_F(ResultCountUpTest, ACaptionIsTypedOutEachTimeItIsShownWithItsShadowInStep) {
    SceneObject& caption = SceneObject::Create("caption");
    auto& front = SceneObject::Create("front", &caption.transform()).AddComponent<RichTextWithCaptionSpeed>();
    auto& back = SceneObject::Create("back", &caption.transform()).AddComponent<RichTextWithCaptionSpeed>();
    front.text = back.text = "GREAT!";
    // Hidden before the reveal is added, so its labels, caption and interval are in place by the
    // time it is first shown.
    caption.SetActive(false);
    CaptionReveal& reveal = caption.AddComponent<CaptionReveal>();
    reveal.labels = {Ref<TextWithCaptionSpeedParent>(front), Ref<TextWithCaptionSpeedParent>(back)};
    reveal.caption = "GREAT!";
    reveal.interval = 0.05f;
    for (int round = 0; round < 2; ++round) {
        caption.SetActive(true);
        // No step has run since the activation, so showing the object must itself clear the text.
        // In the second round this also wipes the full caption left by the first.
        EXPECT_EQ(front.text, "") << "never the whole caption before the reveal";
        for (int i = 0; i < 10; ++i) {
            Step();
            EXPECT_EQ(front.text, back.text);
        }
        // Six characters at 0.05 seconds each take about 0.3 seconds: ten steps must fall short of
        // that, and 0.4 seconds more must cover it.
        EXPECT_NE(front.text, "GREAT!");
        StepSeconds(0.4);
        EXPECT_EQ(front.text, "GREAT!");
        EXPECT_EQ(back.text, "GREAT!");
        caption.SetActive(false);
    }
}

} // namespace
} // namespace pelto
