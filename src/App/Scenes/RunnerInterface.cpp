/*
 * Turns the layout asset into a checked RunnerInterfaceLayout, then builds the runner's canvas
 * from it and stores pointers to the pieces in the StageManager and in the returned
 * RunnerInterfaceParts. Range checks sit in the reading half, so the building half uses the
 * numbers without testing them again. The small helpers near the top make one kind of widget each,
 * and the Build functions combine them into one area of the screen each. Order matters in the
 * final function: siblings created later are drawn over earlier ones, and the attack timer is
 * parented to the tray that BuildWeapons has stored in the manager.
 */
#include "App/Scenes/RunnerInterface.h"

#include "App/Scenes/CaptionReveal.h"
#include "App/Scenes/DialogScenes.h"
#include "App/Scenes/HideWhileDialogOpen.h"
#include "App/Scenes/InterfaceBuilder.h"
#include "App/Scenes/ResultCountUp.h"
#include "App/Scenes/RunnerIcons.h"
#include "App/Scenes/StageModeSwitch.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Sprite.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/WeaponBtn.h"
#include "Lib/Data/AssetNode.h"
#include "Lib/Effects/ResumeAnimator.h"
#include "Lib/Scene/CanvasFitter.h"
#include "Lib/Scene/SafeArea.h"
#include "Lib/Text/RichTextWithCaptionSpeed.h"
#include "Lib/Text/TextWithCountUpInt.h"
#include "Lib/UI/PageScrollRect.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

using UI = InterfaceBuilder;
using Layout = RunnerInterfaceLayout;

// Reads a number in the range 0 to `max` but refuses 0 itself, which the plain range check lets
// through. The test is written as !(v > 0) rather than v <= 0 so that a NaN, for which both
// comparisons are false, is refused too.
float Positive(const AssetNode& n, double max) {
    const float v = n.Float(0, max);
    if (!(v > 0)) {
        n.Fail("must be above 0");
    }
    return v;
}

// Reads the placement fields from `n` itself, so a box's fields may share an object with other
// settings, as those of the hit-point bar do. The anchor is held to 0..1 on both axes and each
// side of the size to at least 1. With `withFont` false the asset needs no "fontSize" and the box
// keeps 0, so such a box must not be used to size text.
Layout::Box Box(const AssetNode& n, bool withFont = true) {
    Layout::Box b;
    b.anchor = n["anchor"].Vec2(0, 1);
    b.size = n["size"].Vec2(1, 10000);
    if (withFont) {
        b.fontSize = n["fontSize"].Int(1, 1000);
    }
    return b;
}

// Refuses an empty string at load time, so a forgotten caption is reported against its field
// instead of showing up as a blank label.
std::string Line(const AssetNode& n) {
    std::string s = n.String();
    if (s.empty()) {
        n.Fail("must not be empty");
    }
    return s;
}

// Asks for exactly N entries, the same number as the minimum and the maximum, which is what makes
// the unchecked indexing below valid. Each entry goes through Line, so one blank entry fails under
// its own node and not under the whole list.
template <size_t N>
std::array<std::string, N> Lines(const AssetNode& n) {
    std::array<std::string, N> out;
    const std::vector<AssetNode> items = n.Items(N, N);
    for (size_t i = 0; i < N; ++i) {
        out[i] = Line(items[i]);
    }
    return out;
}

// A texture a box's size in reference pixels, so its corners stay round at the size it is shown.
std::shared_ptr<Sprite> Panel(Vector2 size, float radius) {
    // Sizes may be fractional but a picture has whole pixels, so each measure is rounded to the
    // nearest: 25.6 becomes 26, where a plain cast would cut it to 25.
    return RunnerIcons::Rounded(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)),
                                static_cast<int>(std::lround(radius)));
}

// Applies only the box's anchor and size; its fontSize is left for the caller to pass on to the
// label. `offset` shifts the object from its anchor in reference units, which lets two objects
// share one box, as the debug labels do.
SceneObject& Placed(const std::string& name, Transform& parent, const Layout::Box& box,
                    Vector2 offset = Vector2(0, 0)) {
    SceneObject& o = SceneObject::Create(name, &parent);
    UI::Place(o, box.anchor, box.size, offset);
    return o;
}

