/*
 * Paints the dialogs' shapes pixel by pixel and assembles them into canvases, panels, labels and
 * controls. The painters turn a signed distance into pixel coverage and store that as alpha, which
 * gives soft edges without image files. Calls run from the outside in: MakeCanvas returns the safe
 * area, MakePanel builds inside it, and the label, switch, slider and button builders hang their
 * piece from the panel they receive. Rounded rectangles, switches and the gear stay in
 * function-level statics, so later dialogs share the same sprites.
 */
#include "App/Scenes/DialogBuilder.h"

#include "App/Assets/GameSounds.h"
#include "App/Scenes/DialogFadeIn.h"
#include "App/Scenes/InterfaceBuilder.h"
#include "App/Scenes/SliderFill.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "Lib/Scene/CanvasFitter.h"
#include "Lib/Scene/SafeArea.h"
#include "Lib/UI/SliderEventReceiver.h"
#include "Lib/UI/ToggleEventReceiver.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace pelto {

namespace {

using UI = InterfaceBuilder;

// `top` over `bottom`, both with straight alpha.
Color Over(Color top, Color bottom) {
    const float a = top.a + bottom.a * (1 - top.a);
    // With both colours fully transparent there is nothing to mix, and the division by `a` below
    // would be 0 / 0.
    if (a <= 0) {
        return Color(0, 0, 0, 0);
    }
    // Each channel is weighted by its own alpha and then divided by the combined one, which keeps
    // the result in straight alpha. White at alpha 0.5 over opaque black gives a = 1 and a channel
    // of (1 * 0.5 + 0) / 1 = 0.5.
    auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return Color(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a);
}

// Coverage of a pixel by a shape whose signed distance (negative inside) is `d` pixels.
float Coverage(float d) {
    // The edge ramp is one pixel wide and centred on the outline: d = -0.5 gives 1, d = 0 gives
    // 0.5 and d = 0.5 gives 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Signed distance from a point, taken relative to the box's centre, to the rounded outline. The
// box is first shrunk by `radius` on each side, and the distance to that inner box is then reduced
// by `radius`. For half sides 128 and 64 with radius 64, the point (128, 0) gives qx = 64 and qy =
// 0, so 64 - 64 = 0: exactly on the edge. The radius must not exceed either half side, or the
// inner box turns inside out.
float RoundedBoxDistance(float px, float py, float halfW, float halfH, float radius) {
    const float qx = std::abs(px) - (halfW - radius);
    const float qy = std::abs(py) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The middle term counts just inside the inner box, where `outside` is 0; it makes the
    // distance keep falling towards the centre.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

std::shared_ptr<Sprite> Whole(const std::shared_ptr<Texture2D>& texture) {
    return Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Vector2(0.5f, 0.5f));
}

// Paints one state of the switch as a complete picture, track and knob together, so changing state
// means showing the other sprite instead of moving a knob.
std::shared_ptr<Sprite> PaintSwitch(bool on) {
    constexpr int kW = 256, kH = 128;
    const DialogBuilder::Palette& p = DialogBuilder::Colors();
    auto texture = std::make_shared<Texture2D>(kW, kH);
    texture->name = on ? "SwitchOn" : "SwitchOff";
    const float r = kH * 0.5f;
    // The knob is concentric with the track's rounded end, at x = 192 when on and 64 when off. Its
    // radius of 54 leaves a 10 pixel rim of track around it.
    const float knobX = on ? kW - r : r, knobR = r - 10;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            Color track = on ? p.accent : p.off;
            track.a = Coverage(RoundedBoxDistance(px - kW * 0.5f, py - r, kW * 0.5f, r, r));
            // A soft shadow under the knob, a little below it, then the knob.
            const float shadowD = std::hypot(px - knobX, py - (r - 4)) - knobR;
            // The shadow fades from 0.25 to nothing over 6 pixels; 3 pixels out it is 0.125.
            // Further than 2 pixels inside its own outline it is left out. Its reach below the
            // knob's centre, 4 + 54 + 6, equals the track's radius of 64, so it does not spill
            // past the track.
            Color shadow(0, 0, 0,
                         0.25f * std::clamp(1 - shadowD / 6, 0.0f, 1.0f) * (shadowD > -2 ? 1.0f : 0.0f));
            Color knob = Color::White();
            knob.a = Coverage(std::hypot(px - knobX, py - r) - knobR);
            texture->SetPixel(x, y, Over(knob, Over(shadow, track)));
        }
    }
    return Whole(texture);
}

