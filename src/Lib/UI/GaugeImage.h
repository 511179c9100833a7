#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/UI/Image.h"
#include "Lib/UI/GaugeParent.h"

namespace pelto {

// An image whose fill amount stands for the fraction (a Filled image).
class GaugeImage : public GaugeParent {
public:
    Ref<Image> gauge;

    void UpdateGauge(float percentage) override;
};

} // namespace pelto
