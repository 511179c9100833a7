#pragma once

namespace pelto {

// Questions about the device's screen.
class ScreenExtensions {
public:
    // Taller than 16:9 (long side over short side above 161/90), in either orientation.
    static bool IsNarrowScreen();

    static constexpr float NarrowRatio = 1.7888889f;
};

} // namespace pelto
