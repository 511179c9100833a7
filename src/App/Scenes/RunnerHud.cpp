/*
 * Builds the runner's screen interface as a tree of objects under one canvas and hands the stage
 * manager pointers to the parts it drives. Build runs top to bottom once per call: canvas and
 * scaler first, then the safe area, then each widget under that area, and last the event system.
 * Bar and Caption make the pieces that repeat. Parts that wait for a moment in play start inactive
 * or transparent, while the title starts visible and goes back to the caller.
 */
#include "App/Scenes/RunnerHud.h"

#include "App/Scenes/InterfaceBuilder.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/WeaponBtn.h"
#include "Lib/Scene/CanvasFitter.h"
#include "Lib/Scene/SafeArea.h"

namespace pelto {

namespace {

using UI = InterfaceBuilder;

const Color kInk(0.16f, 0.18f, 0.26f, 1);

// The fill sits in an inner area, so the backing pill shows as a rim around it. With the area
// stretched over the bar, a sizeDelta of -10 leaves a 420 x 46 bar a 410 x 36 fill area.
Slider& Bar(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size, Color back,
            Color fill) {
    SceneObject& bar = SceneObject::Create(name, &parent);
    UI::Place(bar, anchor, size);
    UI::Picture(bar, back, UI::PillSprite());
    Slider& slider = bar.AddComponent<Slider>();
    // A display, not a control.
    slider.interactable = false;
    // Without a transition, being non-interactable does not change how the bar looks.
    slider.transition = Selectable::Transition::None;
    SceneObject& area = UI::Fill("Fill Area", bar.transform());
    area.GetComponent<RectTransform>()->sizeDelta = Vector2(-10, -10);
    SceneObject& fillObject = UI::Fill("Fill", area.transform());
    UI::Picture(fillObject, fill, UI::PillSprite());
    // The slider shows its value by resizing this rect, so it must be the inner fill and not the
    // area that bounds it.
    slider.fillRect = fillObject.GetComponent<RectTransform>();
    return slider;
}

// All captions share one spot, so at most one should be active at a time. Each starts inactive,
// and activating the parent panel alone shows none of them.
SceneObject& Caption(const std::string& name, Transform& parent, const std::string& text, Color color) {
    SceneObject& caption = SceneObject::Create(name, &parent);
    UI::Place(caption, Vector2(0.5f, 0.66f), Vector2(700, 160));
    UI::Label(caption, text, 110, color);
    caption.SetActive(false);
    return caption;
}

} // namespace

RunnerHud::Parts RunnerHud::Build(Scene&, StageManager& manager, const RunnerContent& content) {
    const RunnerContent::Palette& p = content.palette;
    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.layer = 5; // "UI"
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.referenceResolution = Vector2(750, 1334);
    // Zero matches the width alone: on a screen 1080 pixels wide, one of the 750 units covers 1.44
    // pixels, whatever the height.
    scaler.matchWidthOrHeight = 0;
    canvasObject.AddComponent<CanvasFitter>().canvasScaler = &scaler;
    // Everything below hangs from this object, so anchors are fractions of the safe area and not
    // of the whole canvas.
    SceneObject& safe = UI::Fill("SafeArea", canvasObject.transform());
    safe.AddComponent<SafeArea>();
    Transform& root = safe.transform();

    // Coins, top right.
    SceneObject& coins = SceneObject::Create("Coins", &root);
    UI::Place(coins, Vector2(0.82f, 0.95f), Vector2(220, 80));
    UI::Picture(coins, Color(0, 0, 0, 0.25f), UI::PillSprite());
    manager.coinTMP = &UI::Label(UI::Fill("CoinText", coins.transform()), "0", 44, p.gold);

    SceneObject& hpObject = SceneObject::Create("HpBar", &root);
    UI::Place(hpObject, Vector2(0.5f, 0.9f), Vector2(420, 46));
    // Hidden until the stage first shows it.
    hpObject.AddComponent<CanvasGroup>().alpha = 0;
    HpBar& hp = hpObject.AddComponent<HpBar>();
    // The slider is a child of the object with the CanvasGroup, so that one alpha fades its track
    // and fill together.
    hp.slider = &Bar("HpSlider", hpObject.transform(), Vector2(0.5f, 0.5f), Vector2(420, 46),
                     Color(0, 0, 0, 0.35f), Color(0.35f, 0.9f, 0.35f, 1));
    hp.movePos = Vector2(0, -300);
    manager.hpBar = &hp;

    manager.attackBar = &Bar("AttackBar", root, Vector2(0.5f, 0.215f), Vector2(360, 22), Color(0, 0, 0, 0.3f),
                             Color(1, 0.8f, 0.25f, 1));
    SceneObject& attackSpd = SceneObject::Create("AttackSpd", &root);
    UI::Place(attackSpd, Vector2(0.2f, 0.98f), Vector2(300, 30));
    manager.debugAttackSpdTMP = &UI::Label(attackSpd, "", 20, Color(1, 1, 1, 0.6f), TextAnchor::MiddleLeft);
    SceneObject& walkSpd = SceneObject::Create("WalkSpd", &root);
    UI::Place(walkSpd, Vector2(0.2f, 0.955f), Vector2(300, 30));
    manager.debugWalkSpdTMP = &UI::Label(walkSpd, "", 20, Color(1, 1, 1, 0.6f), TextAnchor::MiddleLeft);

    // The weapon buttons along the bottom, in WeaponType order.
    SceneObject& container = SceneObject::Create("WeaponButtons", &root);
    UI::Place(container, Vector2(0.5f, 0.1f), Vector2(720, 150));
    // Names and colours are both indexed by WeaponType up to WeaponTypeCount, so a new weapon
    // needs an entry in each, at the same position.
    static const char* const kNames[] = {"FIST", "SWORD", "HAMMER", "SPEAR", "BOWGUN"};
    const Color colors[] = {p.glove, p.steel, p.wood, p.gold, p.bowgun};
    for (int i = 0; i < WeaponTypeCount; ++i) {
        SceneObject& b = SceneObject::Create(std::string("WeaponBtn") + kNames[i], &container.transform());
        // Each button is centred in an equal share of the row: anchors 0.1, 0.3, 0.5, 0.7 and 0.9
        // for five. In 720 units a share is 144, which leaves 8 between buttons 136 wide.
        UI::Place(b, Vector2((static_cast<float>(i) + 0.5f) / WeaponTypeCount, 0.5f), Vector2(136, 136));
        Image& image =
            UI::Picture(b, Color::White(), UI::Disc("WeaponDisc", Color::White(), kInk, 96, 6), true);
        // The Button and the WeaponBtn refer to the same disc image, so a replacement has to be
        // given to both.
        b.AddComponent<Button>().targetGraphic = &image;
        WeaponBtn& weapon = b.AddComponent<WeaponBtn>();
        weapon.btnImg = &image;
        SceneObject& mark = SceneObject::Create("Mark", &b.transform());
        UI::Place(mark, Vector2(0.5f, 0.58f), Vector2(60, 60));
        UI::Picture(mark, colors[i], UI::Disc("WeaponMark", Color::White(), Color::White(), 48, 1));
        UI::Label(UI::Fill("Label", b.transform()), kNames[i], 22, kInk, TextAnchor::LowerCenter);
    }
    // No WeaponBtn is told its weapon here; only creation order and object names tell the buttons
    // apart, so keep the loop's order.
    manager.weaponBtnContainer = &container;

    Button& attack = UI::MakeButton("AttackBtn", "AttackLabel", root, "ATTACK!", Color(0.98f, 0.35f, 0.3f, 1),
                                    Vector2(0.5f, 0.16f), Vector2(420, 140), 56);
    attack.gameObject().SetActive(false);
    manager.attackBtn = &attack;

    SceneObject& panel = UI::Fill("ResultPnl", root);
    ResultPnl& result = panel.AddComponent<ResultPnl>();
    // Positions in textImages are 0 clear, 1 great, 2 perfect and 3 failure. Whoever picks a
    // caption by index depends on this order.
    result.textImages.emplace_back(Caption("Clear", panel.transform(), "CLEAR!", Color(1, 1, 1, 1)));
    result.textImages.emplace_back(Caption("Great", panel.transform(), "GREAT!", p.gold));
    result.textImages.emplace_back(Caption("Perfect", panel.transform(), "PERFECT!!", p.floorEdge));
    result.textImages.emplace_back(
        Caption("Failure", panel.transform(), "FAILED...", Color(0.6f, 0.65f, 0.8f, 1)));
    // Unlike the captions, this button stays active itself, so it appears whenever the panel does,
    // after a win or a failure.
    manager.restartBtn = &UI::MakeButton("RestartBtn", "RestartLabel", panel.transform(), "NEXT", p.change,
                                         Vector2(0.5f, 0.3f), Vector2(420, 130), 54);
    panel.SetActive(false);
    manager.resultPnl = &result;

    SceneObject& title = UI::Fill("TitlePanel", root);
    UI::Picture(title, Color(0, 0, 0, 0.12f), nullptr, true);
    SceneObject& name = SceneObject::Create("TitleName", &title.transform());
    UI::Place(name, Vector2(0.5f, 0.74f), Vector2(700, 200));
    UI::Label(name, "WEAPON RUSH", 96, Color::White());
    SceneObject& tap = SceneObject::Create("TapToStart", &title.transform());
    UI::Place(tap, Vector2(0.5f, 0.3f), Vector2(700, 100));
    UI::Label(tap, "TAP TO START", 52, Color::White());

    SceneObject::Create("EventSystem").AddComponent<EventSystem>();
    // The manager gets no pointer to the title, so hiding it is up to the caller.
    return Parts{&title};
}

} // namespace pelto
