#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Rect.h"
#include "Engine/UI/RawImage.h"

namespace pelto {

// Scrolls the texture of the raw image on its object by `speedX` and `speedY` texture widths and
// heights per second of scaled frame time, late in each frame (never wrapped). With `isStretchWidth`
// a texture made for a 9:16 portrait screen keeps its proportions on other screens.
class ImageScroller : public Behaviour {
public:
    float speedX = 0;
    float speedY = 0;
    bool isStretchWidth = false;
    Ref<RawImage> rawImage;
    Rect rect;

    void Awake() override;
    void LateUpdate() override;

protected:
    virtual float FrameTime() const;
};

} // namespace pelto
