#include "App/Scenes/RunnerContent.h"
#include "App/Scenes/RunnerInterface.h"
#include "App/Scenes/RunnerStageFixture.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Storage/Files.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/ObstacleAfterGoal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace pelto {
namespace {

// Pictures of the runner stage through the offscreen renderer, checked for what must be in them.
class WindowRunnerPicturesTest : public test::RunnerStageFixture {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    void TearDown() override {
        renderer.reset();
        window.reset();
        RunnerStageFixture::TearDown();
    }

    bool Open() {
        Boot({}, 1, 3, kWidth, kHeight);
        try {
            window = Window::Open({.title = "test", .width = kWidth, .height = kHeight, .visible = false});
        } catch (const std::exception& e) {
            return false;
        }
        window->PumpEvents(E());
        renderer = FrameRenderer::Create(*window);
        renderer->Attach(E());
        SceneManager::LoadScene("Main");
        Step(2);
        return true;
    }

    std::shared_ptr<Texture2D> Shot(const std::string& name) {
        ScreenCapture::CaptureScreenshot(name);
        Step();
        const std::string bytes = Files::ReadAllText(dir->path() / name);
        return Texture2D::DecodePNG(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    Camera& MainCamera() { return *E().FindObjectOfType<Camera>(); }

    // Where a world point shows in the picture, in pixels from the bottom left.
    Vector2 Pixel(Vector3 world) {
        Camera& camera = MainCamera();
        const Vector3 ndc = (camera.projectionMatrix() * camera.worldToCameraMatrix()).MultiplyPoint(world);
        return Vector2((ndc.x + 1) * 0.5f * kWidth, (ndc.y + 1) * 0.5f * kHeight);
    }

    // Whether a pixel within `radius` of the point passes `test`.
    template <class Test>
    static bool Near(const Texture2D& shot, Vector2 at, int radius, Test&& test) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = std::clamp(static_cast<int>(at.x) + dx, 0, kWidth - 1);
                const int y = std::clamp(static_cast<int>(at.y) + dy, 0, kHeight - 1);
                if (test(shot.GetPixel(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }

    // Of the hue of `target`: its strongest channel leads the same way, by a clear margin.
    static auto Like(Color target) {
        return [target](Color c) {
            const float dr = c.r - target.r, dg = c.g - target.g, db = c.b - target.b;
            // Lit faces are darker or lighter: compare the colour's direction, not its brightness.
            const float len = std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b);
            const float tl = std::sqrt(target.r * target.r + target.g * target.g + target.b * target.b);
            if (len < 0.05f) {
                return false;
            }
            const float cos = (c.r * target.r + c.g * target.g + c.b * target.b) / (len * tl);
            (void)dr;
            (void)dg;
            (void)db;
            return cos > 0.985f;
        };
    }

    static Color Mix(Color a, Color b, float t) {
        return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;
};

TEST_F(WindowRunnerPicturesTest, RunningFightingTheRainbowRoadAndTheResultEachShowWhatTheyShould) {
    if (!Open()) {
        GTEST_SKIP() << "no offscreen GL here";
    }
    const RunnerContent& content = *BuiltInRunnerContent();
    TapTitle();
    StepSeconds(0.5);
    ASSERT_NE(Manager(), nullptr);
    StageManager& m = *Manager();
    Player& player = *m.player;

    // Running: the player's shirt where the player is, the floor ahead, the sky above.
    {
        const Vector2 chest = Pixel(player.transform().position() + Vector3(0, 1.05f, 0));
        const Vector2 floor = Pixel(player.transform().position() + Vector3(1.2f, 0, 1.5f));
        const auto shot = Shot("running.png");
        EXPECT_TRUE(Near(*shot, chest, 4, Like(content.avatar.player.shirt))) << "the player's shirt";
        EXPECT_TRUE(Near(*shot, floor, 2, Like(content.palette.floorLight)) ||
                    Near(*shot, floor, 2, Like(content.palette.floorDark)))
            << "the floor strip";
        EXPECT_TRUE(Like(content.palette.skyTop)(shot->GetPixel(kWidth / 2, kHeight - 3)) ||
                    Like(content.palette.skyHorizon)(shot->GetPixel(kWidth / 2, kHeight - 3)))
            << "the sky";
    }

    // In a fight: the first obstacle's enemy in its red shirt.
    for (int i = 0; i < 600 && player.crntState != ActorState::Fight; ++i) {
        Step();
    }
    ASSERT_EQ(player.crntState, ActorState::Fight);
    {
        Enemy* enemy = player.crntObstacle->enemies.front().Get();
        ASSERT_NE(enemy, nullptr);
        const Vector2 at = Pixel(enemy->transform().position() + Vector3(0, 0.95f, 0));
        const auto shot = Shot("fight.png");
        EXPECT_TRUE(Near(*shot, at, 4, Like(content.avatar.enemies[0].shirt))) << "the enemy's shirt";
    }

    // On the rainbow road: the coloured tiles under the targets.
    std::optional<Result> result;
    for (int i = 0; i < 60 * 120 && !(m.attackBtn && m.attackBtn->gameObject().activeInHierarchy()); ++i) {
        if (test::RunnerStageFixture::Ahead(m)) {
            const WeaponType w = RightWeapon(*Ahead(m));
            if (player.crntWeaponType != w && player.isActive) {
                m.OnWeaponBtnPressed(static_cast<int>(w), true);
            }
        }
        Step();
    }
    ASSERT_TRUE(m.attackBtn->gameObject().activeInHierarchy());
    // One tap: the player strikes the first target and stands on its tile.
    m.attackFlag = true;
    StepSeconds(1.0);
    {
        const Vector3 goal = m.goal->transform().position();
        const auto shot = Shot("rainbow.png");
        for (int k = 1; k < 3; ++k) {
            const Color c = content.palette.rainbow[static_cast<size_t>(k)];
            const Vector2 tile = Pixel(goal + Vector3(1.3f, 0.05f, 11 + 6.0f * static_cast<float>(k) + 1.5f));
            EXPECT_TRUE(Near(*shot, tile, 3, Like(c)) ||
                        Near(*shot, tile, 3, Like(Mix(c, Color::White(), 0.3f))))
                << "target " << k << "'s tile";
        }
    }

    result = Play(true, 60);
    ASSERT_EQ(result, Result::Perfect);
    StepSeconds(0.5);
    {
        const auto shot = Shot("result.png");
        // The caption where the interface's layout puts it, in its own colour.
        const RunnerInterfaceLayout::Result& r = content.interface->result;
        const Vector2 at(kWidth * r.caption.anchor.x, kHeight * r.caption.anchor.y);
        EXPECT_TRUE(Near(*shot, at, 30, Like(r.captionColors[static_cast<size_t>(Result::Perfect)])))
            << "the Perfect caption";
    }
}

} // namespace
} // namespace pelto
