/*
 * Measures fades by the opacity of the full-screen quad drawn each frame. Load switches to a scene
 * with a FadeManager and returns its instance; Drawn then reads the overlay after each step.
 * Frames last 1/60 s, so intervals turn into exact frame counts, and the tests check opacities,
 * end events and scene switches at given frames. A reference from Load is good only until the next
 * scene replaces that manager, which is why the loops load again for each case.
 */
#include "Lib/Scene/FadeManager.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

// Scenes "Manual" (a manager without the automatic fade-in) and "Auto" (with it).
class FadeManagerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        E().scenes().Register("Manual", [](Scene&) {
            // Setting the flag right after adding the component is early enough, because the
            // automatic fade-in begins some frames later.
            SceneObject::Create("Fade").AddComponent<FadeManager>().isAutoFadeIn = false;
        });
        E().scenes().Register("Auto",
                              [](Scene&) { SceneObject::Create("Fade").AddComponent<FadeManager>(); });
    }

    FadeManager& Load(const char* scene) {
        SceneManager::LoadScene(scene);
        Step();
        FadeManager* fade = FadeManager::Instance();
        EXPECT_NE(fade, nullptr);
        return *fade;
    }

    // The overlay's opacity as drawn this frame; none when nothing was drawn over the whole screen.
    std::optional<float> Drawn() {
        for (const Quad2D& q : E().render().overlay.quads) {
            if (q.rect.x == 0 && q.rect.y == 0 && q.rect.width == static_cast<float>(E().screen().Width()) &&
                q.rect.height == static_cast<float>(E().screen().Height())) {
                return q.color.a;
            }
        }
        return std::nullopt;
    }
};

TEST_F(FadeManagerTest, AFadeTakesExactlyItsIntervalBecauseItAdvancesOncePerFrame) {
    struct Case {
        float interval;
        int frames;
    };
    for (const Case& c : {Case{0.5f, 30}, Case{1.0f, 60}, Case{0.25f, 15}}) {
        SCOPED_TRACE(c.interval);
        FadeManager& fade = Load("Manual");
        int ends = 0;
        fade.FadeOut(c.interval, [&ends] { ++ends; });
        // For 0.5 s this runs 29 of 30 frames: the fade must still be going and not fully opaque.
        // The next frame has to end it, neither earlier nor later.
        Step(c.frames - 1);
        EXPECT_TRUE(fade.IsFading());
        EXPECT_EQ(ends, 0);
        EXPECT_LT(*Drawn(), 1.0f);
        Step();
        EXPECT_FALSE(fade.IsFading());
        EXPECT_EQ(ends, 1);
        EXPECT_FLOAT_EQ(*Drawn(), 1.0f);
    }
}

TEST_F(FadeManagerTest, AFadeInReplacingAFadeOutJumpsToCoveredAndTheFadeOutNeverEnds) {
    FadeManager& fade = Load("Manual");
    int outEvents = 0, outCallbacks = 0, inEvents = 0, inCallbacks = 0;
    fade.onFadeOutEnd.AddListener([&] { ++outEvents; });
    fade.onFadeInEnd.AddListener([&] { ++inEvents; });
    fade.FadeOut(1.0f, [&] { ++outCallbacks; });
    StepSeconds(0.3);
    EXPECT_NEAR(*Drawn(), 0.3f, 1e-4f);

    fade.FadeIn(1.0f, [&] { ++inCallbacks; });
    Step();
    // The fade-out had reached 0.3, but the new fade starts at 1 and loses 1/60 in its first
    // frame, giving about 0.983.
    EXPECT_NEAR(*Drawn(), 1.0f - 1.0f / 60.0f, 1e-4f) << "uncovering starts from fully covered";
    std::vector<float> alphas;
    // 70 frames are more than the 59 still needed, so the run includes frames after the end.
    for (int i = 0; i < 70; ++i) {
        Step();
        alphas.push_back(Drawn().value_or(0.0f));
    }
    for (size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_LE(alphas[i], alphas[i - 1]) << "frame " << i;
    }
    EXPECT_FALSE(Drawn().has_value()) << "uncovered at the end";
    EXPECT_EQ(outEvents + outCallbacks, 0);
    EXPECT_EQ(inEvents, 1);
    EXPECT_EQ(inCallbacks, 1);
}

// Show only sets the opacity; the colour keeps the alpha of the last fade, so after a fade-in the
// overlay is drawn fully transparent.
TEST_F(FadeManagerTest, ShowCoversTheScreenOnlyAfterAFadeOutAndHideUncoversIt) {
    struct Case {
        const char* what;
        bool fadeOutFirst;
        bool show;
        std::optional<float> drawn;
    };
    for (const Case& c :
         {Case{"Show after a fade-in", false, true, 0.0f}, Case{"Show after a fade-out", true, true, 1.0f},
          Case{"Hide after a fade-out", true, false, std::nullopt}}) {
        SCOPED_TRACE(c.what);
        FadeManager& fade = Load("Manual");
        if (c.fadeOutFirst) {
            // FadeOut refuses a null callback, hence the empty action.
            fade.FadeOut(0.1f, ActionExtensions::EmptyAction());
        } else {
            fade.FadeIn(0.1f);
        }
        // 0.1 s takes 6 frames, so the fade is over and its last alpha is settled.
        Step(10);
        ASSERT_FALSE(fade.IsFading());
        c.show ? fade.Show() : fade.Hide();
        Step();
        EXPECT_EQ(Drawn(), c.drawn);
        Step(5);
        EXPECT_EQ(Drawn(), c.drawn) << "Show and Hide start no fade";
        EXPECT_FALSE(fade.IsFading());
    }
}

