/*
 * Answers questions about the screen's shape, safe area and orientation from values read at the
 * time of the call, and applies the rotation lock. Nothing is stored here: the lock lives in the
 * engine's autorotation flags. These are written first; a screen that then lies the wrong way is
 * turned, and auto-rotation is given back a frame later through the caller's Behaviour.
 */
#include "Lib/Scene/ScreenExtensions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Screen.h"
#include "Lib/Device/NativeUtils.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>
#include <utility>

namespace pelto {

namespace {

// Both directions of a kind share one argument, so upside-down portrait is allowed exactly when
// portrait is.
void SetAutorotation(bool portrait, bool landscape) {
    ScreenState& screen = Engine::Current().screen();
    screen.autorotateToPortrait = portrait;
    screen.autorotateToPortraitUpsideDown = portrait;
    screen.autorotateToLandscapeLeft = landscape;
    screen.autorotateToLandscapeRight = landscape;
}

bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

// Fixing the orientation forces the turn. The autorotation flags must be set before this call,
// because they limit where the screen may go once AutoRotation is back.
void TurnThenAutorotate(Behaviour& owner, ScreenOrientation turned) {
    Screen::SetOrientation(turned);
    TimedCallExtensions::CallWaitForOneFrame(owner,
                                             [] { Screen::SetOrientation(ScreenOrientation::AutoRotation); });
}

} // namespace

// Sizes of 1125 by 2436 give about 2.17, which is narrow; 1080 by 1920 gives about 1.78, which is
// not.
bool ScreenExtensions::IsNarrowScreen() {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return std::max(w, h) / std::min(w, h) > NarrowRatio;
}

bool ScreenExtensions::HasSafeArea() {
    const Rect safe = Screen::SafeArea();
    const int w = Screen::Width();
    const int h = Screen::Height();
    // The safe size is cut to whole pixels before the comparison, so a fraction above the full
    // side does not count as a difference.
    if (h > w) {
        return h != static_cast<int>(safe.height);
    }
    return w != static_cast<int>(safe.width);
}

Rect ScreenExtensions::GetSafeArea() {
    return Screen::SafeArea();
}

int ScreenExtensions::GetSafeAreaTop() {
    const Rect safe = Screen::SafeArea();
    // Written as a negation so that a NaN height also returns 0 instead of reaching the division.
    if (!(safe.height > 0)) {
        return 0;
    }
    // The scale is relative to the safe height, not the screen height. With a screen of 2436 and a
    // safe area at y 102 with height 2202, the top inset is 132 pixels and the result 68; the
    // bottom one gives 52.
    return static_cast<int>((static_cast<float>(Screen::Height()) - safe.height - safe.y) / safe.height *
                            SafeAreaReferenceHeight);
}

int ScreenExtensions::GetSafeAreaBottom() {
    const Rect safe = Screen::SafeArea();
    if (!(safe.height > 0)) {
        return 0;
    }
    return static_cast<int>(safe.y / safe.height * SafeAreaReferenceHeight);
}

bool ScreenExtensions::IsiPhoneX() {
    const int w = NativeUtils::getWidth();
    const int h = NativeUtils::getHeight();
    // Sorting the two sides lets the table list each size once, short side first.
    const int shortSide = std::min(w, h);
    const int longSide = std::max(w, h);
    constexpr std::pair<int, int> notched[] = {{1125, 2436}, {828, 1792}, {1242, 2688}};
    return std::any_of(std::begin(notched), std::end(notched),
                       [&](const auto& size) { return size.first == shortSide && size.second == longSide; });
}

void ScreenExtensions::ChangeScreenRotateState(Behaviour& owner, ScreenRotateState state) {
    switch (state) {
    case ScreenRotateState::PortraitOnly:
        SetAutorotation(true, false);
        // A screen that is already upright needs no forced turn; the new flags are enough to keep
        // it there.
        if (IsLandscape(Screen::Orientation())) {
            TurnThenAutorotate(owner, ScreenOrientation::Portrait);
        }
        break;
    case ScreenRotateState::LandscapeOnly:
        SetAutorotation(false, true);
        if (IsPortrait(Screen::Orientation())) {
            TurnThenAutorotate(owner, ScreenOrientation::LandscapeLeft);
        }
        break;
    case ScreenRotateState::Free:
        SetAutorotation(true, true);
        break;
    }
}

SimpleDeviceOrientation
ScreenExtensions::DeviceOrientationToSimpleDeviceOrientation(DeviceOrientation orientation) {
    switch (orientation) {
    case DeviceOrientation::Portrait:
    case DeviceOrientation::PortraitUpsideDown:
        return SimpleDeviceOrientation::Portrait;
    case DeviceOrientation::LandscapeLeft:
    case DeviceOrientation::LandscapeRight:
        return SimpleDeviceOrientation::Landscape;
    default:
        return Screen::Width() < Screen::Height() ? SimpleDeviceOrientation::Portrait
                                                  : SimpleDeviceOrientation::Landscape;
    }
}

} // namespace pelto
