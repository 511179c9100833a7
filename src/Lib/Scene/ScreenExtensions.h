#pragma once

#include "Engine/Core/Input.h"
#include "Engine/Math/Rect.h"
#include "Lib/Scene/ScreenRotateState.h"
#include "Lib/Scene/SimpleDeviceOrientation.h"

namespace pelto {

class Behaviour;

// Questions about the device's screen, and the lock on its rotation.
class ScreenExtensions {
public:
    // Taller than 16:9 (long side over short side above 161/90), in either orientation.
    static bool IsNarrowScreen();
    // Whether the safe area is shorter than the screen along its long side.
    static bool HasSafeArea();
    // In pixels, y from the bottom.
    static Rect GetSafeArea();
    // The insets above and below the safe area on a reference height of 1136; 0 when the safe area
    // has no height.
    static int GetSafeAreaTop();
    static int GetSafeAreaBottom();
    // Whether the native display has one of the notched phone sizes, in either orientation.
    static bool IsiPhoneX();
    // Locks or frees rotation; a screen turned the wrong way is turned, and a frame later handed back
    // to auto-rotation within the allowed orientations (on the owner's routine).
    static void ChangeScreenRotateState(Behaviour& owner, ScreenRotateState state);
    // Unknown, face up and face down are decided by the screen size (a square counts as landscape).
    static SimpleDeviceOrientation DeviceOrientationToSimpleDeviceOrientation(DeviceOrientation orientation);

    static constexpr float NarrowRatio = 1.7888889f;
    static constexpr float SafeAreaReferenceHeight = 1136;
};

} // namespace pelto