// A label with a soft drop shadow under it: the shadow and the face are children of `o`, the shadow
// drawn first. Returns the face.
Text& Shadowed(SceneObject& o, const std::string& text, int fontSize, Color color, Color shadow) {
    // The shadow has to be created before the face, since siblings are drawn in creation order. It
    // drops by 6% of the font size but by at least 2 units: size 100 gives 6, while size 20 would
    // give 1.2 and gets 2. Callers that later change the text through the returned face leave the
    // shadow's text as it was.
    SceneObject& under = UI::Fill("Shadow", o.transform());
    under.GetComponent<RectTransform>()->anchoredPosition =
        Vector2(0, -std::max(2.0f, static_cast<float>(fontSize) * 0.06f));
    UI::Label(under, text, fontSize, shadow);
    return UI::Label(UI::Fill("Label", o.transform()), text, fontSize, color);
}

// A caption typed out each time it is shown, its shadow in step under it. Plain text: the typewriter
// counts markup as characters.
void RevealedCaption(SceneObject& o, const std::string& text, int fontSize, Color color, Color shadow) {
    // Same layering and drop as in Shadowed, but both layers are typewriter labels, because a
    // shadow with its full text at once would run ahead of the letters above it.
    SceneObject& under = UI::Fill("Shadow", o.transform());
    under.GetComponent<RectTransform>()->anchoredPosition =
        Vector2(0, -std::max(2.0f, static_cast<float>(fontSize) * 0.06f));
    RichTextWithCaptionSpeed& back = under.AddComponent<RichTextWithCaptionSpeed>();
    UI::Style(back, text, fontSize, shadow);
    SceneObject& top = UI::Fill("Label", o.transform());
    RichTextWithCaptionSpeed& front = top.AddComponent<RichTextWithCaptionSpeed>();
    UI::Style(front, text, fontSize, color);
    CaptionReveal& reveal = o.AddComponent<CaptionReveal>();
    // One CaptionReveal on the parent holds both labels and the text, so the two layers are driven
    // from a single place. A label left out of this list would not be kept in step with the other.
    // The caption is passed without the bold tags that other labels in this interface use.
    reveal.labels = {Ref<TextWithCaptionSpeedParent>(back), Ref<TextWithCaptionSpeedParent>(front)};
    reveal.caption = text;
}

// A bar that shows a value and takes no taps: a dark rounded back, the fill inset inside it.
Slider& Bar(SceneObject& o, Vector2 size, Color back, Color fill) {
    // Half the height as the radius gives the bar fully round ends. The inset is 18% of the height
    // with a floor of 4, and the fill's radius shrinks by the same inset, so the two outlines stay
    // parallel. For a bar 40 high: radius 20, inset 7.2, fill height 25.6 and fill radius 12.8,
    // again half of its own height.
    const float radius = size.y * 0.5f;
    UI::Picture(o, back, Panel(size, radius));
    Slider& slider = o.AddComponent<Slider>();
    slider.interactable = false;
    slider.transition = Selectable::Transition::None;
    const float inset = std::max(4.0f, size.y * 0.18f);
    SceneObject& area = UI::Fill("Fill Area", o.transform());
    // The area stretches with its parent, so a negative sizeDelta makes it smaller than the
    // parent: minus twice the inset leaves one inset free on each side.
    area.GetComponent<RectTransform>()->sizeDelta = Vector2(-inset * 2, -inset * 2);
    SceneObject& fillObject = UI::Fill("Fill", area.transform());
    UI::Picture(fillObject, fill, Panel(Vector2(size.x - inset * 2, size.y - inset * 2), radius - inset));
    slider.fillRect = fillObject.GetComponent<RectTransform>();
    // The range is fixed at 0..1, so whoever drives the bar passes a share and not a raw amount.
    // The bar starts full, and the value is set without notifying because building it is not a
    // change that listeners should hear about.
    slider.SetMinValue(0);
    slider.SetMaxValue(1);
    slider.SetValueWithoutNotify(1);
    return slider;
}

