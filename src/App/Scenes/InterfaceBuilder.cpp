/*
 * Supplies the basic interface pieces that scenes and dialogs are composed from: placed or
 * stretched rectangles, labels, pictures, buttons, a scrolling hint strip and touch rings. The
 * small helpers each add and fill in one component, and the larger builders combine them on new
 * objects. Shapes are painted in code; the pill is kept and shared, while discs are painted anew
 * on each call. Builders return the component a caller is likely to go on setting up, such as the
 * button that still needs its click listener.
 */
#include "App/Scenes/InterfaceBuilder.h"

#include "App/Assets/GameSounds.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Lib/Effects/TouchEffect.h"
#include "Lib/Effects/TouchEffectManager.h"
#include "Lib/Text/AutoScrollText.h"
#include "Lib/UI/ButtonEventReceiver.h"
#include "Lib/UI/SyncButtonColor.h"
#include "Lib/UI/SyncButtonPressedColor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelto {

// Both anchors are the same point, so the size stays fixed whatever the parent's size, and
// `offset` is measured from that point.
RectTransform& InterfaceBuilder::Place(SceneObject& o, Vector2 anchor, Vector2 size, Vector2 offset) {
    RectTransform& r = o.AddComponent<RectTransform>();
    r.anchorMin = anchor;
    r.anchorMax = anchor;
    r.sizeDelta = size;
    r.anchoredPosition = offset;
    return r;
}

SceneObject& InterfaceBuilder::Fill(const std::string& name, Transform& parent) {
    SceneObject& o = SceneObject::Create(name, &parent);
    o.AddComponent<RectTransform>().Stretch();
    return o;
}

Text& InterfaceBuilder::Label(SceneObject& o, const std::string& text, int size, Color color,
                              TextAnchor alignment) {
    Text& label = o.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = alignment;
    // Text does not take taps, so a press on a button's caption reaches the picture under it.
    label.raycastTarget = false;
    return label;
}

Image& InterfaceBuilder::Picture(SceneObject& o, Color color, std::shared_ptr<Sprite> sprite,
                                 bool takesTaps) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    image.raycastTarget = takesTaps;
    return image;
}

// Nothing is cached here: two calls with the same name give two textures, so a caller that needs
// the sprite repeatedly should keep it.
std::shared_ptr<Sprite> InterfaceBuilder::Disc(const char* name, Color fill, Color ring, int size,
                                               float ringWidth) {
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->name = name;
    // Distances are measured between pixel indices, so the centre is (size - 1) / 2, for example
    // 31.5 for 64 pixels.
    const float c = static_cast<float>(size - 1) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
            // One pixel of soft edge.
            const float edge = std::clamp(c + 0.5f - d, 0.0f, 1.0f);
            // For size 64 and ring width 7, pixels further than 24.5 from the centre take the
            // ring's colour, and the soft edge falls from 1 at distance 31 to 0 at 32. Multiplying
            // the alpha keeps translucent colours translucent.
            Color color = d > c - ringWidth ? ring : fill;
            color.a *= edge;
            texture->SetPixel(x, y, color);
        }
    }
    return Sprite::Create(texture, Rect(0, 0, static_cast<float>(size), static_cast<float>(size)),
                          Vector2(0.5f, 0.5f));
}

// Painted on the first call and shared by the buttons made here. It is white so that each button's
// picture can give it its colour.
const std::shared_ptr<Sprite>& InterfaceBuilder::PillSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        constexpr int kWidth = 192, kHeight = 64;
        auto texture = std::make_shared<Texture2D>(kWidth, kHeight);
        texture->name = "Pill";
        const float r = kHeight * 0.5f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // The nearest point on the pill's centre line, which runs from x = 32 to 160.
                // Between those ends the distance is purely vertical, giving straight sides;
                // beyond them, as for px = 10 with cx = 32, it is measured from the end point and
                // rounds the corner.
                const float cx = std::clamp(px, r, static_cast<float>(kWidth) - r);
                const float d = std::hypot(px - cx, py - r);
                texture->SetPixel(x, y, Color(1, 1, 1, std::clamp(r - d, 0.0f, 1.0f)));
            }
        }
        return Sprite::Create(texture, Rect(0, 0, kWidth, kHeight), Vector2(0.5f, 0.5f));
    }();
    return sprite;
}

