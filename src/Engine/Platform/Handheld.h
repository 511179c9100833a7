#pragma once

namespace pelto {

// Services of the device itself that need no Java call from the game.
class Handheld {
public:
    // The device's default vibration. The desktop has no motor: it writes the debug line "vibrate".
    static void Vibrate();
};

} // namespace pelto
