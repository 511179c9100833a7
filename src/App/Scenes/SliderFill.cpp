/*
 * Copies the slider's normalized value to the image's fill each frame, if both exist.
 */
#include "App/Scenes/SliderFill.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"

namespace pelto {

void SliderFill::LateUpdate() {
    const Slider* s = slider.Get();
    Image* i = image.Get();
    if (s && i) {
        i->fillAmount = s->normalizedValue();
    }
}

} // namespace pelto
