/*
 * Renders the runner's interface offscreen and judges it by the pixels of its screenshots. SetUp
 * reads the layout from runner.json and loads the Main scene, whose builder fills `manager` and
 * `parts`; the tests then change state through these, step the engine so that the change is drawn,
 * and take a Shot. PixelOf turns the layout's own anchors and offsets into screen pixels, so the
 * probes move with the layout, while Near, Brightness and MeanBrightness judge the colours found
 * there. The y axis runs upwards, so a smaller y is lower on the screen.
 */
#include "App/Scenes/RunnerInterface.h"

#include "App/Scenes/ModePicture.h"
#include "App/Scenes/StageModeSwitch.h"
#include "Lib/UI/PageScrollRect.h"

#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Storage/Files.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/WeaponBtn.h"
#include "Lib/Data/AssetNode.h"
#include "Support/OffscreenFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

namespace pelto {
namespace {

// Half the reference portrait: one screen pixel per two layout units.
constexpr int kWidth = 375;
constexpr int kHeight = 667;
// Has to stay kWidth over the layout's reference width, 375 / 750, because PixelOf multiplies by
// it without consulting the layout.
constexpr float kScale = 0.5f;
const Color kBackground(0.1f, 0.3f, 0.2f, 1);

bool Near(Color a, Color b, float tolerance = 8.0f / 255.0f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The weights add up to 1, so white gives 1 and the thresholds in the tests are fractions of the
// full range. kBackground, for example, comes to 0.03 + 0.177 + 0.022 = 0.229.
float Brightness(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The runner's interface drawn by the real renderer into an offscreen window, over a plain camera.
class RunnerHudPictureTest : public test::OffscreenFixture {
protected:
    void SetUp() override {
        if (!OpenOffscreen(kWidth, kHeight)) {
            return;
        }
        // The layout has to be read before the scene loads, since the builder registered below
        // uses it.
        layout = ReadRunnerInterfaceLayout(
            AssetNode::Load(std::filesystem::path(PELTO_ASSETS_DIR) / "runner.json")["interface"]);
        // The builder runs on each load of Main and overwrites `manager` and `parts`, so a test
        // that loads the scene again gets the new objects through the same members. The stage
        // manager is created before the interface because the interface is wired into it.
        E().scenes().Register("Main", [this](Scene& scene) {
            Camera& camera = SceneObject::Create("Camera").AddComponent<Camera>();
            camera.backgroundColor = kBackground;
            manager = &SceneObject::Create("StageManager").AddComponent<StageManager>();
            parts = BuildRunnerInterface(scene, *manager, layout);
        });
        SceneManager::LoadScene("Main");
        Step(2);
    }

    // As the fixture's, and kept in $PELTO_KEEP_SHOTS as well when that is set.
    std::shared_ptr<Texture2D> Shot() {
        // The picture is written during the following Step, so the file can be read only after
        // that. A Shot therefore costs one frame, which counts in tests that time an animation.
        ScreenCapture::CaptureScreenshot("shot.png");
        Step();
        const std::string bytes = Files::ReadAllText(data.path() / "shot.png");
        if (const char* keep = std::getenv("PELTO_KEEP_SHOTS")) {
            // The test's name and a running number keep the pictures apart: the first Shot of a
            // test ends in 1, the second in 2. The count starts afresh because googletest makes a
            // new fixture object for each test.
            Files::WriteAllTextAtomic(
                std::filesystem::path(keep) /
                    (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     std::to_string(++shots) + ".png"),
                bytes);
        }
        return Texture2D::DecodePNG(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    // Where a box of the layout lands on this screen: its anchor in the full-screen safe area plus
    // an offset in layout units.
    static Vector2 PixelOf(Vector2 anchor, Vector2 offset = Vector2(0, 0)) {
        // The anchor is a fraction of the screen and the offset is in layout units. An anchor of
        // (0.5, 0.875) with an offset of (100, 0) gives x = 187.5 + 50 = 237.5 and y = 583.6.
        return Vector2(anchor.x * kWidth + offset.x * kScale, anchor.y * kHeight + offset.y * kScale);
    }

    // The mean brightness of the picture over a square of `half` pixels about `at`.
    static float MeanBrightness(const Texture2D& t, Vector2 at, int half) {
        float sum = 0;
        int n = 0;
        for (int y = -half; y <= half; ++y) {
            for (int x = -half; x <= half; ++x) {
                sum += Brightness(t.GetPixel(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y));
                ++n;
            }
        }
        return sum / static_cast<float>(n);
    }

    int shots = 0;
    RunnerInterfaceLayout layout;
    Ref<StageManager> manager;
    RunnerInterfaceParts parts;
};

TEST_F(RunnerHudPictureTest, TheWeaponButtonsAndBarsShowWhereTheLayoutPutsThemAndTheSelectedOneIsBrightest) {
    // The title's shade would otherwise lie over the stage and alter the colours probed below.
    parts.titlePanel->SetActive(false);
    const int selected = 2;
    manager->OnWeaponBtnPressed(selected, false);
    manager->coinTMP->text = "123456";
    Step();
    const std::shared_ptr<Texture2D> shot = Shot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), kWidth);

    const RunnerInterfaceLayout::Weapons& w = layout.weapons;
    const float lift = static_cast<float>(w.tray.fontSize) * 0.7f;
    // Keeps the sampled square well within the button. With a buttonSize of 132 this is 132 * 0.5
    // * 0.8 * 0.35 = 18.48, cut to 18 pixels each way.
    const int half = static_cast<int>(w.buttonSize * kScale * 0.8f * 0.35f);
    float others = 0;
    float chosen = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Subtracting 2 centres the row of five on the tray's anchor. At a spacing of 142, button
        // 0 is expected 284 units, or 142 pixels, to the left and button 2 right on the anchor's
        // x.
        const Vector2 centre = PixelOf(w.tray.anchor, Vector2(static_cast<float>(i - 2) * w.spacing, lift));
        // The rectangle the interface reports is checked as well as the picture, so a misplaced
        // button is told apart from one that is placed correctly but not painted.
        const Rect drawn = manager->weaponBtns[static_cast<size_t>(i)]->GetComponent<Image>()->screenRect;
        EXPECT_NEAR(drawn.Center().x, centre.x, 1.0f);
        EXPECT_NEAR(drawn.Center().y, centre.y, 1.0f);
        const float b = MeanBrightness(*shot, centre, half);
        EXPECT_FALSE(
            Near(shot->GetPixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), kBackground))
            << "the button is drawn there";
        if (i == selected) {
            chosen = b;
        } else {
            // Keeps the brightest of the unselected buttons, so the final comparison holds against
            // each of them: if that one has 0.4, the selected button needs more than 0.56.
            others = std::max(others, b);
        }
    }
    EXPECT_GT(chosen, others * 1.4f) << "the selected weapon stands out";

    // The hit-point bar, full: its fill shows left of the heart's reach and right up to its end.
    const Vector2 bar = PixelOf(layout.hpBar.box.anchor);
    const float barHalf = layout.hpBar.box.size.x * kScale * 0.5f;
    EXPECT_TRUE(Near(shot->GetPixel(static_cast<int>(bar.x), static_cast<int>(bar.y)), layout.colors.hp));
    EXPECT_TRUE(Near(shot->GetPixel(static_cast<int>(bar.x + barHalf - 8), static_cast<int>(bar.y)),
                     layout.colors.hp));
    EXPECT_FALSE(Near(shot->GetPixel(static_cast<int>(bar.x + barHalf + 8), static_cast<int>(bar.y)),
                      layout.colors.hp))
        << "nothing of it past its end";

    // Six digits of coins stay on one line inside their pill: none of their colour below it.
    const RunnerInterfaceLayout::Box& coin = layout.coin;
    const Vector2 pill = PixelOf(coin.anchor);
    const float pillBottom = pill.y - coin.size.y * kScale * 0.5f;
    int inside = 0, below = 0;
    // The scan starts left of the pill's middle and runs to its right end, and goes down 40 pixels
    // past its bottom edge, where a second line of digits would show.
    for (int x = static_cast<int>(pill.x - coin.size.x * kScale * 0.2f);
         x < static_cast<int>(pill.x + coin.size.x * kScale * 0.5f); ++x) {
        for (int y = static_cast<int>(pillBottom - 40);
             y < static_cast<int>(pill.y + coin.size.y * kScale * 0.5f); ++y) {
            if (Near(shot->GetPixel(x, y), layout.colors.coin, 0.1f)) {
                ++(static_cast<float>(y) < pillBottom ? below : inside);
            }
        }
    }
    EXPECT_GT(inside, 50) << "the count is drawn";
    EXPECT_EQ(below, 0);
}

TEST_F(RunnerHudPictureTest, TheHitPointBarsFillFollowsTheValueAndTheTitleCoversTheStage) {
    parts.titlePanel->SetActive(false);
    // 25 of 100 should end the fill at 0.25 of the bar's width. The probes at 0.2 and 0.5 lie on
    // either side of that point and leave room for a soft edge.
    manager->hpBar->SetHpBar(25, 100);
    Step();
    const std::shared_ptr<Texture2D> quarter = Shot();
    ASSERT_TRUE(quarter);
    const Vector2 bar = PixelOf(layout.hpBar.box.anchor);
    const float width = layout.hpBar.box.size.x * kScale;
    const int y = static_cast<int>(bar.y);
    // A quarter full: the fill reaches a fifth of the way along, not the middle.
    EXPECT_TRUE(
        Near(quarter->GetPixel(static_cast<int>(bar.x - width * 0.5f + width * 0.2f), y), layout.colors.hp));
    EXPECT_FALSE(Near(quarter->GetPixel(static_cast<int>(bar.x), y), layout.colors.hp));

    parts.titlePanel->SetActive(true);
    Step();
    // The second Shot writes over the same file, but `quarter` is already decoded and is not
    // affected.
    const std::shared_ptr<Texture2D> title = Shot();
    ASSERT_TRUE(title);
    // The shade lies over the whole stage: the background nowhere shows as it is.
    for (const Vector2 at :
         {Vector2(10, 10), Vector2(kWidth - 10.0f, kHeight * 0.5f), Vector2(kWidth * 0.5f, 40)}) {
        EXPECT_FALSE(Near(title->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)), kBackground));
    }
}

