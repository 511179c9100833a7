/*
 * Checks that the stage number and the progress handed to the component reach its label and its
 * slider. The fixture builds all three and links them by hand.
 */
#include "Game/Common/StageProgress.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class StageProgressTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // Runs before any object is made, since this override replaces the base set-up.
        EngineFixture::SetUp();
        SceneObject& o = SceneObject::Create("StageProgress");
        progress = &o.AddComponent<StageProgress>();
        text = &SceneObject::Create("Stage", &o.transform()).AddComponent<Text>();
        slider = &SceneObject::Create("Slider", &o.transform()).AddComponent<Slider>();
        progress->currentText = text;
        progress->progressSlider = slider;
    }
    StageProgress* progress = nullptr;
    Text* text = nullptr;
    Slider* slider = nullptr;
};

TEST_F(StageProgressTest, InitializeShowsTheStageNumberAndAnEmptyBar) {
    // Moved off 0 first, so the 0 found later comes from Initialize.
    slider->SetValue(0.7f);
    progress->Initialize(12);
    EXPECT_EQ(text->text, "12");
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(StageProgressTest, ProgressBeyondTheEndsIsHeldByTheBarsRange) {
    struct Case {
        float progress;
        float shown;
    };
    // The component may be given values beyond the ends: the slider's range of 0 to 1 turns 1.3
    // into 1 and -0.1 into 0.
    for (const Case& c : {Case{0.4f, 0.4f}, Case{1, 1}, Case{1.3f, 1}, Case{-0.1f, 0}}) {
        progress->UpdateProgress(c.progress);
        EXPECT_EQ(slider->value(), c.shown) << c.progress;
    }
}

} // namespace
} // namespace pelto
