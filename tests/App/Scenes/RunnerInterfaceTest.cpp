/*
 * Tests the runner's interface in two parts: how its layout is read from runner.json, and how the
 * built controls behave in a running engine. The layout tests parse the real asset, once as it
 * stands and then with one field broken at a time. The fixture's Build starts the engine, creates
 * a stage manager and builds the interface into it; the tests then press through queued pointer
 * input and look at the manager's state. A test that wants another layout has to change the
 * `layout` member before it calls Build.
 */
#include "App/Scenes/RunnerInterface.h"

#include "App/Scenes/CaptionReveal.h"
#include "App/Scenes/RunnerIcons.h"
#include "App/Scenes/StageModeSwitch.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Storage/Files.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/WeaponBtn.h"
#include "Lib/Data/AssetError.h"
#include "Lib/Data/AssetNode.h"
#include "Lib/Effects/TouchEffectManager.h"
#include "Lib/Text/AutoScrollText.h"
#include "Lib/Text/TextWithCountUpInt.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

const std::filesystem::path kAsset = std::filesystem::path(PELTO_ASSETS_DIR) / "runner.json";

std::string AssetText() {
    return Files::ReadAllText(kAsset);
}

RunnerInterfaceLayout BuiltInLayout() {
    return ReadRunnerInterfaceLayout(AssetNode::Load(kAsset)["interface"]);
}

// One edit to the asset's text and the error it should cause. `from` is replaced by `to`, `field`
// is the beginning of the reported field path, and `why` is a part of the message, left empty
// where the wording does not matter.
struct BrokenCase {
    const char* what;
    const char* from;
    const char* to;
    const char* field;
    const char* why;
};

TEST(RunnerInterfaceLayoutTest, TheBuiltInLayoutReadsAsWritten) {
    const RunnerInterfaceLayout u = BuiltInLayout();
    EXPECT_EQ(u.reference, Vector2(750, 1334));
    EXPECT_EQ(u.weapons.names[0], "FIST");
    EXPECT_EQ(u.weapons.names[4], "BOWGUN");
    EXPECT_EQ(u.result.captions[2], "PERFECT!!");
    EXPECT_EQ(u.title.tapText, "tap to start");
    EXPECT_FLOAT_EQ(u.hpBar.hpRate, 0.5f);
    EXPECT_EQ(u.hpBar.movePos, Vector2(0, -200));
}