// A slow breathing pulse on what waits for a tap, so the screen says so.
void Pulse(SceneObject& o, const Layout& u) {
    // Builds a looping clip from the layout's keys and plays it as the single state of its own
    // controller. It relies on the reader's checks: at least two keys with rising times, so back()
    // exists and the length is above zero. Keys at 0, 0.6 and 1.2 seconds give a loop of 1.2
    // seconds. For a seamless repeat the last scale should equal the first, which the reader does
    // not enforce.
    std::vector<Keyframe> frames;
    for (const Vector2& k : u.pulse) {
        frames.emplace_back(k.x, k.y);
    }
    auto clip = std::make_shared<AnimationClip>("Pulse");
    clip->loop = true;
    UI::ScaleCurves(*clip, AnimationCurve(frames));
    clip->SetLength(u.pulse.back().x);
    auto controller = std::make_shared<AnimatorController>("Pulse");
    controller->AddState("Pulse", clip);
    o.AddComponent<Animator>().SetRuntimeAnimatorController(controller);
}

// Creates one button per weapon under a shared tray, in WeaponType order. The manager is handed
// only the tray and not the single buttons, so the order of the children is what ties a button to
// its weapon; anything else added under the tray must take that into account.
void BuildWeapons(Transform& hud, StageManager& manager, const Layout& u) {
    const Layout::Weapons& w = u.weapons;
    SceneObject& tray = Placed("WeaponBtnContainer", hud, w.tray);
    UI::Picture(tray, u.colors.panel, Panel(w.tray.size, 44));
    for (int i = 0; i < WeaponTypeCount; ++i) {
        const WeaponType type = static_cast<WeaponType>(i);
        SceneObject& o =
            SceneObject::Create("WeaponBtn" + w.names[static_cast<size_t>(i)], &tray.transform());
        // Raises the buttons by 0.7 of the font size above the middle of the tray, to leave room
        // for the names that hang under them. At font size 24 that is 16.8 units.
        const float lift = static_cast<float>(w.tray.fontSize) * 0.7f;
        // The row is centred by counting from the middle button. With five weapons i - 2 runs from
        // -2 to 2, so a spacing of 130 puts the centres at -260, -130, 0, 130 and 260. The integer
        // division gives a true middle only for an odd number of weapons.
        UI::Place(o, Vector2(0.5f, 0.5f), Vector2(w.buttonSize, w.buttonSize),
                  Vector2(static_cast<float>(i - WeaponTypeCount / 2) * w.spacing, lift));
        Image& image = UI::Picture(o, Color::White(), RunnerIcons::Weapon(type), true);
        Button& button = o.AddComponent<Button>();
        // The same image is the button's tint target, its touch area and the picture WeaponBtn
        // works on, so replacing it means updating all three.
        button.targetGraphic = &image;
        WeaponBtn& weaponBtn = o.AddComponent<WeaponBtn>();
        weaponBtn._btn = &button;
        weaponBtn.btnImg = &image;
        weaponBtn.darkColor = w.darkColor;
        SceneObject& name = SceneObject::Create("Name", &o.transform());
        // Centred on the button's bottom edge and then moved down by 0.9 of the font size, with a
        // height of 1.4, so at size 20 the label spans 4 to 32 units below the button. Its width
        // is the full spacing, which lets a name be wider than its button without reaching into
        // the next name's box.
        UI::Place(name, Vector2(0.5f, 0), Vector2(w.spacing, static_cast<float>(w.tray.fontSize) * 1.4f),
                  Vector2(0, -static_cast<float>(w.tray.fontSize) * 0.9f));
        UI::Label(name, "<b>" + w.names[static_cast<size_t>(i)] + "</b>", w.tray.fontSize, u.colors.text);
    }
    manager.weaponBtnContainer = tray;
}

