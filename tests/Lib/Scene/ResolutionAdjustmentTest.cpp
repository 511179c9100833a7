/*
 * Plays runs of the game in which a ResolutionAdjustment measures frame times and may ask for a
 * smaller screen. NewRun boots an engine over the same data folder, a PatternClock dictates the
 * frame lengths, and PlayScene loads the scene, lets it measure and leaves it, since the request
 * comes when the scene goes. Apply then acts as the window and sets the requested size. The saved
 * rate survives a new run through the folder, while the static state is cleared.
 */
#include "Lib/Scene/ResolutionAdjustment.h"

#include "Engine/Core/FrameClock.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Lib/Data/LocalCacheManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pelto {
namespace {

// Frame lengths repeating a pattern, so any 90 frames in a row hold the same values.
class PatternClock final : public FrameClock {
public:
    // The pattern must not be empty, as NextFrame takes a remainder by its length; for the
    // 90-frame rule to hold, the length must divide 90, as 1 and 90 do.
    explicit PatternClock(std::vector<double> pattern) : pattern_(std::move(pattern)) {}
    double NextFrame() override {
        const double dt = pattern_[next_++ % pattern_.size()];
        now_ += dt;
        return dt;
    }
    double Now() const override { return now_; }

private:
    std::vector<double> pattern_;
    size_t next_ = 0;
    double now_ = 0;
};

std::vector<double> Pattern(int count, double seconds, int otherCount, double otherSeconds) {
    std::vector<double> out(static_cast<size_t>(count), seconds);
    out.insert(out.end(), static_cast<size_t>(otherCount), otherSeconds);
    return out;
}

using Size = std::pair<int, int>;

// Each "run" is a fresh engine and a fresh process-wide state over the same data folder, as the
// game sees it after a restart; the desktop's answer to a resolution request is played by hand.
class ResolutionAdjustmentTest : public test::EngineFixture {
protected:
    // The base SetUp is not called, because NewRun boots the engine itself.
    void SetUp() override { NewRun(1080, 2160); }
    void TearDown() override {
        EngineFixture::TearDown();
        ResetProcess();
    }

    static void ResetProcess() {
        PeltoStorageManager::Reset();
        LocalCacheManager::Clear();
        // Without this a later run would take the saved rate as already applied and skip it.
        ResolutionAdjustment::isLoadedRate = false;
    }

    void NewRun(int width, int height) {
        // The old engine goes first, so nothing its objects do on the way out can reach the
        // freshly cleared state.
        engine.reset();
        ResetProcess();
        Boot(EngineOptions{.screenWidth = width, .screenHeight = height, .dataFolder = dir.path()});
        E().scenes().Register("Main", [this](Scene&) {
            adjuster = &SceneObject::Create("Adjust").AddComponent<ResolutionAdjustment>();
            // Read when the scene is built, not when it is registered, so a test may set loadOnly
            // any time before loading Main.
            adjuster->isLoadOnly = loadOnly;
        });
        E().scenes().Register("Other", [](Scene&) {});
    }

    // Loads Main, lets the measurement run and leaves the scene; returns the size asked for, if any.
    std::optional<Size> PlayScene(int frames = 240) {
        E().screen().ClearResolutionRequest();
        SceneManager::LoadScene("Main");
        Step(frames);
        // Copied now because the component goes with its scene on the next lines.
        downResolution = adjuster->downResolution;
        SceneManager::LoadScene("Other");
        Step();
        return Requested();
    }

    std::optional<Size> Requested() {
        ScreenState& s = E().screen();
        if (!s.HasResolutionRequest()) {
            return std::nullopt;
        }
        EXPECT_FALSE(s.RequestedFullScreen());
        return Size{s.RequestedWidth(), s.RequestedHeight()};
    }

    // What the desktop window does with a request.
    void Apply() {
        if (auto size = Requested()) {
            E().screen().SetSize(size->first, size->second);
            E().screen().ClearResolutionRequest();
        }
    }

    float SavedRate() {
        // 1.0 stands for a folder in which no rate has been stored.
        return PeltoStorageManager::LoadOrDefault(PeltoStorageFilename::Settings_Data, "SavedRate", 1.0f);
    }