TEST(RunnerInterfaceLayoutTest, AWrongFieldIsReportedByFileAndFieldAndNothingElseIsRead) {
    // The `from` texts have to match the asset character for character, spaces included, so
    // reformatting runner.json means updating them. In the spacing case the outer buttons would
    // sit 2 * 400 = 800 units from the middle of a screen 750 units wide.
    const BrokenCase cases[] = {
        {"four weapon names", R"("SPEAR", "BOWGUN"])", R"("SPEAR"])", "interface.weapons.names", ""},
        {"buttons wider than the tray", R"("spacing": 142)", R"("spacing": 400)", "interface.weapons.spacing",
         "outside the tray"},
        {"a rate above one", R"("hpRate": 0.5)", R"("hpRate": 1.5)", "interface.hpBar.hpRate", ""},
        {"an empty line", R"("tapText": "tap to start")", R"("tapText": "")", "interface.title.tapText",
         "must not be empty"},
        {"a word for a number", R"("match": 0.5)", R"("match": "half")", "interface.match", ""},
        {"a missing colour", R"("debugColor": [1, 1, 1, 0.55],)", "", "interface.debugColor", "is missing"},
        {"three caption colours", R"(, [0.8, 0.82, 0.9, 1]])", "]", "interface.result.captionColors", ""},
        {"a pulse that goes back in time", R"([[0, 1], [0.45, 1.07], [0.9, 1]])", R"([[0, 1], [0, 1.07]])",
         "interface.pulse[1]", "later than the key before it"},
        {"a zero button", R"("buttonSize": 132)", R"("buttonSize": 0)", "interface.weapons.buttonSize",
         "above 0"},
        {"an anchor off the screen", R"("anchor": [0.5, 0.875])", R"("anchor": [0.5, 1.875])",
         "interface.hpBar.anchor", ""},
    };
    const std::string original = AssetText();
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched text, so the faults do not add up and the error can
        // come only from this one edit.
        std::string text = original;
        // Finds the first occurrence, so `from` has to be long enough not to match an earlier
        // field.
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        try {
            // The path is passed along with the changed text because the error has to name the
            // file the text stands for.
            ReadRunnerInterfaceLayout(AssetNode::Parse(text, kAsset)["interface"]);
            ADD_FAILURE() << "read without an error";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file(), kAsset);
            // True when the path starts with `field`, so an error at an element, such as
            // interface.weapons.names[4], passes as well.
            EXPECT_EQ(e.field().rfind(c.field, 0), 0u) << e.what();
            // An empty `why` is found at position 0 in any message, so those cases check the file
            // and field alone.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

// The runner's interface on a stage controller with nothing else of a stage: it wakes, wires the
// buttons and logs that it has no player to start.
class RunnerInterfaceTest : public test::EngineFixture {
protected:
    // Called by the tests and not from SetUp, so that they can choose the screen size and alter
    // `layout` beforehand. The default size equals the layout's reference, which makes one unit
    // one pixel.
    void Build(int width = 750, int height = 1334) {
        Boot(EngineOptions{.screenWidth = width, .screenHeight = height});
        E().scenes().Register("Main", [this](Scene& scene) {
            manager = &SceneObject::Create("StageManager").AddComponent<StageManager>();
            // Set before the interface is built, and shown by the stage label as STAGE 7.
            manager->stage = 7;
            parts = BuildRunnerInterface(scene, *manager, layout);
        });
        SceneManager::LoadScene("Main");
        Step(2);
        ASSERT_NE(manager.Get(), nullptr);
    }

    // The press and the release are queued in separate frames, so the engine handles the press
    // before the release arrives.
    void Tap(Vector2 at) {
        E().input().QueuePointerDown(at);
        Step();
        E().input().QueuePointerUp(at);
        Step();
    }

    // The component's own object has to carry an Image, as its result is used unchecked. The
    // rectangle is in screen pixels, the same space the pointer input uses.
    static Vector2 CentreOf(const Component& c) { return c.GetComponent<Image>()->screenRect.Center(); }

    RunnerInterfaceLayout layout = BuiltInLayout();
    Ref<StageManager> manager;
    RunnerInterfaceParts parts;
};

TEST_F(RunnerInterfaceTest, EveryInterfaceFieldOfTheControllerIsFilledAndTheButtonsAreInWeaponOrder) {
    Build();
    StageManager& m = *manager;
    ASSERT_TRUE(m.weaponBtnContainer);
    EXPECT_TRUE(m.resultPnl);
    EXPECT_TRUE(m.hpBar);
    EXPECT_TRUE(m.attackBar);
    EXPECT_TRUE(m.debugAttackSpdTMP);
    EXPECT_TRUE(m.debugWalkSpdTMP);
    EXPECT_TRUE(m.coinTMP);
    EXPECT_TRUE(m.restartBtn);
    EXPECT_TRUE(m.attackBtn);
    EXPECT_TRUE(parts.titlePanel);
    EXPECT_TRUE(parts.eventSystem);
    ASSERT_TRUE(parts.settingsButton);
    EXPECT_TRUE(parts.settingsButton->transform().IsChildOf(parts.titlePanel->transform()));
    // Clear of what the title shows at the top: the coin count, the stage and the hit-point bar.
    const Rect gear = parts.settingsButton->GetComponent<Image>()->screenRect;
    const Rect coins = m.coinTMP->transform().parent()->gameObject().GetComponent<Image>()->screenRect;
    EXPECT_FALSE(gear.Overlaps(coins));
    EXPECT_FALSE(gear.Overlaps(
        parts.stageLabel->transform().parent()->gameObject().GetComponent<Image>()->screenRect));
    // The bar consists of several graphics, so each is tested; the rectangle of the bar's root
    // alone could miss one that reaches beyond it.
    for (const Graphic* g : m.hpBar->gameObject().GetComponentsInChildren<Graphic>()) {
        EXPECT_FALSE(gear.Overlaps(g->screenRect)) << g->gameObject().name;
    }
    ASSERT_TRUE(parts.stageLabel);
    EXPECT_EQ(parts.stageLabel->PlainText(), "STAGE 7");

    ASSERT_EQ(m.weaponBtns.size(), 5u);
    const char* const names[] = {"WeaponBtnFIST", "WeaponBtnSWORD", "WeaponBtnHAMMER", "WeaponBtnSPEAR",
                                 "WeaponBtnBOWGUN"};
    // Lies left of the screen, so the first button passes as well.
    float lastX = -1;
    for (size_t i = 0; i < 5; ++i) {
        WeaponBtn& b = *m.weaponBtns[i];
        EXPECT_EQ(b.gameObject().name, names[i]);
        EXPECT_EQ(&b.transform().parent()->gameObject(), m.weaponBtnContainer.Get());
        // The order under the container has to agree with the index in weaponBtns, which is also
        // the weapon's number.
        EXPECT_EQ(b.transform().GetSiblingIndex(), static_cast<int>(i));
        EXPECT_EQ(b._btn.Get(), b.GetComponent<Button>());
        EXPECT_EQ(b.btnImg->sprite, RunnerIcons::Weapon(static_cast<WeaponType>(i)));
        EXPECT_EQ(b.darkColor, layout.weapons.darkColor);
        const float x = CentreOf(b).x;
        EXPECT_GT(x, lastX) << "left to right in weapon order";
        lastX = x;
    }

    const ResultPnl& result = *m.resultPnl;
    ASSERT_EQ(result.textImages.size(), 4u);
    // The index is the result's number, so this order has to match that of textImages.
    const char* const captions[] = {"CLEAR!", "GREAT!", "PERFECT!!", "FAILED..."};
    for (size_t i = 0; i < 4; ++i) {
        SceneObject& caption = *result.textImages[i];
        EXPECT_FALSE(caption.activeSelf());
        EXPECT_EQ(caption.transform().Find("Label")->gameObject().GetComponent<Text>()->PlainText(),
                  captions[i]);
    }
    EXPECT_FALSE(result.gameObject().activeSelf()) << "the panel waits for the end of the stage";
    EXPECT_FALSE(m.attackBtn->gameObject().activeSelf()) << "the rainbow road shows it";
    EXPECT_TRUE(parts.titlePanel->activeInHierarchy());

    const HpBar& hp = *m.hpBar;
    EXPECT_EQ(hp._rt.Get(), hp.GetComponent<RectTransform>());
    EXPECT_EQ(hp._cg.Get(), hp.GetComponent<CanvasGroup>());
    EXPECT_EQ(&hp.slider->gameObject(), &hp.gameObject());
    EXPECT_EQ(hp.movePos, layout.hpBar.movePos);
    EXPECT_EQ(m.coinTMP->text, "0") << "the controller's start showed the coins";
    EXPECT_TRUE(log.Contains("no player template"));
}

TEST_F(RunnerInterfaceTest, APressOnAWeaponButtonSelectsItsWeaponAndIsNeverAnAttackTap) {
    Build(1080, 1920);
    parts.titlePanel->SetActive(false);
    // Gives the taps a known starting point, with weapon 0 selected.
    manager->OnWeaponBtnPressed(0, false);
    Step();
    // No weapon follows itself, not even the starting 0, so each tap has to change the selection.
    // Ending on 0 covers the fifth button too.
    for (int i : {3, 1, 4, 2, 0}) {
        SCOPED_TRACE(i);
        Tap(CentreOf(*manager->weaponBtns[static_cast<size_t>(i)]));
        // Checks the whole row, since the previous button has to lose its highlight when the new
        // one gains it.
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(manager->weaponBtns[static_cast<size_t>(k)]->isHighlighted, k == i);
        }
        EXPECT_FALSE(manager->attackFlag);
    }
}

