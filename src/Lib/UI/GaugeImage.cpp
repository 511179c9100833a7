/*
 * Remembers the fraction and copies it unclamped to the image, if any.
 */
#include "Lib/UI/GaugeImage.h"

namespace pelto {

void GaugeImage::UpdateGauge(float p) {
    percentage = p;
    if (Image* image = gauge.Get()) {
        image->fillAmount = p;
    }
}

} // namespace pelto
