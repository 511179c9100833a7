/*
 * Checks the component that plays a list of sound effects whenever its object becomes active, each
 * entry with its own delay, repeat time and interval. A test builds an inactive object with its
 * entries, activates it and steps the engine; the fixture then turns new records in the manager's
 * effect list into plays timed from the last activation. Activate sets that time origin, so it has
 * to come before the frames being measured. The registered clips last 5 s, longer than the
 * measured runs, so records do not vanish while plays are being counted.
 */
#include "Lib/Sound/PlaySE.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Time.h"
#include "Lib/Sound/SoundTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kFrame = 1.0 / 60.0;

// Each effect the manager starts, with the scene time of its frame.
struct Play {
    std::string name;
    // Seconds since the latest Activate, not since the start of the scene.
    double at;
};

class PlaySETest : public test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        Clip("Sounds/SE/se_chest", 5.0f);
        Clip("Sounds/SE/se_coin_long", 5.0f);
        manager = &MakeManager();
    }

    // Makes an inactive object with the entries, so the test decides when it becomes active.
    PlaySE& MakePlayer(std::vector<SEInfo> entries) {
        SceneObject& object = SceneObject::Create("Chest");
        object.SetActive(false);
        PlaySE& player = object.AddComponent<PlaySE>();
        player.seInfoArray = std::move(entries);
        return player;
    }

    // Steps frame by frame, noting every new effect record; restarted copies show as restarts.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the
        // division lands just under a whole number. 0.4 s gives 24 frames.
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            Step();
            Collect();
        }
    }
    void Collect() {
        for (size_t k = seen; k < manager->seSourceList.size(); ++k) {
            plays.push_back({manager->seSourceList[k].Name(), Time::ScaledTime() - start});
        }
        seen = manager->seSourceList.size();
    }
    void Activate(PlaySE& player) {
        // Taken before SetActive, since an entry without a delay may start while the object is
        // being activated.
        start = Time::ScaledTime();
        player.gameObject().SetActive(true);
    }
    std::vector<double> Times(const std::string& name) const {
        std::vector<double> out;
        for (const Play& p : plays) {
            if (p.name == name) {
                out.push_back(p.at);
            }
        }
        return out;
    }

    SoundManager* manager = nullptr;
    std::vector<Play> plays;
    // Not reset by Activate, so records from an earlier activation are not counted twice.
    size_t seen = 0;
    double start = 0;
};

SEInfo Entry(float delay, float time, float interval, std::string filename, int maxCount = 0) {
    SEInfo info;
    info.delay = delay;
    info.time = time;
    info.interval = interval;
    info.filename = std::move(filename);
    info.maxCount = maxCount;
    return info;
}

TEST_F(PlaySETest, AnEntryNamesItsEffectInsideTheEffectFolder) {
    const SEInfo info = Entry(0.5f, 2.0f, 0.25f, "se_chest", 3);
    EXPECT_EQ(info.Filename(), "Sounds/SE/se_chest");
    EXPECT_EQ(info.Delay(), 0.5f);
    EXPECT_EQ(info.Time(), 2.0f);
    EXPECT_EQ(info.Interval(), 0.25f);
    EXPECT_EQ(info.MaxCount(), 3);
}

TEST_F(PlaySETest, ARepeatingEntryPlaysOneIntervalAfterItsDelayAndOncePerIntervalForItsTime) {
    PlaySE& player = MakePlayer({Entry(0.5f, 2.0f, 0.5f, "se_chest")});
    Activate(player);
    Run(3.5);
    const std::vector<double> at = Times("se_chest");
    ASSERT_EQ(at.size(), 4u);
    // The first play waits for delay plus one interval, 0.5 + 0.5 = 1.0 s, and the last falls at
    // delay plus time, 0.5 + 2.0 = 2.5 s. The run goes on to 3.5 s to catch a fifth play.
    const double expected[] = {1.0, 1.5, 2.0, 2.5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(at[i], expected[i], kFrame + 1e-6) << "play " << i;
    }
}