TEST_F(RunnerInterfaceTest, TheAttackButtonSetsTheFlagAndOnlyTheTopControlTakesAPress) {
    // The big button right over the weapon tray, so a press lands on both.
    layout.attackButton.box.anchor = layout.weapons.tray.anchor;
    Build(1080, 1920);
    parts.titlePanel->SetActive(false);
    manager->OnWeaponBtnPressed(0, false);
    Button& attack = *manager->attackBtn;
    attack.gameObject().SetActive(true);
    Step();
    const Rect attackRect = attack.GetComponent<Image>()->screenRect;
    // The tray lies under the bottom of the big button: a press where both are takes only the button.
    WeaponBtn& hammer = *manager->weaponBtns[2];
    const Rect hammerRect = hammer.GetComponent<Image>()->screenRect;
    // The middle of the height both rectangles share: the higher of the two bottoms and the lower
    // of the two tops, averaged. With spans of 100 to 200 and 150 to 400 that would be 150 to 200,
    // so 175.
    const Vector2 overlap(hammerRect.Center().x, (std::max(hammerRect.yMin(), attackRect.yMin()) +
                                                  std::min(hammerRect.yMax(), attackRect.yMax())) *
                                                     0.5f);
    ASSERT_TRUE(attackRect.Contains(overlap) && hammerRect.Contains(overlap));
    const std::vector<RaycastResult> hits = EventSystem::current()->RaycastAll(overlap);
    // At least two hits prove that the controls really overlap here; otherwise the check that the
    // lower one got nothing would say little.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits.front().gameObject(), &attack.gameObject());

    Tap(overlap);
    EXPECT_TRUE(manager->attackFlag);
    EXPECT_FALSE(hammer.isHighlighted) << "the button below got nothing";
    EXPECT_TRUE(manager->weaponBtns[0]->isHighlighted);

    // The first tap set the flag, so it is cleared to show that a tap on a weapon button leaves it
    // alone. Button 4 has to lie clear of the big button for this.
    manager->attackFlag = false;
    Tap(CentreOf(*manager->weaponBtns[4]));
    EXPECT_FALSE(manager->attackFlag);
    EXPECT_TRUE(manager->weaponBtns[4]->isHighlighted);
}