TEST_F(RunnerHudPictureTest, TheRainbowRoadsButtonAndTheResultCaptionShowInTheirColours) {
    parts.titlePanel->SetActive(false);
    // The button starts out inactive, so the test switches it on itself instead of playing up to a
    // rainbow road.
    manager->attackBtn->gameObject().SetActive(true);
    Step();
    const std::shared_ptr<Texture2D> road = Shot();
    ASSERT_TRUE(road);
    const RunnerInterfaceLayout::AttackButton& a = layout.attackButton;
    // Just inside the disc's left edge, clear of the icon and the word on it.
    const Vector2 edge = PixelOf(a.box.anchor, Vector2(-a.box.size.x * 0.4f, 0));
    const Color seen = road->GetPixel(static_cast<int>(edge.x), static_cast<int>(edge.y));
    // Only the lead of red over green is tested, not an exact colour, so shading on the disc does
    // not matter.
    EXPECT_GT(seen.r, seen.g + 0.25f) << "the button's warm red";
    EXPECT_GT(a.box.size.x * kScale, kWidth * 0.3f) << "a big target for a thumb";

    manager->attackBtn->gameObject().SetActive(false);
    manager->resultPnl->Show(Result::Perfect);
    // The caption types itself out first (nine letters at 0.06 s each).
    Step(60);
    const std::shared_ptr<Texture2D> result = Shot();
    ASSERT_TRUE(result);
    const RunnerInterfaceLayout::Box& caption = layout.result.caption;
    const Vector2 c = PixelOf(caption.anchor);
    int gold = 0;
    for (int y = static_cast<int>(c.y - caption.size.y * kScale * 0.5f);
         y < static_cast<int>(c.y + caption.size.y * kScale * 0.5f); ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Entry 2 is the colour of the Perfect caption. The tolerance is about twice the
            // default, yet blended pixels on the letters' edges may still fall outside it, hence a
            // minimum count and not an exact one.
            gold += Near(result->GetPixel(x, y), layout.result.captionColors[2], 0.06f) ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 500) << "the Perfect caption's letters";
    const Vector2 restart =
        PixelOf(layout.result.restart.anchor, Vector2(-layout.result.restart.size.x * 0.4f, 0));
    EXPECT_TRUE(Near(result->GetPixel(static_cast<int>(restart.x), static_cast<int>(restart.y)),
                     layout.colors.attack))
        << "the restart button";
}