// The HpBar component, its CanvasGroup and its Slider all live on one object, so moving or fading
// that object carries the fill and the heart along.
void BuildHpBar(Transform& hud, StageManager& manager, const Layout& u) {
    const Layout::HpBar& h = u.hpBar;
    SceneObject& o = Placed("HpBar", hud, h.box);
    CanvasGroup& group = o.AddComponent<CanvasGroup>();
    // Touches pass through the whole bar, heart included, to whatever lies under it.
    group.blocksRaycasts = false;
    HpBar& bar = o.AddComponent<HpBar>();
    bar._rt = o.GetComponent<RectTransform>();
    bar._cg = &group;
    bar.slider = &Bar(o, h.box.size, u.colors.hpBack, u.colors.hp);
    bar.duration = h.duration;
    bar.hpRate = h.hpRate;
    bar.movePos = h.movePos;
    bar.moveSpeed = h.moveSpeed;
    // The heart is 1.7 times the bar's height, so it stands out above and below it. It is created
    // after the bar's back and fill, which puts it on top of them at the left end.
    const float heart = h.box.size.y * 1.7f;
    SceneObject& icon = SceneObject::Create("Heart", &o.transform());
    UI::Place(icon, Vector2(0, 0.5f), Vector2(heart, heart), Vector2(heart * 0.1f, 0));
    UI::Picture(icon, Color::White(), RunnerIcons::Heart());
    manager.hpBar = &bar;
}

// Makes a pill whose measures all follow from the coin box's height, so the icon and the number
// keep their proportions when the layout changes its size.
void BuildCoin(Transform& hud, StageManager& manager, const Layout& u) {
    SceneObject& o = Placed("Coin", hud, u.coin);
    UI::Picture(o, u.colors.panel, Panel(u.coin.size, u.coin.size.y * 0.5f));
    const float icon = u.coin.size.y * 0.86f;
    SceneObject& coinIcon = SceneObject::Create("CoinIcon", &o.transform());
    UI::Place(coinIcon, Vector2(0, 0.5f), Vector2(icon, icon), Vector2(u.coin.size.y * 0.5f, 0));
    UI::Picture(coinIcon, Color::White(), RunnerIcons::Coin());
    // The count fills the pill from the coin's right edge to a small margin, room for six digits.
    SceneObject& text = SceneObject::Create("CoinTMP", &o.transform());
    // Worked through for a box of 200 by 60: the icon is 51.6 wide and centred at 30, so the text
    // starts at 30 + 25.8 + 6 = 61.8 and ends at 200 - 18 = 182. Place takes a centre and a size,
    // hence a width of 120.2 around 121.9.
    const float from = u.coin.size.y * 0.5f + icon * 0.5f + u.coin.size.y * 0.1f;
    const float to = u.coin.size.x - u.coin.size.y * 0.3f;
    UI::Place(text, Vector2(0, 0.5f), Vector2(to - from, u.coin.size.y), Vector2((from + to) * 0.5f, 0));
    manager.coinTMP = &UI::Label(text, "0", u.coin.fontSize, u.colors.coin, TextAnchor::MiddleRight);
}

// Both labels use the one "debug" box, the second moved down by exactly the box's height so the
// lines sit directly under each other. They start empty and show nothing until text is set on
// them.
void BuildDebug(Transform& hud, StageManager& manager, const Layout& u) {
    SceneObject& attack = Placed("DebugAttackSpd", hud, u.debug);
    manager.debugAttackSpdTMP =
        &UI::Label(attack, "", u.debug.fontSize, u.debugColor, TextAnchor::MiddleLeft);
    SceneObject& walk = Placed("DebugWalkSpd", hud, u.debug, Vector2(0, -u.debug.size.y));
    manager.debugWalkSpdTMP = &UI::Label(walk, "", u.debug.fontSize, u.debugColor, TextAnchor::MiddleLeft);
}