// Paints a white gear whose shape lives entirely in the alpha channel: a radius that varies with
// the angle makes the teeth, and a round hole is cut from the middle.
std::shared_ptr<Sprite> PaintGear() {
    constexpr int kSize = 128;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->name = "Gear";
    const float c = kSize * 0.5f;
    constexpr int kTeeth = 8;
    constexpr float kBase = 40, kTooth = 13, kHole = 17;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
            const float d = std::hypot(dx, dy);
            const float angle = std::atan2(dy, dx);
            // Flat-topped teeth: a cosine squared off, then smoothed at the flanks.
            const float wave = std::cos(angle * kTeeth);
            // The cosine peaks once per tooth. A wave of -0.15 or less becomes 0 (a gap), 0.2 or
            // more becomes 1 (a tooth's flat top), and the narrow range between forms the flanks.
            const float tooth = std::clamp((wave + 0.15f) / 0.35f, 0.0f, 1.0f);
            // The smoothing polynomial leaves 0 and 1 unchanged and eases between them, so the rim
            // runs from radius 40 to 53, passing 46.5 at tooth = 0.5. That stays inside the
            // texture's half size of 64.
            const float rim = kBase + kTooth * tooth * tooth * (3 - 2 * tooth);
            // The flanks' distance is only roughly radial: soften the edge a little more there.
            const float edge = Coverage((d - rim) * 0.8f);
            // The sign is reversed compared with the rim, so this is 0 inside the hole and 1 from
            // radius 17.5 outwards. Multiplying it with `edge` keeps just the ring between.
            const float hole = Coverage(kHole - d);
            texture->SetPixel(x, y, Color(1, 1, 1, edge * hole));
        }
    }
    return Whole(texture);
}

} // namespace

const DialogBuilder::Palette& DialogBuilder::Colors() {
    static const Palette palette;
    return palette;
}

// White, with the shape in alpha, so one sprite serves pictures of different colours. Sprites are
// cached for the life of the program under the exact width, height and radius; a panel and its
// shadow share one.
std::shared_ptr<Sprite> DialogBuilder::RoundedRect(int width, int height, int radius) {
    static std::map<std::tuple<int, int, int>, std::shared_ptr<Sprite>> made;
    // A new key inserts an empty pointer. Because `sprite` is a reference into the map, assigning
    // it below also fills the cache.
    std::shared_ptr<Sprite>& sprite = made[{width, height, radius}];
    if (!sprite) {
        auto texture = std::make_shared<Texture2D>(width, height);
        texture->name = "RoundedRect";
        const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float d =
                    RoundedBoxDistance(static_cast<float>(x) + 0.5f - hw, static_cast<float>(y) + 0.5f - hh,
                                       hw, hh, static_cast<float>(radius));
                texture->SetPixel(x, y, Color(1, 1, 1, Coverage(d)));
            }
        }
        sprite = Whole(texture);
    }
    return sprite;
}

// The first call paints both states, whichever was asked for; later calls just pick one.
const std::shared_ptr<Sprite>& DialogBuilder::SwitchSprite(bool on) {
    static const std::shared_ptr<Sprite> onSprite = PaintSwitch(true);
    static const std::shared_ptr<Sprite> offSprite = PaintSwitch(false);
    return on ? onSprite : offSprite;
}