TEST_F(RunnerHudPictureTest, TheTitleShowsTheModePagerWhereTheLayoutPutsItWithThePictureOfTheMode) {
    StageModeSwitch& modes = StageModeSwitch::Of(E());
    modes.current = "runner";
    modes.modes = {{"snowball", ModePicture::Snowball}, {"runner", ModePicture::Runner}};
    // SetUp has already built the scene without these modes. The pager is made while the interface
    // is built, so the modes have to be set first and the scene loaded again.
    SceneManager::LoadScene("Main");
    Step(2);
    ASSERT_TRUE(parts.modePager);
    const std::shared_ptr<Texture2D> title = Shot();
    ASSERT_TRUE(title);
    const RunnerInterfaceLayout::Box& box = layout.title.modeButton;
    const Rect drawn = parts.modePager->GetComponent<Image>()->screenRect;
    const Vector2 centre = PixelOf(box.anchor);
    EXPECT_NEAR(drawn.Center().x, centre.x, 1.0f);
    EXPECT_NEAR(drawn.Center().y, centre.y, 1.0f);
    EXPECT_NEAR(drawn.width, box.size.x * kScale, 1.0f);
    // Right of the mode's name, the control's own colour; above it, only the title's shade.
    const Vector2 side = PixelOf(box.anchor, Vector2(box.size.x * 0.47f, 0));
    EXPECT_TRUE(
        Near(title->GetPixel(static_cast<int>(side.x), static_cast<int>(side.y)), layout.title.modeColor));
    // A full height above the centre is half a height beyond the control's top edge.
    const Vector2 above = PixelOf(box.anchor, Vector2(0, box.size.y));
    EXPECT_FALSE(
        Near(title->GetPixel(static_cast<int>(above.x), static_cast<int>(above.y)), layout.title.modeColor));
    // On the left, the runner's own page: its picture, not the control's colour.
    const Vector2 picture = PixelOf(box.anchor, Vector2(-box.size.x * 0.5f + box.size.y * 0.75f, 0));
    EXPECT_FALSE(Near(title->GetPixel(static_cast<int>(picture.x), static_cast<int>(picture.y)),
                      layout.title.modeColor));
    // Nothing of the snowball's page, to its left, shows outside the control.
    const Vector2 outside =
        PixelOf(box.anchor, Vector2(-box.size.x * 0.5f - box.size.y * 0.5f - 30, box.size.y * 0.4f));
    EXPECT_FALSE(Near(title->GetPixel(static_cast<int>(outside.x), static_cast<int>(outside.y)),
                      Color(0.96f, 0.97f, 1.0f)));
}

