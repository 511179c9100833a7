/*
 * Holds the screen values of an engine and serves them to game code through static calls that look
 * up the current engine each time. A size set here takes effect at once, while a resolution the
 * game asks for is only stored until the platform layer picks it up.
 */
#include "Engine/Core/Screen.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"

namespace pelto {

// width_ and height_ are declared before safeArea_, so their defaults are already set and the area
// starts as 540 by 960.
ScreenState::ScreenState() : safeArea_(0, 0, static_cast<float>(width_), static_cast<float>(height_)) {}

void ScreenState::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Errorf("screen size must be positive, not {}x{}", width, height);
        return;
    }
    bool changed = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    safeArea_ = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    // Raised last, so listeners read the new size and area; repeating the same size resets the
    // area without an event.
    if (changed) {
        sizeChanged.Invoke(width, height);
    }
}

// Width() and Height() do not change here, and a second request replaces one not yet cleared.
void ScreenState::RequestResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Errorf("resolution must be positive, not {}x{}", width, height);
        return;
    }
    hasRequest_ = true;
    requestedWidth_ = width;
    requestedHeight_ = height;
    requestedFullScreen_ = fullScreen;
}

ScreenState& Screen::State() {
    return Engine::Current().screen();
}

int Screen::Width() {
    return State().Width();
}
int Screen::Height() {
    return State().Height();
}
Rect Screen::SafeArea() {
    return State().SafeArea();
}
float Screen::Dpi() {
    return State().Dpi();
}
ScreenOrientation Screen::Orientation() {
    return State().Orientation();
}
void Screen::SetOrientation(ScreenOrientation o) {
    State().SetOrientation(o);
}
void Screen::SetResolution(int width, int height, bool fullScreen) {
    State().RequestResolution(width, height, fullScreen);
}

} // namespace pelto