// The disc alone is made to take touches; the icon and the word are plain pictures on top of it,
// so a tap on them still counts for the button.
void BuildAttackButton(Transform& hud, StageManager& manager, const Layout& u) {
    const Layout::AttackButton& a = u.attackButton;
    SceneObject& o = Placed("AttackBtn", hud, a.box);
    Image& disc = UI::Picture(o, a.color, RunnerIcons::Button(), true);
    Button& button = o.AddComponent<Button>();
    button.targetGraphic = &disc;
    // The weapon the rainbow road is fought with, above the word that says what to do.
    SceneObject& icon = SceneObject::Create("Icon", &o.transform());
    // The icon takes half of the button's size and is centred at 62% of its height, the word at
    // 28%. In a button 200 high the icon spans 74 to 174 and the word is centred at 56.
    UI::Place(icon, Vector2(0.5f, 0.62f), a.box.size * 0.5f);
    UI::Picture(icon, Color::White(), RunnerIcons::Weapon(WeaponType::Sword));
    SceneObject& label = SceneObject::Create("Text", &o.transform());
    UI::Place(label, Vector2(0.5f, 0.28f), Vector2(a.box.size.x, static_cast<float>(a.box.fontSize) * 1.3f));
    Shadowed(label, "<b>" + a.text + "</b>", a.box.fontSize, u.colors.text, u.colors.shadow);
    // The pulse scales the button's own object, so the disc, icon and word grow and shrink
    // together.
    Pulse(o, u);
    o.SetActive(false);
    manager.attackBtn = &button;
}

// Sits directly on the canvas and not in the safe area, so its shade reaches the edges of the
// screen. The panel and its four captions are hidden separately: showing the panel alone brings up
// the shade, the coins and the restart button, and one caption has to be switched on as well.
void BuildResult(Transform& canvas, StageManager& manager, const Layout& u) {
    const Layout::Result& r = u.result;
    SceneObject& panel = UI::Fill("ResultPnl", canvas);
    UI::Picture(UI::Fill("Shade", panel.transform()), r.shade);
    ResultPnl& result = panel.AddComponent<ResultPnl>();
    // Object names for the captions, in the same order as the layout's texts and colours. The loop
    // runs over the layout's array, so this list must have at least as many entries. Position is
    // the only link between a result and its caption, and textImages is filled in that same order.
    static const char* const names[] = {"Clear", "Great", "Perfect", "Failure"};
    for (size_t i = 0; i < r.captions.size(); ++i) {
        SceneObject& caption = Placed(names[i], panel.transform(), r.caption);
        RevealedCaption(caption, r.captions[i], r.caption.fontSize, r.captionColors[i], u.colors.shadow);
        caption.SetActive(false);
        result.textImages.emplace_back(&caption);
    }
    SceneObject& coins = Placed("Coins", panel.transform(), r.coins);
    TextWithCountUpInt& count = coins.AddComponent<TextWithCountUpInt>();
    UI::Style(count, "", r.coins.fontSize, u.colors.coin);
    // Attached to the canvas and not to the panel it follows, because the panel is switched off at
    // the end of this function and would take a component of its own down with it.
    ResultCountUp& countUp = canvas.gameObject().AddComponent<ResultCountUp>();
    countUp.panel = &panel;
    countUp.label = &count;
    countUp.format = r.coinsFormat;
    countUp.hideWhenNone = true;
    // Reads the coins from the manager's record whenever it is called, not now, as no run has been
    // played at build time. The captured Ref is tested first, so a manager that no longer exists
    // gives 0 instead of a bad access.
    countUp.value = [m = Ref<StageManager>(manager)] { return m ? m->Record().coin : 0; };
    Button& restart =
        UI::MakeButton("RestartBtn", "RestartLabel", panel.transform(), "<b>" + r.restartText + "</b>",
                       u.colors.attack, r.restart.anchor, r.restart.size, r.restart.fontSize);
    // Swaps the button's picture for one painted at its exact size, with half the height as
    // radius, so the ends are fully round.
    restart.GetComponent<Image>()->sprite = Panel(r.restart.size, r.restart.size.y * 0.5f);
    panel.SetActive(false);
    manager.resultPnl = &result;
    manager.restartBtn = &restart;
}

