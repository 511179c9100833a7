/*
 * Shows the stage number and the progress bar of a run; a missing text or slider is skipped, so
 * one works without the other.
 */
#include "Game/Common/StageProgress.h"

#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"

#include <string>

namespace pelto {

void StageProgress::Initialize(int stage) {
    if (Text* text = currentText.Get()) {
        text->text = std::to_string(stage);
    }
    if (Slider* slider = progressSlider.Get()) {
        slider->SetValue(0);
    }
}

void StageProgress::UpdateProgress(float progress) {
    if (Slider* slider = progressSlider.Get()) {
        slider->SetValue(progress);
    }
}

} // namespace pelto