    test::TempDir dir;
    ResolutionAdjustment* adjuster = nullptr;
    bool loadOnly = false;
    bool downResolution = false;
};

TEST_F(ResolutionAdjustmentTest, TheMedianOfNinetyFramesDecidesNotTheMean) {
    struct Case {
        const char* what;
        std::vector<double> pattern;
        bool slow;
    };
    for (const Case& c : {
             // 46 of 90 frames are slow, a bare majority. Sorted, places 45 and 46 both hold 25
             // ms, so the median is slow although the mean is not; the second case turns this
             // around.
             Case{"median 25 ms (40 fps), mean 17.7 ms", Pattern(46, 0.025, 44, 0.010), true},
             Case{"median 19 ms (52.6 fps), mean 58.6 ms", Pattern(46, 0.019, 44, 0.100), false},
             Case{"a steady 20 ms is 50 fps exactly", Pattern(90, 0.020, 0, 0), false},
         }) {
        SCOPED_TRACE(c.what);
        NewRun(1080, 2160);
        E().SetClock(std::make_unique<PatternClock>(c.pattern));
        PlayScene();
        EXPECT_EQ(downResolution, c.slow);
    }
}

TEST_F(ResolutionAdjustmentTest, NothingIsMeasuredUntilTheSplashScreenAndTheOffsetHavePassed) {
    E().SetClock(std::make_unique<PatternClock>(Pattern(1, 0.025, 0, 0)));
    E().render().splashScreenFinished = false;
    SceneManager::LoadScene("Main");
    // At 25 ms this is 7.5 s, ample for a measurement if the splash screen did not hold it back.
    Step(300);
    EXPECT_FALSE(adjuster->downResolution);
    E().render().splashScreenFinished = true;
    Step(80 + 89); // 2 s at 25 ms, then 89 of the 90 frames
    EXPECT_FALSE(adjuster->downResolution);
    Step(2);
    EXPECT_TRUE(adjuster->downResolution);
}

TEST_F(ResolutionAdjustmentTest, ASlowRunLowersTheResolutionWhenItsSceneGoesAndTheNextRunAppliesTheRateOnce) {
    E().SetClock(std::make_unique<PatternClock>(Pattern(1, 0.025, 0, 0)));
    // 1080 x 0.8 = 864 and 2160 x 0.8 = 1728.
    EXPECT_EQ(PlayScene(), (Size{864, 1728}));
    EXPECT_FLOAT_EQ(SavedRate(), 0.8f);

    // Next run, fast this time: the saved rate is applied as the first measuring instance starts.
    NewRun(1080, 2160);
    SceneManager::LoadScene("Main");
    Step(2);
    EXPECT_EQ(Requested(), (Size{864, 1728}));
    EXPECT_TRUE(ResolutionAdjustment::isLoadedRate);
    // Also clears the request, so the check after the second load can only see a new one.
    Apply();
    Step(240);
    SceneManager::LoadScene("Main");
    Step(2);
    EXPECT_EQ(Requested(), std::nullopt) << "applied once per run";
    EXPECT_FLOAT_EQ(SavedRate(), 0.8f) << "a fast run stores nothing";
}

TEST_F(ResolutionAdjustmentTest, ALoadOnlyInstanceMeasuresNothingAndAppliesTheSavedRateWhenItGoes) {
    PeltoStorageManager::Save(PeltoStorageFilename::Settings_Data, "SavedRate", 0.8f);
    loadOnly = true;
    // 50 ms is 20 fps, which a measuring instance would find slow.
    E().SetClock(std::make_unique<PatternClock>(Pattern(1, 0.050, 0, 0)));
    SceneManager::LoadScene("Main");
    Step(240);
    EXPECT_EQ(Requested(), std::nullopt) << "nothing while it lives";
    EXPECT_FALSE(adjuster->downResolution);
    SceneManager::LoadScene("Other");
    Step();
    EXPECT_EQ(Requested(), (Size{864, 1728}));
    EXPECT_FLOAT_EQ(SavedRate(), 0.8f);
}

TEST_F(ResolutionAdjustmentTest, RepeatedSlowRunsNeverGoBelowHalfTheFirstSize) {
    E().SetClock(std::make_unique<PatternClock>(Pattern(1, 0.025, 0, 0)));
    // Each size is 0.8 of the one before, cut to whole pixels: 691 x 0.8 = 552.8 gives 552. The
    // next would be 441, below half of 1080, so 540 is used.
    const std::vector<Size> expected = {{864, 1728}, {691, 1382}, {552, 1105}, {540, 1080}};
    for (const Size& size : expected) {
        EXPECT_EQ(PlayScene(), size);
        Apply();
    }
    EXPECT_EQ(PlayScene(), std::nullopt) << "at the floor there is nothing to measure for";
    EXPECT_EQ(E().screen().Width(), 540);
    EXPECT_EQ(E().screen().Height(), 1080);
    // The rate is multiplied once more in the step that hits the floor, giving 0.4096 although the
    // size stops at one half; the fifth scene adds nothing.
    EXPECT_NEAR(SavedRate(), 0.8f * 0.8f * 0.8f * 0.8f, 1e-6f);
}

TEST_F(ResolutionAdjustmentTest, ARateThatIsNotANumberIsRefused) {
    SceneManager::LoadScene("Main");
    Step();
    // NaN must be refused before any request reaches the screen, as the next check confirms.
    EXPECT_THROW(adjuster->ChangeResolution(std::nanf("")), std::invalid_argument);
    EXPECT_EQ(Requested(), std::nullopt);
}

} // namespace
} // namespace pelto