const std::shared_ptr<Sprite>& DialogBuilder::GearSprite() {
    static const std::shared_ptr<Sprite> sprite = PaintGear();
    return sprite;
}

Transform& DialogBuilder::MakeCanvas(const std::string& name, int sortingOrder) {
    SceneObject& canvasObject = SceneObject::Create(name);
    canvasObject.layer = 5; // "UI"
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>().sortingOrder = sortingOrder;
    CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.referenceResolution = Vector2(750, 1334);
    scaler.matchWidthOrHeight = 0.5f;
    canvasObject.AddComponent<CanvasFitter>().canvasScaler = &scaler;
    DialogFadeIn& fade = canvasObject.AddComponent<DialogFadeIn>();
    // The group sits on the canvas object itself, so the shade fades in together with the panel.
    // The fade does nothing until it has this reference.
    fade.group = &canvasObject.AddComponent<CanvasGroup>();
    // Every tap behind the dialog lands here, never on the stage or its title.
    UI::Picture(UI::Fill("Shade", canvasObject.transform()), Colors().shade, nullptr, true);
    // The safe area is a sibling of the shade, not its parent, so fitting the content to the safe
    // area leaves the shade stretched over the whole canvas.
    SceneObject& safe = UI::Fill("SafeArea", canvasObject.transform());
    safe.AddComponent<SafeArea>();
    return safe.transform();
}

SceneObject& DialogBuilder::MakePanel(Transform& safeArea, const std::string& name, Vector2 size,
                                      const std::string& title) {
    constexpr int kRadius = 24; // in texture pixels, at half the panel's reference size
    // A 640 x 920 panel gets a 320 x 460 texture, and its 24 pixel corners show as 48 reference
    // units. Halving the sides saves three quarters of the pixels.
    const auto sprite =
        RoundedRect(static_cast<int>(size.x * 0.5f), static_cast<int>(size.y * 0.5f), kRadius);
    SceneObject& shadow = SceneObject::Create(name + "Shadow", &safeArea);
    // Being 8 units larger and 12 lower, the shadow shows 16 units below the panel and 4 at either
    // side, while its top edge stays 8 units behind the panel.
    UI::Place(shadow, Vector2(0.5f, 0.5f), size + Vector2(8, 8), Vector2(0, -12));
    UI::Picture(shadow, Colors().shadow, sprite);
    SceneObject& panel = SceneObject::Create(name, &safeArea);
    UI::Place(panel, Vector2(0.5f, 0.5f), size);
    UI::Picture(panel, Colors().panel, sprite, true);
    MakeLabel(panel, "Title", title, 0, 78, Vector2(size.x - 80, 80), 52, Colors().ink, false);
    SceneObject& rule = SceneObject::Create("Rule", &panel.transform());
    // The title, 80 tall and centred at 78, ends 118 units down, so the rule at 140 clears it by
    // about 20.
    UI::Place(rule, Vector2(0.5f, 1), Vector2(size.x - 80, 3), Vector2(0, -140));
    UI::Picture(rule, Colors().divider);
    return panel;
}