// Splits the title in two layers: the shade fills the whole canvas and catches touches, while
// everything to be read or pressed sits in a safe-area child above it. The settings button and the
// mode control are written straight into `parts`; the panel itself is returned for the caller to
// store.
SceneObject& BuildTitle(Transform& canvas, RunnerInterfaceParts& parts, const Layout& u) {
    const Layout::Title& t = u.title;
    SceneObject& panel = UI::Fill("TitlePanel", canvas);
    // The whole panel takes the tap that starts the run, so nothing of the stage behind it does.
    UI::Picture(panel, t.shade, nullptr, true);
    SceneObject& safe = UI::Fill("SafeArea", panel.transform());
    safe.AddComponent<SafeArea>();
    Shadowed(Placed("GameName", safe.transform(), t.name), "<b>" + t.nameText + "</b>", t.name.fontSize,
             Color::White(), u.colors.shadow);
    SceneObject& subtitle = Placed("Subtitle", safe.transform(), t.subtitle);
    UI::Picture(subtitle, u.colors.accent, Panel(t.subtitle.size, t.subtitle.size.y * 0.5f));
    UI::Label(UI::Fill("Label", subtitle.transform()), "<b>" + t.subtitleText + "</b>", t.subtitle.fontSize,
              u.colors.ink);
    SceneObject& tap = Placed("TapToStart", safe.transform(), t.tap);
    UI::Picture(tap, Color(1, 1, 1, 0.8f), Panel(t.tap.size, t.tap.size.y * 0.5f));
    UI::Label(UI::Fill("Label", tap.transform()), t.tapText, t.tap.fontSize, u.colors.ink);
    Pulse(tap, u);
    tap.AddComponent<ResumeAnimator>();
    // Held by the panel and pointed at the tap line, so the component stays active when the line's
    // own object is switched off.
    panel.AddComponent<HideWhileDialogOpen>().target = &tap;
    UI::HintBanner(safe.transform(), t.hintText, t.hintAnchorY, t.hintHeight, t.hintFontSize, t.hintInk,
                   t.hintBack, t.hintSpeed);
    // AddPager gives null when there is no other mode to offer. In that case modePager stays
    // empty, so users of `parts` have to test it first.
    if (PageScrollRect* pager =
            StageModeSwitch::AddPager(safe.transform(), t.modeButton.anchor, t.modeButton.size,
                                      t.modeButton.fontSize, t.modeColor, u.colors.text)) {
        pager->GetComponent<Image>()->sprite = Panel(t.modeButton.size, t.modeButton.size.y * 0.25f);
        parts.modePager = pager;
    }
    // The coin count holds the top-right corner and the hit-point bar runs below it, so the gear takes
    // the free corner on the left.
    parts.settingsButton = &AddSettingsButton(safe.transform(), Vector2(0, 1), Vector2(64, -70));
    return panel;
}

} // namespace

