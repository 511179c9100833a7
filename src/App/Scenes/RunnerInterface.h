#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"

#include <array>
#include <string>
#include <vector>

namespace pelto {

class AssetNode;
class Button;
class Canvas;
class PageScrollRect;
class EventSystem;
class Scene;
class SceneObject;
class StageManager;
class Text;

// Where the runner's interface pieces sit on the portrait canvas it was designed for, in its reference
// units, and what they read. A box is placed at `anchor` (shares of the safe area, from the
// bottom-left) with its `size`.
struct RunnerInterfaceLayout {
    struct Box {
        Vector2 anchor, size;
        int fontSize = 0;
    };
    Vector2 reference{750, 1334};
    float match = 0.5f;
    // (seconds, scale) keys of the breathing pulse of what waits for a tap; the last key's time is
    // the loop's length.
    std::vector<Vector2> pulse;

    struct Colors {
        Color ink, panel, text, shadow, accent, hp, hpBack, attack, coin;
    } colors;

    struct Weapons {
        Box tray;
        float buttonSize = 0;
        float spacing = 0;
        Color darkColor;
        std::array<std::string, 5> names;
    } weapons;

    struct HpBar {
        Box box;
        Vector2 movePos;
        float duration = 1, hpRate = 0.5f, moveSpeed = 0.5f;
    } hpBar;

    Box attackBar;
    // The stage being played, as "<stageText> <number>".
    Box stage;
    std::string stageText;
    Box coin;
    Box debug;
    Color debugColor;

    struct Result {
        Color shade;
        Box caption;
        std::array<std::string, 4> captions; // by Result
        std::array<Color, 4> captionColors;
        Box restart;
        std::string restartText;
        // The coins the run paid out, counted up under the caption; {0} takes the number.
        Box coins;
        std::string coinsFormat;
    } result;

    struct AttackButton {
        Box box;
        std::string text;
        Color color;
    } attackButton;

    struct Title {
        Color shade;
        Box name;
        std::string nameText;
        Box subtitle;
        std::string subtitleText;
        Box tap;
        std::string tapText;
        Box modeButton;
        Color modeColor;
        // The marquee along the bottom of the title.
        std::string hintText;
        float hintAnchorY = 0.03f, hintHeight = 56, hintSpeed = 110;
        int hintFontSize = 32;
        Color hintInk, hintBack;
    } title;

    // The ring a press leaves.
    Color touchRing;
};

// Reads the runner asset's "interface" object. Throws AssetError naming the file and the field when one
// is missing, of the wrong type or out of range.
RunnerInterfaceLayout ReadRunnerInterfaceLayout(const AssetNode& node);

// What the runner's interface builder made besides the stage controller's own fields.
struct RunnerInterfaceParts {
    // Covers the screen until the first tap; holds the game's name, the "tap to start" line, the
    // stage-mode control and the settings button.
    Ref<SceneObject> titlePanel;
    // Switches to the other stage mode; empty when there is none to switch to.
    Ref<PageScrollRect> modePager;
    // Opens the settings dialog over the stage.
    Ref<Button> settingsButton;
    // Reads the manager's stage as it was when the interface was built.
    Ref<Text> stageLabel;
    Ref<SceneObject> canvas;
    Ref<SceneObject> hud;
    Ref<EventSystem> eventSystem;
};

// Builds the runner's canvas into `scene` (which must be the scene being built) and fills the
// manager's interface fields: the weapon buttons (in WeaponType order), the result panel and its
// captions, the hit-point and attack bars, the coin count, the debug labels, and the restart and
// attack buttons. The stage label shows `manager.stage`, so set it first. The attack button starts
// hidden; the title panel starts shown. Throws
// std::logic_error for another scene.
RunnerInterfaceParts BuildRunnerInterface(Scene& scene, StageManager& manager,
                                          const RunnerInterfaceLayout& layout);

} // namespace pelto
