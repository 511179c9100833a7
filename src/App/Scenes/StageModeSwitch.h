#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"

#include <string>

namespace pelto {

class Button;
class Engine;
class Transform;

// Which stage mode the Main scene is built as, and the way over to the other one from a title screen:
// the choice is stored as the player's setting and Main is loaded again, built as the chosen mode.
// The Main scene's registration fills `current` and `other` at each load.
class StageModeSwitch {
public:
    // The engine's switch (made on first use).
    static StageModeSwitch& Of(Engine& engine);

    std::string current;
    // The mode a press switches to; empty when there is no other mode to play.
    std::string other;
    // Asked for by the last press, taken by the next load of Main.
    std::string requested;

    // Stores `other` as the chosen mode and loads Main again; does nothing without another mode.
    void Switch();
    // The request, cleared.
    std::string TakeRequest();

    // A pill button reading "PLAY <OTHER MODE>" that switches when pressed, placed at `anchor` of
    // `parent`; null (and nothing built) when there is no other mode.
    static Button* AddButton(Transform& parent, Vector2 anchor, Vector2 size, int fontSize, Color color,
                             Color textColor);
};

} // namespace pelto