// Reads the fields one after another and stops at the first bad one, so the result is either
// complete or not returned at all. The builder depends on the limits set here, above all the
// number of pulse keys, the list lengths and the sizes above zero.
RunnerInterfaceLayout ReadRunnerInterfaceLayout(const AssetNode& n) {
    Layout u;
    u.reference = n["reference"].Vec2(1, 100000);
    u.match = n["match"].Float(0, 1);
    // Starting below the lowest allowed time of 0 lets a first key at 0 pass the same test as the
    // others. Equal times are refused as well: keys at 0, 0.5 and 0.5 fail on the third.
    float last = -1;
    for (const AssetNode& key : n["pulse"].Items(2)) {
        const Vector2 k = key.Vec2(0, 100);
        if (!(k.x > last)) {
            key.Fail("must be later than the key before it");
        }
        last = k.x;
        u.pulse.push_back(k);
    }
    const AssetNode colors = n["colors"];
    u.colors.ink = colors["ink"].ColorValue();
    u.colors.panel = colors["panel"].ColorValue();
    u.colors.text = colors["text"].ColorValue();
    u.colors.shadow = colors["shadow"].ColorValue();
    u.colors.accent = colors["accent"].ColorValue();
    u.colors.hp = colors["hp"].ColorValue();
    u.colors.hpBack = colors["hpBack"].ColorValue();
    u.colors.attack = colors["attack"].ColorValue();
    u.colors.coin = colors["coin"].ColorValue();

    const AssetNode weapons = n["weapons"];
    u.weapons.tray = Box(weapons["tray"]);
    u.weapons.buttonSize = Positive(weapons["buttonSize"], 10000);
    u.weapons.spacing = Positive(weapons["spacing"], 10000);
    // The width of the row from the first button's left edge to the last one's right edge. With
    // five weapons, a spacing of 130 and buttons of 120 that is 130 * 4 + 120 = 640, so a tray of
    // 600 is refused. The builder centres the row, so fitting in total means fitting on both
    // sides. The height is not tested.
    if (u.weapons.spacing * (WeaponTypeCount - 1) + u.weapons.buttonSize > u.weapons.tray.size.x) {
        weapons["spacing"].Fail("puts the buttons outside the tray");
    }
    u.weapons.darkColor = weapons["darkColor"].ColorValue();
    u.weapons.names = Lines<WeaponTypeCount>(weapons["names"]);

    const AssetNode hp = n["hpBar"];
    u.hpBar.box = Box(hp, false);
    // An offset and not a share of the screen, so negative values are allowed here, unlike in an
    // anchor.
    u.hpBar.movePos = hp["movePos"].Vec2(-10000, 10000);
    u.hpBar.duration = hp["duration"].Float(0, 60);
    u.hpBar.hpRate = hp["hpRate"].Float(0, 1);
    u.hpBar.moveSpeed = hp["moveSpeed"].Float(0, 60);

    u.attackBar = Box(n["attackBar"], false);
    u.stage = Box(n["stage"]);
    u.stageText = Line(n["stageText"]);
    u.coin = Box(n["coin"]);
    u.debug = Box(n["debug"]);
    u.debugColor = n["debugColor"].ColorValue();

    const AssetNode result = n["result"];
    u.result.shade = result["shade"].ColorValue();
    u.result.caption = Box(result["caption"]);
    u.result.captions = Lines<4>(result["captions"]);
    // Exactly four colours, to pair one to one with the four captions read above; the loop below
    // indexes them without a further check.
    const std::vector<AssetNode> captionColors = result["captionColors"].Items(4, 4);
    for (size_t i = 0; i < 4; ++i) {
        u.result.captionColors[i] = captionColors[i].ColorValue();
    }
    u.result.restart = Box(result["restart"]);
    u.result.restartText = Line(result["restartText"]);

    const AssetNode attack = n["attackButton"];
    u.attackButton.box = Box(attack["box"]);
    u.attackButton.text = Line(attack["text"]);
    u.attackButton.color = attack["color"].ColorValue();

    const AssetNode title = n["title"];
    u.title.shade = title["shade"].ColorValue();
    u.title.name = Box(title["name"]);
    u.title.nameText = Line(title["nameText"]);
    u.title.subtitle = Box(title["subtitle"]);
    u.title.subtitleText = Line(title["subtitleText"]);
    u.title.tap = Box(title["tap"]);
    u.title.tapText = Line(title["tapText"]);
    u.title.modeButton = Box(title["modeButton"]);
    u.title.modeColor = title["modeColor"].ColorValue();
    const AssetNode hint = title["hint"];
    u.title.hintText = Line(hint["text"]);
    u.title.hintAnchorY = hint["anchorY"].Float(0, 1);
    u.title.hintHeight = Positive(hint["height"], 10000);
    u.title.hintFontSize = hint["fontSize"].Int(1, 1000);
    u.title.hintSpeed = Positive(hint["speed"], 100000);
    u.title.hintInk = hint["ink"].ColorValue();
    u.title.hintBack = hint["back"].ColorValue();
    u.result.coins = Box(result["coins"]);
    u.result.coinsFormat = Line(result["coinsFormat"]);
    u.touchRing = n["touchRing"].ColorValue();
    return u;
}