// The button is centred on its anchor with no offset, and no click listener is attached; callers
// add both as needed.
Button& InterfaceBuilder::MakeButton(const std::string& name, const std::string& labelName, Transform& parent,
                                     const std::string& text, Color color, Vector2 anchor, Vector2 size,
                                     int fontSize) {
    SceneObject& o = SceneObject::Create(name, &parent);
    Place(o, anchor, size);
    Image& pill = Picture(o, color, PillSprite(), true);
    Button& button = o.AddComponent<Button>();
    button.targetGraphic = &pill;
    Label(Fill(labelName, o.transform()), text, fontSize, Color::White());
    // Every button answers a press the same way: its whole face darkens while held, switched off it
    // greys as a whole, and a click ticks and buzzes lightly.
    o.AddComponent<SyncButtonPressedColor>();
    o.AddComponent<SyncButtonColor>();
    ButtonEventReceiver& feedback = o.AddComponent<ButtonEventReceiver>();
    feedback.onClickPlaySEFilename = GameSounds::ButtonEffect;
    feedback.vibrationType = VibrationType::OnceWeak;
    return button;
}

AnimationCurve InterfaceBuilder::Ease(float t0, float v0, float t1, float v1) {
    return AnimationCurve::EaseInOut(t0, v0, t1, v1);
}

// The same curve on the three axes keeps the scaling uniform.
void InterfaceBuilder::ScaleCurves(AnimationClip& clip, const AnimationCurve& curve) {
    clip.SetCurve("", TransformCurveChannel::LocalScaleX, curve);
    clip.SetCurve("", TransformCurveChannel::LocalScaleY, curve);
    clip.SetCurve("", TransformCurveChannel::LocalScaleZ, curve);
}

// Sets the same fields as Label, but on a text that already exists.
void InterfaceBuilder::Style(Text& label, const std::string& text, int size, Color color,
                             TextAnchor alignment) {
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = alignment;
    label.raycastTarget = false;
}

// Estimates the width of a single line by adding up the characters' advances, so that a box can be
// sized before the text is laid out.
float InterfaceBuilder::TextWidth(const std::string& text, int size) {
    const std::shared_ptr<Font> font = Font::Default();
    float width = 0;
    // Reading the bytes as unsigned matters: with a signed char, bytes from 0x80 up would be
    // negative and miss the test below. In a two-byte UTF-8 character such as C3 A9, C3 adds one
    // em and A9 adds nothing.
    for (unsigned char c : text) {
        if (c >= 0x80) {
            // A byte of a wider character: count each whole character (its lead byte) as one em.
            width += (c & 0xC0) == 0xC0 ? static_cast<float>(size) : 0.0f;
        } else if (font) {
            width += font->GetGlyph(c, size, false).advance;
        } else {
            // Without a font, 0.6 em stands in for a character: three letters at size 40 come to
            // 72.
            width += static_cast<float>(size) * 0.6f;
        }
    }
    return width;
}

AutoScrollText& InterfaceBuilder::HintBanner(Transform& parent, const std::string& text, float anchorY,
                                             float height, int fontSize, Color ink, Color back, float speed) {
    SceneObject& strip = SceneObject::Create("HintBanner", &parent);
    RectTransform& r = strip.AddComponent<RectTransform>();
    // Anchored to both sides with a width delta of 0, the strip is as wide as its parent at any
    // screen size.
    r.anchorMin = Vector2(0, anchorY);
    r.anchorMax = Vector2(1, anchorY);
    r.sizeDelta = Vector2(0, height);
    Picture(strip, back);
    SceneObject& line = SceneObject::Create("HintText", &strip.transform());
    RectTransform& l = line.AddComponent<RectTransform>();
    // Its left edge is what moves: from the strip's right edge in, then out past the left.
    l.anchorMin = l.anchorMax = Vector2(0, 0.5f);
    l.pivot = Vector2(0, 0.5f);
    // One extra font size of width gives the line some slack, since TextWidth is an estimate.
    l.sizeDelta = Vector2(TextWidth(text, fontSize) + static_cast<float>(fontSize), height);
    Label(line, text, fontSize, ink, TextAnchor::MiddleLeft);
    AutoScrollText& scroll = line.AddComponent<AutoScrollText>();
    scroll.speed = speed;
    return scroll;
}

TouchEffectManager& InterfaceBuilder::AddTouchEffects(Color ring) {
    SceneObject& o = SceneObject::Create("TouchEffects");
    o.AddComponent<RectTransform>();
    // Over every canvas of the stage and its dialogs.
    o.AddComponent<Canvas>().sortingOrder = 1000;
    TouchEffectManager& manager = o.AddComponent<TouchEffectManager>();
    std::shared_ptr<Sprite> sprite = Disc("TouchRing", Color(1, 1, 1, 0.18f), Color::White(), 96, 7);
    // The sprite and colour are captured by value because the template outlives this call. Rings
    // made from it share the one texture painted above.
    manager.effectTemplate = ObjectTemplate::Make("TouchRing", [sprite, ring](SceneObject& root) {
        Picture(root, ring, sprite);
        root.AddComponent<TouchEffect>();
    });
    return manager;
}

} // namespace pelto
