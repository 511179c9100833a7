#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"

#include <memory>
#include <string>

namespace pelto {

class Button;
class SceneObject;
class Slider;
struct Sprite;
class Text;
class Toggle;
class Transform;

// The pieces the game's dialogs are made of: a canvas over everything else, a shade that takes every
// tap behind the dialog, a rounded panel with its title, on/off switches, volume sliders and pill
// buttons, all in the canvas's reference units (750 x 1334, the portrait the game was designed for).
class DialogBuilder {
public:
    struct Palette {
        Color shade{0.02f, 0.04f, 0.1f, 0.55f};
        Color shadow{0, 0, 0, 0.22f};
        Color panel{0.98f, 0.97f, 0.95f, 1};
        Color ink{0.13f, 0.22f, 0.4f, 1};
        Color softInk{0.42f, 0.48f, 0.58f, 1};
        Color divider{0.86f, 0.85f, 0.83f, 1};
        Color accent{0.3f, 0.62f, 0.95f, 1};
        Color off{0.78f, 0.79f, 0.82f, 1};
        Color track{0.87f, 0.88f, 0.9f, 1};
        Color confirm{1, 0.56f, 0.12f, 1};
        Color cancel{0.55f, 0.6f, 0.68f, 1};
    };
    static const Palette& Colors();

    // A root canvas drawn above the stage's (`sortingOrder`), scaled like it, with its safe area; it
    // fades in over a few frames. Returns the safe area, where dialogs go.
    static Transform& MakeCanvas(const std::string& name, int sortingOrder);
    // The shade over the whole screen and a panel of `size` in its middle, with its title at the top and a
    // thin rule under it. Returns the panel; its children are placed from its top edge.
    static SceneObject& MakePanel(Transform& safeArea, const std::string& name, Vector2 size,
                                  const std::string& title);
    // A label in the panel, its centre `top` units below the panel's top, `x` from its middle.
    static Text& MakeLabel(SceneObject& panel, const std::string& name, const std::string& text, float x,
                           float top, Vector2 size, int fontSize, Color color, bool leftAligned);
    // An on/off switch (a track with its knob, blue and right when on) centred there.
    static Toggle& MakeSwitch(SceneObject& panel, const std::string& name, float x, float top);
    // A volume bar from 0 to 1 with a round handle, `width` long; the whole row takes the drag.
    static Slider& MakeSlider(SceneObject& panel, const std::string& name, float x, float top, float width);
    // A pill button with its label.
    static Button& MakeButton(SceneObject& panel, const std::string& name, const std::string& text,
                              Color color, float x, float top, Vector2 size);

    // Pictures, made once per size.
    static std::shared_ptr<Sprite> RoundedRect(int width, int height, int radius);
    static const std::shared_ptr<Sprite>& SwitchSprite(bool on);
    static const std::shared_ptr<Sprite>& GearSprite();
};

} // namespace pelto
