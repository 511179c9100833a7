/*
 * Settles one orientation from two sources, the screen's size and the sensor's reading, and keeps
 * it with the size it was settled for. Start fills that state and announces it; Update recomputes
 * it each frame and, on a difference, stores it before raising the events. In a frame without a
 * change, the same rule is applied to the native display size, and a mismatch asks the platform to
 * turn.
 */
#include "Lib/Scene/DeviceOrientationChecker.h"

#include "Engine/Core/Screen.h"
#include "Lib/Device/NativeUtils.h"
#include "Lib/Scene/ScreenExtensions.h"

namespace pelto {

namespace {

bool IsPortrait(DeviceOrientation o) {
    return o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown;
}

bool IsLandscape(DeviceOrientation o) {
    return o == DeviceOrientation::LandscapeLeft || o == DeviceOrientation::LandscapeRight;
}

// Viewports that keep the picture clear of a notch and a home bar (insets of 44 and 34 on a 375 x 812
// reference screen upright, 64 at each side lying down).
constexpr Rect PortraitViewport{0, 34.0f / 812.0f, 1, 734.0f / 812.0f};
// Each viewport and its insets fill the long side: 64 + 684 + 64 = 812 here, 34 + 734 + 44 = 812
// upright.
constexpr Rect LandscapeViewport{64.0f / 812.0f, 0, 684.0f / 812.0f, 1};

} // namespace

DeviceOrientationChecker::Orientation DeviceOrientationChecker::GetDeviceOrientation(int width,
                                                                                     int height) const {
    // A square size counts as wide. The size outranks the sensor: 812 x 375 with a Portrait
    // reading gives LandscapeLeft.
    const bool wide = width >= height;
    const Orientation sensor = Input::deviceOrientation();
    switch (sensor) {
    case Orientation::Portrait:
    case Orientation::LandscapeLeft:
        return wide ? Orientation::LandscapeLeft : Orientation::Portrait;
    case Orientation::PortraitUpsideDown:
        return wide ? Orientation::LandscapeLeft : Orientation::PortraitUpsideDown;
    case Orientation::LandscapeRight:
        return wide ? Orientation::LandscapeRight : Orientation::Portrait;
    case Orientation::Unknown:
    case Orientation::FaceUp:
    case Orientation::FaceDown:
        // Lying flat says nothing of the direction: keep the last one while the size stays.
        if (deviceOrientation != Orientation::Unknown && width == screenWidth && height == screenHeight) {
            return deviceOrientation;
        }
        return wide ? Orientation::LandscapeLeft : Orientation::Portrait;
    }
    return sensor;
}

void DeviceOrientationChecker::InvokeChangeEvent() {
    if (ScreenExtensions::IsNarrowScreen()) {
        const bool portrait = IsPortrait(deviceOrientation);
        if (portrait || IsLandscape(deviceOrientation)) {
            for (const Ref<Camera>& camera : cameraArray) {
                if (camera) {
                    camera->SetRect(portrait ? PortraitViewport : LandscapeViewport);
                }
            }
        }
    }
    // One copy serves both events, so a listener that changes the field cannot make the second
    // event disagree with the first.
    const Orientation o = deviceOrientation;
    onChangeDeviceOrientation.Invoke(o);
    if (IsPortrait(o)) {
        onChangeToDeviceOrientationPortrait.Invoke(o);
    } else if (IsLandscape(o)) {
        onChangeToDeviceOrientationLandscape.Invoke(o);
    }
}

void DeviceOrientationChecker::Start() {
    if (ScreenExtensions::IsNarrowScreen()) {
        for (size_t i = 0; i < canvasScalerArray.size(); ++i) {
            // Read before the null check, so even an empty scaler slot needs its entry. With the
            // default array the first scaler gets 23/28, about 0.82, and the second 0.
            const float match = autoMatchArray.at(i);
            if (canvasScalerArray[i]) {
                canvasScalerArray[i]->matchWidthOrHeight = match < 0 ? DefaultAutoMatch : match;
            }
        }
    }
    screenWidth = Screen::Width();
    screenHeight = Screen::Height();
    deviceOrientation = GetDeviceOrientation(screenWidth, screenHeight);
    // Raised without comparing, so listeners registered by now learn the starting orientation.
    InvokeChangeEvent();
}

void DeviceOrientationChecker::Update() {
    const int w = Screen::Width();
    const int h = Screen::Height();
    const Orientation o = GetDeviceOrientation(w, h);
    if (o != deviceOrientation || w != screenWidth || h != screenHeight) {
        // All three fields are stored before the events, so listeners read the new state and the
        // next frame does not report the same change again.
        deviceOrientation = o;
        screenWidth = w;
        screenHeight = h;
        InvokeChangeEvent();
        // The comparison with the real display waits for a frame in which nothing changed.
        return;
    }
    const Orientation real = GetDeviceOrientation(NativeUtils::getWidth(), NativeUtils::getHeight());
    if (real != o) {
        if (IsPortrait(real)) {
            NativeUtils::forceOrientationPortrait();
        } else {
            NativeUtils::forceOrientationLandscape();
        }
    }
}

} // namespace pelto