TEST_F(PlaySETest, AnEntryWithoutTimePlaysOnceAfterItsDelayAndEntriesRunSideBySide) {
    // A time of zero and a negative time both mean a single play. The 0.1 interval of the first
    // entry is ignored: it plays at 0.25 s, not 0.35 s.
    PlaySE& player =
        MakePlayer({Entry(0.25f, 0.0f, 0.1f, "se_chest"), Entry(0.0f, -1.0f, 0.0f, "se_coin_long")});
    Activate(player);
    // Collected before any step, so an effect started during activation is noted at offset 0.
    Collect();
    Run(2.0);
    ASSERT_EQ(Times("se_chest").size(), 1u);
    EXPECT_NEAR(Times("se_chest")[0], 0.25, kFrame + 1e-6);
    ASSERT_EQ(Times("se_coin_long").size(), 1u);
    EXPECT_NEAR(Times("se_coin_long")[0], 0.0, kFrame + 1e-6);
}

TEST_F(PlaySETest, TheEntrysMaxCountIsPassedToTheManager) {
    // Four plays fall due within the 1 s, but with a limit of 1 the later requests restart the
    // sounding copy and add no record.
    PlaySE& player = MakePlayer({Entry(0.0f, 1.0f, 0.25f, "se_chest", 1)});
    Activate(player);
    Run(1.5);
    EXPECT_EQ(manager->seSourceList.size(), 1u);
    EXPECT_EQ(SourceCount(*manager), 1);
}

TEST_F(PlaySETest, ReactivatingWithinTheDelayStartsTheDelayAgain) {
    PlaySE& player = MakePlayer({Entry(0.5f, 0.0f, 0.0f, "se_chest")});
    Activate(player);
    Run(0.4);
    player.gameObject().SetActive(false);
    // 0.4 + 0.5 s is well past the 0.5 s delay, so a wait that survived deactivation would show up
    // here.
    Run(0.5);
    EXPECT_THAT(plays, IsEmpty());
    Activate(player);
    Run(0.4);
    EXPECT_THAT(plays, IsEmpty());
    Run(0.2);
    ASSERT_EQ(Times("se_chest").size(), 1u);
    // Measured from the second activation: the 0.4 s waited before the first deactivation does not
    // count towards the delay.
    EXPECT_NEAR(Times("se_chest")[0], 0.5, kFrame + 1e-6);
    // Every activation plays the list again.
    player.gameObject().SetActive(false);
    Activate(player);
    Run(0.6);
    EXPECT_EQ(Times("se_chest").size(), 2u);
}

TEST_F(PlaySETest, DeactivatingStopsARunningRepeat) {
    PlaySE& player = MakePlayer({Entry(0.0f, 5.0f, 0.5f, "se_chest")});
    Activate(player);
    Run(1.1);
    // Plays at 0.5 s and 1.0 s fit into 1.1 s.
    EXPECT_EQ(Times("se_chest").size(), 2u);
    player.gameObject().SetActive(false);
    Run(2.0);
    EXPECT_EQ(Times("se_chest").size(), 2u);
}

TEST_F(PlaySETest, ARepeatWithoutAPositiveIntervalIsReportedAndPlaysNothing) {
    PlaySE& player =
        MakePlayer({Entry(0.1f, 1.0f, 0.0f, "se_chest"), Entry(0.1f, 0.0f, 0.0f, "se_coin_long")});
    Activate(player);
    Run(1.0);
    // The report names both the effect and the object, so the faulty entry can be found in a
    // scene.
    EXPECT_TRUE(log.Contains("se_chest"));
    EXPECT_TRUE(log.Contains("Chest"));
    EXPECT_THAT(Times("se_chest"), IsEmpty());
    // Its interval is zero too, but without a repeat time the interval does not matter. The
    // rejected entry does not hold up its neighbour.
    EXPECT_EQ(Times("se_coin_long").size(), 1u);
}

TEST_F(PlaySETest, WithoutASoundManagerThePlayIsLoggedAndNothingBreaks) {
    DestroyImmediate(manager->gameObject());
    PlaySE& player = MakePlayer({Entry(0.1f, 0.0f, 0.0f, "se_chest")});
    Activate(player);
    // Step and not Run, because Run reads the manager's list and the manager is gone. Ten frames
    // are about 0.17 s, past the 0.1 s delay.
    Step(10);
    EXPECT_TRUE(log.Contains("SoundManager is nothing."));
}

TEST_F(PlaySETest, ADestroyedPlayerPlaysNoMore) {
    PlaySE& player = MakePlayer({Entry(0.5f, 0.0f, 0.0f, "se_chest")});
    Activate(player);
    // One frame lets the entry begin its wait, so the destruction has to end a wait already under
    // way.
    Step();
    Destroy(player);
    Run(1.0);
    EXPECT_THAT(plays, IsEmpty());
}

} // namespace
} // namespace pelto
