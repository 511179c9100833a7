#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Engine;
class PageScrollRect;
struct Sprite;
class Transform;

// Which stage mode the Main scene is built as, and the way over to another one from a title screen:
// the choice is stored as the player's setting and Main is loaded again, built as the chosen mode.
// The Main scene's registration fills `current`, `other` and `modes` at each load.
class StageModeSwitch {
public:
    // A mode the title's pager offers.
    struct Choice {
        std::string name;
        // Empty: the page shows the name only.
        std::function<std::shared_ptr<Sprite>()> picture;
    };

    // The engine's switch (made on first use).
    static StageModeSwitch& Of(Engine& engine);

    std::string current;
    // The next playable mode after the current one; empty when there is no other mode to play.
    std::string other;
    // Every playable mode, in registration order: the pager's pages.
    std::vector<Choice> modes;
    // Asked for by the last choice, taken by the next load of Main.
    std::string requested;

    // Stores `other` as the chosen mode and loads Main again; does nothing without another mode.
    void Switch();
    // The same for any mode; nothing for the current one.
    void SwitchTo(const std::string& mode);
    // The request, cleared.
    std::string TakeRequest();

    // A pager of the playable modes at `anchor` of `parent`, `size` reference units, one page (a
    // picture and the name) per mode, with previous and next buttons beside it; it stands on the
    // current mode, and the page a drag or a button settles on becomes the stored mode. Null (and
    // nothing built) with fewer than two modes.
    static PageScrollRect* AddPager(Transform& parent, Vector2 anchor, Vector2 size, int fontSize,
                                    Color color, Color textColor);
};

} // namespace pelto
