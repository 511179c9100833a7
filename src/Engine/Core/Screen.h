#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Math/Rect.h"

namespace pelto {

enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

// Screen size, safe area and orientation of one engine, set by the platform layer or a test.
class ScreenState {
public:
    ScreenState();

    // A new size also resets the safe area to the whole screen; call SetSafeArea after it for a notch.
    void SetSize(int width, int height);
    void SetSafeArea(Rect area) { safeArea_ = area; }
    void SetDpi(float dpi) { dpi_ = dpi; }
    void SetOrientation(ScreenOrientation o) { orientation_ = o; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rect SafeArea() const { return safeArea_; }
    float Dpi() const { return dpi_; }
    ScreenOrientation Orientation() const { return orientation_; }

    // A game's request for a new rendering resolution; the platform layer acts on it.
    void RequestResolution(int width, int height, bool fullScreen);
    bool HasResolutionRequest() const { return hasRequest_; }
    int RequestedWidth() const { return requestedWidth_; }
    int RequestedHeight() const { return requestedHeight_; }
    bool RequestedFullScreen() const { return requestedFullScreen_; }
    void ClearResolutionRequest() { hasRequest_ = false; }

    // Which orientations the screen may turn to while the orientation is AutoRotation.
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;

    int targetFrameRate = -1;
    int sleepTimeout = -1;

    Event<int, int> sizeChanged;

private:
    int width_ = 540;
    int height_ = 960;
    Rect safeArea_;
    float dpi_ = 160;
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    bool hasRequest_ = false;
    int requestedWidth_ = 0, requestedHeight_ = 0;
    bool requestedFullScreen_ = false;
};

class Screen {
public:
    static int Width();
    static int Height();
    static Rect SafeArea();
    static float Dpi();
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation o);
    static void SetResolution(int width, int height, bool fullScreen);

private:
    static ScreenState& State();
};

} // namespace pelto