TEST_F(RunnerHudPictureTest, APressLeavesABrightRingAroundItThatFadesAway) {
    // The press effect needs a camera with this tag; without it no ring would appear.
    E().FindObjectOfType<Camera>()->gameObject().tag = "MainCamera";
    parts.titlePanel->SetActive(false);
    Step();
    // This picture is the reference for both later ones, so it is taken after the title is hidden
    // and before the press.
    const std::shared_ptr<Texture2D> before = Shot();
    ASSERT_TRUE(before);
    const Vector2 at(kWidth * 0.5f, kHeight * 0.56f);
    E().input().QueuePointerDown(at);
    Step(3);
    const std::shared_ptr<Texture2D> pressed = Shot();
    ASSERT_TRUE(pressed);
    // Pixels brighter than before: inside a box about the press, and nowhere far from it.
    const int reach = kWidth / 5;
    int near = 0, far = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The margin of 0.1 leaves out small differences between the frames. Only brightening
            // is counted, so a pixel that turned darker would go unnoticed here.
            if (Brightness(pressed->GetPixel(x, y)) > Brightness(before->GetPixel(x, y)) + 0.1f) {
                const bool inside = std::abs(static_cast<float>(x) - at.x) < static_cast<float>(reach) &&
                                    std::abs(static_cast<float>(y) - at.y) < static_cast<float>(reach);
                (inside ? near : far) += 1;
            }
        }
    }
    EXPECT_GT(near, 150) << "the ring shows about the press";
    EXPECT_EQ(far, 0) << "and nothing else changes";
    EXPECT_FALSE(Near(pressed->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)), Color::White()))
        << "a ring, not a filled disc";

    E().input().QueuePointerUp(at);
    Step(40);
    const std::shared_ptr<Texture2D> later = Shot();
    ASSERT_TRUE(later);
    // Samples every seventh pixel from -75 to 72 both ways, 22 x 22 = 484 points, which is enough
    // to catch a ring that is still there without reading the whole square.
    for (int dy = -reach; dy < reach; dy += 7) {
        for (int dx = -reach; dx < reach; dx += 7) {
            const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
            EXPECT_TRUE(Near(later->GetPixel(x, y), before->GetPixel(x, y))) << "gone at " << x << ", " << y;
        }
    }
}

} // namespace
} // namespace pelto