// Builds the areas in drawing order and wires the manager as it goes. The manager's interface
// fields are overwritten, and the pieces belong to the scene, so those fields are of use only as
// long as the scene's objects exist.
RunnerInterfaceParts BuildRunnerInterface(Scene& scene, StageManager& manager,
                                          const RunnerInterfaceLayout& u) {
    Engine& engine = Engine::Current();
    // Objects below are created without naming a scene, so they land in whichever one is being
    // built. Checking first means a wrong scene is refused before a single object has been made.
    if (&engine.scenes().TargetScene() != &scene) {
        throw std::logic_error("the runner's interface is built into the scene being built, not \"" +
                               scene.name() + "\"");
    }
    // Held in a local until the function returns, so it spans the creation of every object here as
    // well as the wiring between them.
    ConstructionScope construction(engine);
    RunnerInterfaceParts parts;

    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.layer = 5; // "UI"
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.referenceResolution = u.reference;
    scaler.matchWidthOrHeight = u.match;
    canvasObject.AddComponent<CanvasFitter>().canvasScaler = &scaler;
    Transform& canvas = canvasObject.transform();
    SceneObject& hud = UI::Fill("SafeArea", canvas);
    hud.AddComponent<SafeArea>();
    parts.canvas = canvasObject;
    parts.hud = hud;

    // Drawn in this order: the bars and counters, the weapon tray, the rainbow road's button, then
    // the result and title panels over everything.
    BuildHpBar(hud.transform(), manager, u);
    BuildCoin(hud.transform(), manager, u);
    SceneObject& stage = Placed("StageLabel", hud.transform(), u.stage);
    UI::Picture(stage, u.colors.panel, Panel(u.stage.size, u.stage.size.y * 0.5f));
    parts.stageLabel = &UI::Label(UI::Fill("Label", stage.transform()),
                                  "<b>" + u.stageText + " " + std::to_string(manager.stage) + "</b>",
                                  u.stage.fontSize, u.colors.text);
    BuildDebug(hud.transform(), manager, u);
    BuildWeapons(hud.transform(), manager, u);
    // The attack timer rides on the weapon tray, where its layout puts it, so it goes when the tray
    // is put away at the stage's end.
    Transform& tray = manager.weaponBtnContainer->transform();
    // Turns two anchors on the screen into a distance from the tray's top edge. With a reference
    // height of 1334, anchors at 0.30 and 0.15 and a tray 180 high, the centres are 200.1 apart,
    // and less the half tray of 90 the bar's centre lies 110.1 above the edge. Only the height of
    // the bar's anchor counts; sideways it is centred on the tray.
    const float above =
        (u.attackBar.anchor.y - u.weapons.tray.anchor.y) * u.reference.y - u.weapons.tray.size.y * 0.5f;
    SceneObject& attackBar = SceneObject::Create("AttackBar", &tray);
    UI::Place(attackBar, Vector2(0.5f, 1), u.attackBar.size, Vector2(0, above));
    manager.attackBar = &Bar(attackBar, u.attackBar.size, u.colors.hpBack, u.colors.attack);
    // Bar leaves its slider full, but the attack timer has to start empty.
    manager.attackBar->SetValueWithoutNotify(0);
    BuildAttackButton(hud.transform(), manager, u);
    // From here on the parent is the canvas and not the safe area, so both panels cover the full
    // screen and are drawn over everything in the safe area.
    BuildResult(canvas, manager, u);
    parts.titlePanel = BuildTitle(canvas, parts, u);

    // Made as an object of its own beside the canvas, so hiding or removing the canvas leaves
    // input handling in place.
    parts.eventSystem = &SceneObject::Create("EventSystem").AddComponent<EventSystem>();
    UI::AddTouchEffects(u.touchRing);
    return parts;
}

} // namespace pelto
