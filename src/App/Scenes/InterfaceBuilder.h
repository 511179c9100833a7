#pragma once

#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/Text.h"

#include <memory>
#include <string>

namespace pelto {

class AnimationClip;
class AutoScrollText;
class Button;
class Image;
class RectTransform;
class SceneObject;
struct Sprite;
class TouchEffectManager;
class Transform;

// The pieces a stage mode's interface is made of, laid out in the canvas's reference units.
class InterfaceBuilder {
public:
    // Places an interface object: anchored at `anchor` (shares of its parent, both corners alike),
    // `size` reference units, moved by `offset`.
    static RectTransform& Place(SceneObject& o, Vector2 anchor, Vector2 size, Vector2 offset = Vector2(0, 0));
    // An object that fills its parent.
    static SceneObject& Fill(const std::string& name, Transform& parent);
    // Labels never take a tap: a tap on them still goes to the stage.
    static Text& Label(SceneObject& o, const std::string& text, int size, Color color,
                       TextAnchor alignment = TextAnchor::MiddleCenter);
    static Image& Picture(SceneObject& o, Color color, std::shared_ptr<Sprite> sprite = nullptr,
                          bool takesTaps = false);
    // A round marker `size` pixels across: a filled disc with a `ringWidth` ring of another colour.
    static std::shared_ptr<Sprite> Disc(const char* name, Color fill, Color ring, int size = 64,
                                        float ringWidth = 5);
    // A rounded bar three times as wide as tall, for buttons, badges and progress bars.
    static const std::shared_ptr<Sprite>& PillSprite();
    // A pill button of `size` with its label; only the pill takes taps.
    static Button& MakeButton(const std::string& name, const std::string& labelName, Transform& parent,
                              const std::string& text, Color color, Vector2 anchor, Vector2 size,
                              int fontSize);

    // An ease in and out from (t0, v0) to (t1, v1).
    static AnimationCurve Ease(float t0, float v0, float t1, float v1);
    // The same curve on all three axes of the clip's root scale.
    static void ScaleCurves(AnimationClip& clip, const AnimationCurve& curve);

    // Sets a label up as Label does, for labels of other kinds (counting, typewriter).
    static void Style(Text& label, const std::string& text, int size, Color color,
                      TextAnchor alignment = TextAnchor::MiddleCenter);
    // The width of one line of `text` at `size` in layout units (an estimate past the font's reach).
    static float TextWidth(const std::string& text, int size);
    // A strip across `parent` at height `anchorY` (a share of it), `height` units tall, on which `text`
    // scrolls by as a marquee. It takes no taps.
    static AutoScrollText& HintBanner(Transform& parent, const std::string& text, float anchorY, float height,
                                      int fontSize, Color ink, Color back, float speed);
    // The touch effect of the scene: a ring that pops where the screen is pressed, drawn over every
    // canvas and taking no taps.
    static TouchEffectManager& AddTouchEffects(Color ring);
};

} // namespace pelto