Text& DialogBuilder::MakeLabel(SceneObject& panel, const std::string& name, const std::string& text, float x,
                               float top, Vector2 size, int fontSize, Color color, bool leftAligned) {
    SceneObject& o = SceneObject::Create(name, &panel.transform());
    // The anchor is the middle of the panel's top edge and y grows upwards, hence the minus sign.
    // The switch, slider and button below use the same convention.
    UI::Place(o, Vector2(0.5f, 1), size, Vector2(x, -top));
    return UI::Label(o, text, fontSize, color,
                     leftAligned ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
}

// The off picture is the base that takes taps, and the on picture is stretched over it as the
// toggle's graphic. The 124 x 62 size keeps the painted 2:1 shape, so the knob stays round.
Toggle& DialogBuilder::MakeSwitch(SceneObject& panel, const std::string& name, float x, float top) {
    const Vector2 size(124, 62);
    SceneObject& o = SceneObject::Create(name, &panel.transform());
    UI::Place(o, Vector2(0.5f, 1), size, Vector2(x, -top));
    Image& offPicture = UI::Picture(o, Color::White(), SwitchSprite(false), true);
    Toggle& toggle = o.AddComponent<Toggle>();
    toggle.targetGraphic = &offPicture;
    SceneObject& onObject = UI::Fill("On", o.transform());
    toggle.graphic = &UI::Picture(onObject, Color::White(), SwitchSprite(true));
    ToggleEventReceiver& feedback = o.AddComponent<ToggleEventReceiver>();
    feedback.onClickPlaySEFilename = GameSounds::ToggleEffect;
    feedback.vibrationType = VibrationType::Once;
    return toggle;
}

Slider& DialogBuilder::MakeSlider(SceneObject& panel, const std::string& name, float x, float top,
                                  float width) {
    const Palette& p = Colors();
    constexpr float kRowHeight = 64, kTrack = 16, kHandle = 50;
    SceneObject& o = SceneObject::Create(name, &panel.transform());
    UI::Place(o, Vector2(0.5f, 1), Vector2(width, kRowHeight), Vector2(x, -top));
    // The whole row answers a finger, not only the thin bar.
    UI::Picture(o, Color(1, 1, 1, 0), nullptr, true);
    Slider& slider = o.AddComponent<Slider>();
    slider.transition = Selectable::Transition::None;

    // The corner radius is half the track's height, 8 of 16, which gives the bar fully round ends.
    // Track and fill share this sprite so their outlines match.
    const auto bar =
        RoundedRect(static_cast<int>(width), static_cast<int>(kTrack), static_cast<int>(kTrack / 2));
    SceneObject& track = SceneObject::Create("Track", &o.transform());
    UI::Place(track, Vector2(0.5f, 0.5f), Vector2(width, kTrack));
    UI::Picture(track, p.track, bar);
    SceneObject& fill = UI::Fill("Fill", track.transform());
    Image& fillPicture = UI::Picture(fill, p.accent, bar);
    // The fill keeps the track's full size and is revealed by amount rather than resized.
    // SliderFill gets both the slider and this picture, as the slider itself is given no fill
    // rectangle here.
    fillPicture.type = Image::Type::Filled;
    SliderFill& follow = o.AddComponent<SliderFill>();
    follow.slider = &slider;
    follow.image = &fillPicture;

    SceneObject& slide = SceneObject::Create("Handle Slide Area", &o.transform());
    UI::Place(slide, Vector2(0.5f, 0.5f), Vector2(width, kRowHeight));
    SceneObject& handle = SceneObject::Create("Handle", &slide.transform());
    UI::Place(handle, Vector2(0, 0.5f), Vector2(kHandle, kHandle));
    UI::Picture(handle, Color::White(), UI::Disc("SliderHandle", Color::White(), p.accent, 64, 7));
    slider.handleRect = handle.GetComponent<RectTransform>();
    // Starts at full volume without reporting a change, so building the dialog does not look like
    // the player moving the slider.
    slider.SetValueWithoutNotify(1);
    o.AddComponent<SliderEventReceiver>().onClickPlaySEFilename = GameSounds::SliderEffect;
    return slider;
}

Button& DialogBuilder::MakeButton(SceneObject& panel, const std::string& name, const std::string& text,
                                  Color color, float x, float top, Vector2 size) {
    Button& button =
        UI::MakeButton(name, name + "Label", panel.transform(), text, color, Vector2(0.5f, 1), size, 40);
    // The shared builder centres the button on its anchor and takes no offset, so the position is
    // set afterwards.
    button.GetComponent<RectTransform>()->anchoredPosition = Vector2(x, -top);
    return button;
}

} // namespace pelto
