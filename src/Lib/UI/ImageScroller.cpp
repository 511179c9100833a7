/*
 * Keeps its own copy of the image's uvRect, moves it by speed times frame time and writes it back
 * whole in LateUpdate, so changes made to uvRect elsewhere are overwritten.
 */
#include "Lib/UI/ImageScroller.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

namespace pelto {

void ImageScroller::Awake() {
    rawImage = GetComponent<RawImage>();
    if (!rawImage.Get()) {
        Log::Errorf("'{}' has no raw image to scroll", gameObject().name);
        return;
    }
    rect = rawImage->uvRect;
    const ScreenState& screen = engine().screen();
    if (isStretchWidth && screen.Height() > 0) {
        // A 1536 by 2048 screen gives 0.75 / 0.5625, so the width grows by a third.
        rect.width *= (static_cast<float>(screen.Width()) / static_cast<float>(screen.Height())) / 0.5625f;
    }
}

float ImageScroller::FrameTime() const {
    return static_cast<float>(engine().time().delta);
}

void ImageScroller::LateUpdate() {
    RawImage* image = rawImage.Get();
    if (!image) {
        return;
    }
    const float dt = FrameTime();
    rect.x += speedX * dt;
    rect.y += speedY * dt;
    image->uvRect = rect;
}

} // namespace pelto