TEST_F(RunnerInterfaceTest, WhileTheTitleIsUpAPressReachesNoButtonBehindIt) {
    Build(1080, 1920);
    const Vector2 at = CentreOf(*manager->weaponBtns[3]);
    const std::vector<RaycastResult> hits = EventSystem::current()->RaycastAll(at);
    ASSERT_FALSE(hits.empty());
    // The hits are ordered from the top down, so the title panel itself is what takes the press.
    EXPECT_EQ(hits.front().gameObject(), parts.titlePanel.Get());
    Tap(at);
    EXPECT_FALSE(manager->weaponBtns[3]->isHighlighted);
    EXPECT_FALSE(manager->attackFlag);
}

TEST_F(RunnerInterfaceTest, WithoutAnotherModeTheTitleHasNoModeControl) {
    Build();
    // No modes were registered with the switch before Build, so the builder leaves this reference
    // empty and adds no pager to the title.
    EXPECT_FALSE(parts.modePager);
    EXPECT_EQ(parts.titlePanel->transform().Find("SafeArea/StageModePager"), nullptr);
}

TEST_F(RunnerInterfaceTest, TheResultCountsTheCoinsUpTheTitleScrollsAHintAndPressesLeaveARing) {
    Build(1080, 1920);
    SceneObject& result = manager->resultPnl->gameObject();
    Transform* coins = result.transform().Find("Coins");
    ASSERT_NE(coins, nullptr);
    TextWithCountUpInt* count = coins->gameObject().GetComponent<TextWithCountUpInt>();
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->raycastTarget);
    Transform* banner = parts.titlePanel->transform().Find("SafeArea/HintBanner/HintText");
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(banner->gameObject().GetComponent<AutoScrollText>(), nullptr);
    for (SceneObject* caption :
         {manager->resultPnl->textImages[0].Get(), manager->resultPnl->textImages[3].Get()}) {
        EXPECT_NE(caption->GetComponent<CaptionReveal>(), nullptr);
    }

    // The run pays 12 coins; the panel counts them up from zero.
    manager->Record().coin += 12;
    result.SetActive(true);
    Step();
    // One frame in, the count has to be still on its way; a panel that showed the total at once
    // would fail here.
    EXPECT_LT(count->value, 12);
    StepSeconds(1.2);
    EXPECT_EQ(count->text, "+12 coins");

    TouchEffectManager* effects = TouchEffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    E().input().QueuePointerDown(Vector2(300, 900));
    Step();
    EXPECT_EQ(effects->transform().childCount(), 0) << "nothing is seen without a camera";
    SceneObject& camera = SceneObject::Create("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>();
    // The earlier press has to be released first, so that the second counts as a new one.
    E().input().QueuePointerUp(Vector2(300, 900));
    E().input().QueuePointerDown(Vector2(300, 900));
    Step();
    // Exactly one, which also shows that the press made without a camera was not kept for later.
    EXPECT_EQ(effects->transform().childCount(), 1);
}

} // namespace
} // namespace pelto