TEST_F(FadeManagerTest, AFadeOutCoversInItsColourAndStaysCovered) {
    FadeManager& fade = Load("Manual");
    // The alpha of 0.25 is not used as a limit: the fade takes red from the colour and still ends
    // at alpha 1. It lasts 12 frames, so the remaining 48 show that the cover stays.
    fade.FadeOut(0.2f, ActionExtensions::EmptyAction(), Color(1, 0, 0, 0.25f));
    Step(60);
    const Quad2D& quad = E().render().overlay.quads.at(0);
    EXPECT_EQ(quad.color, Color(1, 0, 0, 1));
    ASSERT_NE(quad.texture, nullptr);
    EXPECT_EQ(quad.texture->width(), 2);
    // The texture is plain white, which leaves the tint to the quad's colour.
    EXPECT_EQ(quad.texture->GetPixel(1, 1), Color(1, 1, 1, 1));
}

TEST_F(FadeManagerTest, TheSceneStartsCoveredAndUncoversOverHalfASecond) {
    SceneManager::LoadScene("Auto");
    std::vector<float> alphas;
    for (int i = 0; i < 40; ++i) {
        Step();
        alphas.push_back(Drawn().value_or(0.0f));
    }
    // Frame 0 builds the scene after drawing; two frames after its creation the fade-in begins.
    EXPECT_EQ(alphas[0], 0.0f);
    EXPECT_EQ(alphas[1], 1.0f);
    // Half a second at 1/60 s per frame lowers the opacity by 1/30 each time, so this first step
    // gives about 0.967.
    EXPECT_NEAR(alphas[2], 1.0f - 1.0f / 30.0f, 1e-5f);
    // The search skips frame 0, whose 0 only means that nothing was drawn yet. Index 2 is the
    // first of 30 steps, so the thirtieth, at 0, is index 31.
    const auto uncovered = std::find(alphas.begin() + 1, alphas.end(), 0.0f) - alphas.begin();
    EXPECT_EQ(uncovered, 2 + 29) << "30 frames of 1/60 s";
}

TEST_F(FadeManagerTest, FadeOutToTransitionKeepsTheScreenCoveredUntilTheNewScenesFadeIn) {
    FadeManager& fade = Load("Manual");
    fade.FadeOutToTransition(0.25f, "Auto");
    std::vector<float> alphas;
    // Kept only to compare with the active scene; it must not be dereferenced once the scene has
    // been replaced.
    Scene* first = SceneManager::GetActiveScene();
    int switchedAt = -1;
    for (int i = 0; i < 60; ++i) {
        Step();
        alphas.push_back(Drawn().value_or(0.0f));
        if (switchedAt < 0 && SceneManager::GetActiveScene() != first) {
            switchedAt = i;
        }
    }
    // 0.25 s is 15 frames, index 0 to 14, so the cover is complete in the same frame that ends
    // with the switch.
    ASSERT_EQ(switchedAt, 14) << "the scene is replaced at the end of the frame the fade-out ends in";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Auto");
    for (int i = 0; i < 14; ++i) {
        EXPECT_LT(alphas[static_cast<size_t>(i)], alphas[static_cast<size_t>(i) + 1]) << "frame " << i;
    }
    EXPECT_EQ(alphas[14], 1.0f) << "the old scene's last frame";
    // The new scene has its own manager, which has to draw a full cover at once or the picture
    // would flash between the fades.
    EXPECT_EQ(alphas[15], 1.0f) << "the new scene's first frame";
    EXPECT_NEAR(alphas[16], 1.0f - 1.0f / 30.0f, 1e-5f);
    EXPECT_EQ(alphas.back(), 0.0f);
}

TEST_F(FadeManagerTest, ADuplicateManagerRemovesItself) {
    E().scenes().Register("Two", [](Scene&) {
        SceneObject::Create("A").AddComponent<FadeManager>().isAutoFadeIn = false;
        // The second manager keeps its automatic fade-in on, while the first has it off; an
        // overlay could therefore only come from the duplicate.
        SceneObject::Create("B").AddComponent<FadeManager>();
    });
    SceneManager::LoadScene("Two");
    Step(2);
    EXPECT_EQ(E().FindObjectsOfType<FadeManager>().size(), 1u);
    EXPECT_FALSE(Drawn().has_value()) << "the duplicate's automatic fade-in never ran";
}

TEST_F(FadeManagerTest, BadArgumentsAreRefusedBeforeAnyFadeStarts) {
    FadeManager& fade = Load("Manual");
    EXPECT_THROW(fade.FadeOut(1.0f, nullptr), std::invalid_argument);
    EXPECT_THROW(fade.FadeIn(1.0f, nullptr), std::invalid_argument);
    EXPECT_THROW(fade.FadeIn(std::nanf("")), std::invalid_argument);
    // A refused call must leave no fade behind, not even one that would end later.
    EXPECT_FALSE(fade.IsFading());
}

} // namespace
} // namespace pelto
