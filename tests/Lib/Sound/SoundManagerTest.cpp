/*
 * Pins down how the sound manager behaves across its three channels: stored settings, clip
 * look-up, one-shot sounds, loops, music, fades and the return from the background. The tests call
 * the manager, step the engine at 60 frames per second and read the manager's own records and
 * audio sources, so no sound has to be heard. A source's volume is the channel volume times the
 * sound's own factor, and a fade scales that product further. Finished sounds are reaped during a
 * frame, which is why callbacks and removals are checked only after stepping. One manager may
 * exist at a time, so loops that need a new one restart the game or destroy the old one first.
 */
#include "Lib/Sound/SoundManager.h"

#include "Engine/Audio/AudioMixerGroup.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Storage/Files.h"
#include "Lib/Sound/SoundTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr PeltoStorageFilename kSettings = PeltoStorageFilename::Settings_Data;
constexpr float kFrame = 1.0f / 60.0f;

class SoundManagerTest : public test::SoundFixture {
protected:
    void TearDown() override {
        // Cleared before the base TearDown, so that neither its file work nor the next test meets
        // the simulated failure.
        Files::SetFaultHook(nullptr);
        SoundFixture::TearDown();
    }

    // The record's source must still be alive, so fetch it before the sound is stopped or reaped.
    // The returned reference is valid only as long as that source is.
    AudioSource& Source(const SoundManager::PlayingAudio& record) {
        AudioSource* source = record.audioSource.Get();
        EXPECT_NE(source, nullptr);
        return *source;
    }
};

// --- settings -------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, AFirstRunHasEveryChannelOnAtFullVolumeAndWritesNothing) {
    SoundManager& m = MakeManager();
    for (SoundType type : {SoundType::BGM, SoundType::SE, SoundType::Voice}) {
        EXPECT_TRUE(m.IsEnabled(type));
        EXPECT_EQ(m.GetVolume(type), 1.0f);
    }
    EXPECT_EQ(SourceCount(m), 0);
    // Falling back to defaults must not create a settings file; only a save does.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Settings_Data.pelto"));
}

// Reads a setting as a float whatever its kind, with true as 1 and false as 0. Since the defaults
// are on and full volume, an untouched setting reads 1 in either case.
struct StoredSetting {
    const char* key;
    bool isBool;
    std::function<float(const SoundManager&)> read;
};

const StoredSetting kStoredSettings[] = {
    {"EnabledBGM", true, [](const SoundManager& m) { return m.enabledBGM ? 1.0f : 0.0f; }},
    {"EnabledSE", true, [](const SoundManager& m) { return m.enabledSE ? 1.0f : 0.0f; }},
    {"EnabledVoice", true, [](const SoundManager& m) { return m.enabledVoice ? 1.0f : 0.0f; }},
    {"VolumeBGM", false, [](const SoundManager& m) { return m.bgmVolume; }},
    {"VolumeSE", false, [](const SoundManager& m) { return m.seVolume; }},
    {"VolumeVoice", false, [](const SoundManager& m) { return m.voiceVolume; }},
};

TEST_F(SoundManagerTest, EachStoredSettingIsReadIntoItsFieldWhenTheManagerIsCreated) {
    for (const StoredSetting& s : kStoredSettings) {
        Restart();
        // Makes the file hold a key the manager does not use, so the defaults are tested against a
        // file that exists but lacks the setting.
        PeltoStorageManager::Save<bool>(kSettings, "unrelated", true);
        if (s.isBool) {
            PeltoStorageManager::Save<bool>(kSettings, s.key, false);
        } else {
            PeltoStorageManager::Save<float>(kSettings, s.key, 0.25f);
        }
        // The value is saved before this restart and the manager is made after it, so the manager
        // has to read it back from storage.
        Restart();
        SoundManager& m = MakeManager();
        EXPECT_EQ(s.read(m), s.isBool ? 0.0f : 0.25f) << s.key;
        for (const StoredSetting& other : kStoredSettings) {
            if (&other != &s) {
                EXPECT_EQ(other.read(m), 1.0f) << other.key << " while only " << s.key << " is stored";
            }
        }
        // Without this, the value saved in this round would still be stored in the next one and
        // break its check that the other settings are 1.
        std::filesystem::remove(dir.path() / "Settings_Data.pelto");
    }
}

TEST_F(SoundManagerTest, VolumesSetOnTheSceneObjectAreKeptWhenNothingIsStoredAndReplacedWhenSomethingIs) {
    PeltoStorageManager::Save<float>(kSettings, "VolumeSE", 0.75f);
    SoundManager* m = nullptr;
    {
        // The fields are set inside the scope, and the manager reads its stored settings when the
        // scope ends. That order lets a scene value act as the fallback: 0.3 stays because nothing
        // is stored, while 0.4 gives way to the stored 0.75.
        ConstructionScope scope(E());
        m = &MakeManager();
        m->bgmVolume = 0.3f;
        m->seVolume = 0.4f;
        m->voiceVolume = 0.5f;
        m->enabledVoice = false;
    }
    EXPECT_EQ(m->bgmVolume, 0.3f);
    EXPECT_EQ(m->seVolume, 0.75f);
    EXPECT_EQ(m->voiceVolume, 0.5f);
    // A switch has no scene default to fall back to: absent means on.
    EXPECT_TRUE(m->enabledVoice);
}

TEST_F(SoundManagerTest, AStoredValueOfTheWrongKindFallsBackToTheDefaultWithAWarning) {
    // A string under a key that is read as a float. The neighbouring valid volume shows that one
    // bad entry does not spoil the rest.
    PeltoStorageManager::Save<std::string>(kSettings, "VolumeBGM", "loud");
    PeltoStorageManager::Save<float>(kSettings, "VolumeSE", 0.5f);
    Restart();
    SoundManager& m = MakeManager();
    EXPECT_EQ(m.bgmVolume, 1.0f);
    EXPECT_EQ(m.seVolume, 0.5f);
    EXPECT_TRUE(log.Contains("VolumeBGM"));
}

// One way of saving a setting. The save runs on the manager of one run and the check on the
// manager of the next, so neither may keep a reference to a manager.
struct SaveOperation {
    const char* name;
    std::function<void(SoundManager&)> save;
    std::function<bool(const SoundManager&)> holds;
};

// The exact float comparisons require a volume to come back from storage unchanged. The forms
// without an argument store whatever volume the preceding change left in the field.
const SaveOperation kSaves[] = {
    {"SaveVolumeBGM(0.2)", [](SoundManager& m) { m.SaveVolumeBGM(0.2f); },
     [](const SoundManager& m) { return m.bgmVolume == 0.2f; }},
    {"SaveVolumeSE(0.3)", [](SoundManager& m) { m.SaveVolumeSE(0.3f); },
     [](const SoundManager& m) { return m.seVolume == 0.3f; }},
    {"SaveVolumeVoice(0.4)", [](SoundManager& m) { m.SaveVolumeVoice(0.4f); },
     [](const SoundManager& m) { return m.voiceVolume == 0.4f; }},
    {"ChangeVolumeSE(0.6) then SaveVolumeSE()",
     [](SoundManager& m) {
         m.ChangeVolumeSE(0.6f);
         m.SaveVolumeSE();
     },
     [](const SoundManager& m) { return m.seVolume == 0.6f; }},
    {"ChangeVolumeBGM(0.7) then SaveVolumeBGM()",
     [](SoundManager& m) {
         m.ChangeVolumeBGM(0.7f);
         m.SaveVolumeBGM();
     },
     [](const SoundManager& m) { return m.bgmVolume == 0.7f; }},
    {"ChangeVolumeVoice(0.8) then SaveVolumeVoice()",
     [](SoundManager& m) {
         m.ChangeVolumeVoice(0.8f);
         m.SaveVolumeVoice();
     },
     [](const SoundManager& m) { return m.voiceVolume == 0.8f; }},
    {"SaveEnabledBGM(false)", [](SoundManager& m) { m.SaveEnabledBGM(false); },
     [](const SoundManager& m) { return !m.enabledBGM; }},
    {"SaveEnabledSE(false)", [](SoundManager& m) { m.SaveEnabledSE(false); },
     [](const SoundManager& m) { return !m.enabledSE; }},
};

TEST_F(SoundManagerTest, SavedVolumesAndSwitchesSurviveARestartOfTheGame) {
    for (const SaveOperation& op : kSaves) {
        // Removed before the restart, so a setting left by the previous operation is neither
        // loaded nor mistaken for a new file.
        std::filesystem::remove(dir.path() / "Settings_Data.pelto");
        Restart();
        op.save(MakeManager());
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "Settings_Data.pelto")) << op.name;
        Restart();
        EXPECT_TRUE(op.holds(MakeManager())) << op.name;
    }
}

TEST_F(SoundManagerTest, ChangesThatAreNotSavedAreForgottenByTheNextRun) {
    SoundManager& m = MakeManager();
    m.ChangeVolumeBGM(0.1f);
    m.ChangeVolumeSE(0.1f);
    m.ChangeVolumeVoice(0.1f);
    // EnabledSound changes the switch in memory, while the SaveEnabled calls also store it.
    m.EnabledSound(SoundType::BGM, false);
    m.EnabledSound(SoundType::Voice, false);
    Restart();
    SoundManager& next = MakeManager();
    EXPECT_EQ(next.bgmVolume, 1.0f);
    EXPECT_EQ(next.seVolume, 1.0f);
    EXPECT_EQ(next.voiceVolume, 1.0f);
    EXPECT_TRUE(next.enabledBGM);
    EXPECT_TRUE(next.enabledVoice);
}

TEST_F(SoundManagerTest, AVolumeThatCannotBeStoredChangesNothing) {
    SoundManager& m = MakeManager();
    Clip("Sounds/SE/se_block");
    m.PlaySE("se_block", 0, 0.5f);
    // Returns an error code for writes and 0 for other operations, which then go ahead. Storage
    // therefore works normally until something has to be written.
    Files::SetFaultHook(
        [](FileOp op, const std::filesystem::path&) { return op == FileOp::Write ? ENOSPC : 0; });
    // The store has to succeed before the field and the sources change. Were the order reversed,
    // the failed save would leave the volume at 0.2 and the source at 0.2 * 0.5 = 0.1 in place of
    // 0.5.
    EXPECT_ANY_THROW(m.SaveVolumeSE(0.2f));
    EXPECT_ANY_THROW(m.SaveEnabledSE(false));
    EXPECT_EQ(m.seVolume, 1.0f);
    EXPECT_TRUE(m.enabledSE);
    EXPECT_EQ(Source(m.seSourceList.at(0)).volume, 0.5f);
    EXPECT_FALSE(Source(m.seSourceList.at(0)).mute);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstStays) {
    SoundManager& first = MakeManager("first");
    SceneObject& other = SceneObject::Create("second");
    // The reference returned here is not kept, because the component is already gone from the
    // object when the call is over.
    other.AddComponent<SoundManager>();
    EXPECT_EQ(other.GetComponent<SoundManager>(), nullptr);
    EXPECT_EQ(SoundManager::Instance(), &first);
}

TEST_F(SoundManagerTest, AChannelOutsideTheThreeIsRefused) {
    SoundManager& m = MakeManager();
    // A cast can yield a value that names no channel. Each entry point that takes a channel has to
    // throw rather than fall through to one of the three.
    const auto bad = static_cast<SoundType>(3);
    EXPECT_THROW(m.GetVolume(bad), std::invalid_argument);
    EXPECT_THROW(m.IsEnabled(bad), std::invalid_argument);
    EXPECT_THROW(m.EnabledSound(bad, false), std::invalid_argument);
    EXPECT_THROW(m.ChangeVolume(bad, 0.5f), std::invalid_argument);
    EXPECT_THROW(m.LoadAudioClip("se_block", bad), std::invalid_argument);
}

TEST_F(SoundManagerTest, TheChannelOperationsReachTheirOwnChannel) {
    SoundManager& m = MakeManager();
    // Three different volumes and a single switched-off channel, so a call that reached the wrong
    // channel would show as a swapped value.
    m.ChangeVolume(SoundType::BGM, 0.1f);
    m.ChangeVolume(SoundType::SE, 0.2f);
    m.ChangeVolume(SoundType::Voice, 0.3f);
    m.EnabledSound(SoundType::SE, false);
    EXPECT_EQ(m.GetVolume(SoundType::BGM), 0.1f);
    EXPECT_EQ(m.GetVolume(SoundType::SE), 0.2f);
    EXPECT_EQ(m.GetVolume(SoundType::Voice), 0.3f);
    EXPECT_TRUE(m.IsEnabled(SoundType::BGM));
    EXPECT_FALSE(m.IsEnabled(SoundType::SE));
    EXPECT_TRUE(m.IsEnabled(SoundType::Voice));
}

// --- clip look-up ---------------------------------------------------------------------------------

TEST_F(SoundManagerTest, TheBareNameAndTheFullEffectPathShareOneCacheEntry) {
    auto clip = Clip("Sounds/SE/se_block");
    SoundManager& m = MakeManager();
    m.PlaySE("se_block");
    // Both spellings resolve to one cache key, yet each request still starts a sound of its own:
    // one cached clip, two records.
    m.PlaySE("Sounds/SE/se_block");
    EXPECT_EQ(m.audioClipDict.size(), 1u);
    EXPECT_EQ(m.audioClipDict.at("Sounds/SE/se_block"), clip);
    ASSERT_EQ(m.seSourceList.size(), 2u);
    EXPECT_EQ(Source(m.seSourceList[1]).clip, clip);
}

struct LookUp {
    const char* path;
    SoundType type;
    const char* key;
};

TEST_F(SoundManagerTest, ABareNameGetsItsChannelsFolderAndAPathIsUsedAsWritten) {
    // The channel decides the folder for a name without a slash. Once there is a slash the channel
    // is ignored, so an effect path asked for as music keeps its effect folder.
    const LookUp cases[] = {
        {"m", SoundType::BGM, "Sounds/BGM/m"},
        {"m", SoundType::SE, "Sounds/SE/m"},
        {"m", SoundType::Voice, "Sounds/Voice/m"},
        {"Sounds/SE/m", SoundType::BGM, "Sounds/SE/m"},
        {"Sounds/BGM/m", SoundType::Voice, "Sounds/BGM/m"},
        {"a/b", SoundType::SE, "a/b"},
    };
    for (const LookUp& c : cases) {
        SoundManager& m = MakeManager();
        m.LoadAudioClip(c.path, c.type);
        ASSERT_EQ(m.audioClipDict.size(), 1u) << c.path;
        EXPECT_EQ(m.audioClipDict.begin()->first, c.key) << c.path;
        // The next round needs an empty cache, and a second manager would remove itself while this
        // one still exists.
        DestroyImmediate(m.gameObject());
    }
}

TEST_F(SoundManagerTest, BothSpellingsOfTheVoiceFolderReachTheSameClip) {
    auto clip = Clip("Sounds/Voice/voice_hey");
    SoundManager& m = MakeManager();
    EXPECT_EQ(m.LoadAudioClip("voice_hey", SoundType::Voice), clip);
    // The upper-case folder spelling has to lead to the clip registered under the mixed-case one.
    EXPECT_EQ(m.LoadAudioClip("Sounds/VOICE/voice_hey", SoundType::Voice), clip);
}

TEST_F(SoundManagerTest, AMissingClipIsLookedUpOnceAndEveryChannelCopesWithIt) {
    SoundManager& m = MakeManager();
    EXPECT_EQ(m.LoadAudioClip("se_later", SoundType::SE), nullptr);
    ASSERT_EQ(m.audioClipDict.count("Sounds/SE/se_later"), 1u);
    EXPECT_EQ(m.audioClipDict.at("Sounds/SE/se_later"), nullptr);
    Clip("Sounds/SE/se_later");
    // The failed look-up was cached as null, so a clip registered afterwards stays unseen by this
    // manager. Code that adds clips at run time must do so before the first request.
    EXPECT_EQ(m.LoadAudioClip("se_later", SoundType::SE), nullptr);

    int called = 0;
    m.PlaySE("se_nothing", [&] { ++called; });
    EXPECT_EQ(called, 0);
    // The channels differ on a missing clip: an effect drops its callback, while a voice calls
    // back at once, so a caller waiting for speech to end is not left hanging.
    m.PlayVoice("voice_nothing", [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(m.PlaySELoop("se_nothing"), nullptr);
    EXPECT_THAT(m.seLoopSourceDic, IsEmpty());
    EXPECT_EQ(SourceCount(m), 0);
    Step(2);
    EXPECT_EQ(called, 1);
}

TEST_F(SoundManagerTest, SomethingThatIsNotAClipCountsAsMissing) {
    Resources::Register("Sounds/SE/se_text", std::make_shared<std::string>("not a sound"));
    // Noted by hand because the entry was not registered through the fixture's Clip.
    registered.push_back("Sounds/SE/se_text");
    SoundManager& m = MakeManager();
    m.PlaySE("se_text");
    EXPECT_THAT(m.seSourceList, IsEmpty());
}

// --- one-shot effects and voices ------------------------------------------------------------------

TEST_F(SoundManagerTest, AnEffectSoundsOnASourceOfItsOwnWithTheChannelsSettings) {
    auto clip = Clip("Sounds/SE/se_coin", 0.5f);
    auto group = std::make_shared<AudioMixerGroup>("SE");
    SoundManager& m = MakeManager();
    m.defaultSEAudioMixer = group;
    m.ChangeVolumeSE(0.8f);
    m.PlaySE("se_coin", 0, 0.5f, 0.85f);
    ASSERT_EQ(m.seSourceList.size(), 1u);
    const SoundManager::PlayingAudio& record = m.seSourceList[0];
    EXPECT_EQ(record.Name(), "se_coin");
    // The effect's own factor is stored apart from the source volume, so that a later channel
    // change can compute the product afresh. Here the source gets 0.8 * 0.5 = 0.4.
    EXPECT_EQ(record.uniqueVolume, 0.5f);
    AudioSource& source = Source(record);
    EXPECT_EQ(&source.gameObject(), &m.gameObject());
    EXPECT_EQ(source.clip, clip);
    EXPECT_FLOAT_EQ(source.volume, 0.4f);
    EXPECT_EQ(source.pitch, 0.85f);
    EXPECT_FALSE(source.loop);
    EXPECT_FALSE(source.mute);
    EXPECT_EQ(source.outputAudioMixerGroup, group);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(SoundManagerTest, AVoiceSoundsWithTheVoiceChannelsSettings) {
    Clip("Sounds/Voice/voice_hey", 0.5f);
    auto group = std::make_shared<AudioMixerGroup>("Voice");
    SoundManager& m = MakeManager();
    m.defaultVoiceAudioMixer = group;
    m.ChangeVolumeVoice(0.5f);
    m.EnabledSound(SoundType::Voice, false);
    m.PlayVoice("voice_hey", 0, 0.5f);
    ASSERT_EQ(m.voiceSourceList.size(), 1u);
    AudioSource& source = Source(m.voiceSourceList[0]);
    EXPECT_FLOAT_EQ(source.volume, 0.25f);
    // A switched-off channel still starts its sounds, only muted, so the record exists and the
    // volume is worked out as usual: 0.5 * 0.5 = 0.25.
    EXPECT_TRUE(source.mute);
    EXPECT_EQ(source.outputAudioMixerGroup, group);
    EXPECT_THAT(m.seSourceList, IsEmpty());
}

struct MaxCountCase {
    int maxCount;
    int requests;
    int sources;
};

TEST_F(SoundManagerTest, TheMaxCountLimitsCopiesOfOneClipAndZeroOrLessMeansNoLimit) {
    // Reads as limit, requests, expected sources. With {2, 3, 2} the third request reuses a copy;
    // with 0 or -1 each of the three gets its own source.
    const MaxCountCase cases[] = {{2, 3, 2}, {2, 2, 2}, {1, 3, 1}, {0, 3, 3}, {-1, 3, 3}, {3, 5, 3}};
    Clip("Sounds/SE/se_block", 2.0f);
    for (const MaxCountCase& c : cases) {
        SoundManager& m = MakeManager();
        for (int i = 0; i < c.requests; ++i) {
            m.PlaySE("se_block", c.maxCount);
        }
        EXPECT_EQ(static_cast<int>(m.seSourceList.size()), c.sources) << "maxCount " << c.maxCount;
        EXPECT_EQ(SourceCount(m), c.sources) << "maxCount " << c.maxCount;
        // Takes this round's sources along, so that the next manager starts from none.
        DestroyImmediate(m.gameObject());
    }
}

TEST_F(SoundManagerTest, ARequestOverTheMaxCountRestartsTheOldestCopyAndKeepsItsVolumeAndCallback) {
    Clip("Sounds/SE/se_block", 2.0f);
    Clip("Sounds/SE/se_other", 2.0f);
    SoundManager& m = MakeManager();
    std::vector<std::string> calls;
    // Takes entry 0, so the oldest copy of se_block is entry 1. Restarting simply the first entry
    // in the list would hit the wrong sound.
    m.PlaySE("se_other");
    m.PlaySE(
        "se_block", [&] { calls.push_back("first"); }, 2, 0.9f);
    Step(12);
    m.PlaySE(
        "se_block", [&] { calls.push_back("second"); }, 2, 0.8f);
    Step(6);
    AudioSource& oldest = Source(m.seSourceList[1]);
    AudioSource& younger = Source(m.seSourceList[2]);
    // 12 + 6 frames since the first request against 6 since the second; the gap makes it visible
    // which copy gets restarted.
    EXPECT_NEAR(oldest.time(), 18 * kFrame, 1e-4);
    EXPECT_NEAR(younger.time(), 6 * kFrame, 1e-4);

    // Passes the clip itself and not its name, so copies have to be matched by clip. The new
    // volume 0.1, pitch 1.5 and callback are all dropped, since the restarted copy keeps what it
    // was started with.
    m.PlaySE(
        m.LoadAudioClip("se_block", SoundType::SE), [&] { calls.push_back("third"); }, 2, 0.1f, 1.5f);
    EXPECT_EQ(m.seSourceList.size(), 3u);
    EXPECT_EQ(SourceCount(m), 3);
    EXPECT_TRUE(oldest.isPlaying());
    EXPECT_EQ(oldest.time(), 0.0f);
    EXPECT_NEAR(younger.time(), 6 * kFrame, 1e-4);
    EXPECT_FLOAT_EQ(oldest.volume, 0.9f);
    EXPECT_EQ(oldest.pitch, 1.0f);
    EXPECT_EQ(m.seSourceList[1].uniqueVolume, 0.9f);

    // The other clip's copy does not count towards se_block's limit.
    m.PlaySE("se_other", 1);
    EXPECT_EQ(m.seSourceList.size(), 3u);

    StepSeconds(2.5);
    // The restart put the oldest copy back to 0 while the younger was 0.1 s in, so the younger
    // ends first. The third callback was never stored and cannot appear.
    EXPECT_THAT(calls, ElementsAre("second", "first"));
    EXPECT_EQ(SourceCount(m), 0);
}

TEST_F(SoundManagerTest, TheMaxCountOfVoicesCountsOnlyVoices) {
    Clip("Sounds/SE/hey", 2.0f);
    Clip("Sounds/Voice/hey", 2.0f);
    SoundManager& m = MakeManager();
    // Two effects with the same bare name sound already. If they counted towards the limit of 2,
    // the voices would find no room for copies of their own.
    m.PlaySE("hey");
    m.PlaySE("hey");
    m.PlayVoice("hey", 2);
    m.PlayVoice("hey", 2);
    m.PlayVoice("hey", 2);
    EXPECT_EQ(m.voiceSourceList.size(), 2u);
    EXPECT_EQ(m.seSourceList.size(), 2u);
}

TEST_F(SoundManagerTest, AFinishedEffectLeavesTheObjectAndCallsBackOnceAtTheEndOfTheFrameThatSawItEnd) {
    Clip("Sounds/SE/se_short", 0.125f);
    SoundManager& m = MakeManager();
    int called = 0;
    m.PlaySE("se_short", [&] { ++called; });
    // A Ref can be asked whether its source still exists, which a plain pointer could not tell
    // once the source is destroyed.
    Ref<AudioSource> source = m.seSourceList.at(0).audioSource;
    int frames = 0;
    while (source->isPlaying()) {
        EXPECT_EQ(called, 0);
        Step();
        // Bounds the loop, so a sound that never ends fails the test and does not hang it.
        ASSERT_LT(++frames, 60);
    }
    // The sound ended in this frame's audio step, after the reaping: it is seen next frame.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(called, 0);
    Step();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(source);
    EXPECT_THAT(m.seSourceList, IsEmpty());
    EXPECT_EQ(SourceCount(m), 0);
    Step(10);
    EXPECT_EQ(called, 1);
}

TEST_F(SoundManagerTest, VoicesEndingInTheSameFrameCallBackNewestFirst) {
    Clip("Sounds/Voice/a", 0.25f);
    Clip("Sounds/Voice/b", 0.25f);
    Clip("Sounds/Voice/c", 1.0f);
    SoundManager& m = MakeManager();
    std::vector<std::string> calls;
    m.PlayVoice("a", [&] { calls.push_back("a"); });
    // Placed between the two short voices and still sounding when they end, so removing both has
    // to leave the middle record intact.
    m.PlayVoice("c", [&] { calls.push_back("c"); });
    m.PlayVoice("b", [&] { calls.push_back("b"); });
    // 15 frames, exactly the length of the short clips: they have just ended but are not reaped
    // until the next step.
    StepSeconds(0.25);
    EXPECT_THAT(calls, IsEmpty());
    Step();
    EXPECT_THAT(calls, ElementsAre("b", "a"));
    ASSERT_EQ(m.voiceSourceList.size(), 1u);
    EXPECT_EQ(m.voiceSourceList[0].Name(), "c");
}

TEST_F(SoundManagerTest, ACallbackMayPlayOrStopSoundsWhileTheFinishedOnesAreReaped) {
    Clip("Sounds/SE/a", 0.25f);
    Clip("Sounds/SE/b", 0.25f);
    Clip("Sounds/SE/next", 1.0f);
    SoundManager& m = MakeManager();
    std::vector<std::string> calls;
    m.PlaySE("a", [&] { calls.push_back("a"); });
    // Being newer than a, b is reaped first. Its callback adds a record and then clears the list
    // in the middle of the walk, so the reaping cannot rely on positions or a size taken
    // beforehand.
    m.PlaySE("b", [&] {
        calls.push_back("b");
        m.PlaySE("next");
        m.StopSE();
    });
    StepSeconds(0.25);
    Step();
    // b's callback stopped everything, a's record with it: a is never called back.
    EXPECT_THAT(calls, ElementsAre("b"));
    EXPECT_THAT(m.seSourceList, IsEmpty());
    EXPECT_EQ(SourceCount(m), 0);
}

TEST_F(SoundManagerTest, ACallbackThatRemovesTheManagerEndsTheReaping) {
    Clip("Sounds/SE/a", 0.25f);
    SoundManager& m = MakeManager();
    int called = 0;
    m.PlaySE("a", [&] { ++called; });
    // The newer copy's callback runs first and destroys the manager that is calling it. The
    // reaping must then stop without touching its list again, so the older copy's callback does
    // not run and the count stays at 1.
    m.PlaySE("a", [&] {
        ++called;
        DestroyImmediate(m.gameObject());
    });
    StepSeconds(0.25);
    Step(2);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(SoundManager::ExistsInstance());
}

TEST_F(SoundManagerTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    Clip("Sounds/SE/a", 0.25f);
    SoundManager& m = MakeManager();
    int called = 0;
    m.PlaySE("a", [&] { ++called; });
    // Newer, so it throws before the other callback has had its turn. The exception has to be
    // caught for each callback separately, or the older one would be lost and its source left
    // behind.
    m.PlaySE("a", [] { throw std::runtime_error("boom"); });
    StepSeconds(0.25);
    Step();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(SourceCount(m), 0);
}

TEST_F(SoundManagerTest, StoppingEffectsOrVoicesDropsTheirCallbacksAndTheirSources) {
    Clip("Sounds/SE/a", 0.25f);
    Clip("Sounds/Voice/v", 0.25f);
    SoundManager& m = MakeManager();
    int called = 0;
    m.PlaySE("a", [&] { ++called; });
    m.PlayVoice("v", [&] { ++called; });
    m.PlayVoice("v", [&] { ++called; });
    EXPECT_EQ(SourceCount(m), 3);
    // Removes the two voice sources and leaves the effect alone, so the count falls from 3 to 1.
    m.StopVoice();
    EXPECT_THAT(m.voiceSourceList, IsEmpty());
    EXPECT_EQ(SourceCount(m), 1);
    m.StopSE();
    EXPECT_THAT(m.seSourceList, IsEmpty());
    EXPECT_EQ(SourceCount(m), 0);
    // Well past the 0.25 s the clips would have lasted, so a callback that was merely postponed
    // would still be caught.
    StepSeconds(1);
    EXPECT_EQ(called, 0);
}

TEST_F(SoundManagerTest, ACallerWithoutACallbackGetsTheEmptyAction) {
    Clip("Sounds/SE/a", 0.25f);
    SoundManager& m = MakeManager();
    // The manager swaps an empty action for one that can be called, so the code that ends a sound
    // need not check. The missing voice on the next line takes the path that calls back at once.
    m.PlaySE("a", SoundManager::Action{});
    m.PlayVoice("missing", SoundManager::Action{});
    ASSERT_EQ(m.seSourceList.size(), 1u);
    EXPECT_TRUE(static_cast<bool>(m.seSourceList[0].callBack));
    StepSeconds(0.5);
    EXPECT_THAT(m.seSourceList, IsEmpty());
}

// --- looping effects ------------------------------------------------------------------------------

TEST_F(SoundManagerTest, ALoopingEffectIsKeyedByItsPathAsWrittenAndFoundAgainUntouched) {
    Clip("Sounds/SE/se_wind", 0.25f);
    SoundManager& m = MakeManager();
    m.ChangeVolumeSE(0.5f);
    AudioSource* loop = m.PlaySELoop("se_wind", 0.5f, 1.2f);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop);
    EXPECT_FLOAT_EQ(loop->volume, 0.25f);
    EXPECT_EQ(loop->pitch, 1.2f);
    Step(6);
    const float at = loop->time();
    // Finding the entry again returns the same source and ignores the new volume and pitch; the
    // position is not reset either. To change a loop, stop it first.
    EXPECT_EQ(m.PlaySELoop("se_wind", 1.0f, 1.0f), loop);
    EXPECT_EQ(loop->time(), at);
    EXPECT_FLOAT_EQ(loop->volume, 0.25f);
    // The same clip under its full path is another entry.
    AudioSource* second = m.PlaySELoop("Sounds/SE/se_wind");
    EXPECT_NE(second, loop);
    EXPECT_EQ(m.seLoopSourceDic.size(), 2u);

    // Eight times the length of the clip, so a loop that was reaped like a one-shot would be gone
    // by now.
    StepSeconds(2);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_THAT(m.seSourceList, IsEmpty());
    m.StopSELoop("se_wind");
    EXPECT_EQ(m.seLoopSourceDic.size(), 1u);
    EXPECT_EQ(SourceCount(m), 1);
    // An unknown key is ignored; without an argument the call below stops all loops.
    m.StopSELoop("se_unknown");
    EXPECT_EQ(m.seLoopSourceDic.size(), 1u);
    m.StopSELoop();
    EXPECT_THAT(m.seLoopSourceDic, IsEmpty());
    EXPECT_EQ(SourceCount(m), 0);
}

// --- music ----------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, MusicStartsOnOneSourceThatIsKeptFromThenOn) {
    auto clip = Clip("Sounds/BGM/bgm_snow", 4.0f);
    auto other = Clip("Sounds/BGM/bgm_run", 4.0f);
    auto group = std::make_shared<AudioMixerGroup>("BGM");
    SoundManager& m = MakeManager();
    m.defaultBGMAudioMixer = group;
    m.ChangeVolumeBGM(0.5f);
    m.PlayBGM("bgm_snow", 0.8f);
    ASSERT_TRUE(m.bgmSource);
    AudioSource& source = *m.bgmSource;
    EXPECT_EQ(m.bgmFilePath, "bgm_snow");
    EXPECT_EQ(m.UniqueBGMVolume(), 0.8f);
    EXPECT_EQ(source.clip, clip);
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(source.volume, 0.4f);
    EXPECT_FALSE(source.mute);
    EXPECT_EQ(source.outputAudioMixerGroup, group);
    EXPECT_TRUE(source.isPlaying());

    m.PlayBGM("bgm_run", 1.0f, false);
    // A new track changes the clip and settings on the existing source, so a reference to the
    // music source stays usable across tracks.
    EXPECT_EQ(m.bgmSource.Get(), &source);
    EXPECT_EQ(source.clip, other);
    EXPECT_FALSE(source.loop);
    EXPECT_EQ(SourceCount(m), 1);
}

struct BGMRequest {
    const char* current;
    const char* requested;
    bool changes;
};

TEST_F(SoundManagerTest, MusicIsNotRestartedForThePathItPlaysOrAnyPartOfIt) {
    // A request is taken as already playing when its text occurs anywhere within the current path.
    // It does not work the other way round: from bgm_stage to bgm_stage_long is a change. A track
    // whose name is part of another's therefore cannot replace it without a stop in between.
    const BGMRequest cases[] = {
        {"bgm_stage_long", "bgm_stage_long", false}, {"bgm_stage_long", "bgm_stage", false},
        {"bgm_stage_long", "long", false},           {"bgm_stage_long", "", false},
        {"bgm_stage", "bgm_stage_long", true},       {"bgm_stage", "stage_bgm", true},
    };
    for (const BGMRequest& c : cases) {
        Restart();
        Clip(std::string("Sounds/BGM/") + c.current, 4.0f);
        if (*c.requested) {
            Clip(std::string("Sounds/BGM/") + c.requested, 4.0f);
        }
        SoundManager& m = MakeManager();
        m.PlayBGM(c.current, 0.5f);
        Step(30);
        m.PlayBGM(c.requested, 1.0f);
        const std::string label = std::string(c.current) + " then " + c.requested;
        EXPECT_EQ(m.bgmFilePath, c.changes ? c.requested : c.current) << label;
        // A skipped request also leaves the volume factor alone, so the 1.0 asked for does not
        // replace 0.5.
        EXPECT_EQ(m.UniqueBGMVolume(), c.changes ? 1.0f : 0.5f) << label;
        if (c.changes) {
            EXPECT_EQ(m.bgmSource->time(), 0.0f) << label;
        } else {
            // 30 frames at 60 per second are 0.5 s, so the old track has simply played on.
            EXPECT_NEAR(m.bgmSource->time(), 0.5f, 1e-4) << label;
        }
    }
}

TEST_F(SoundManagerTest, TheClipAlreadyOnTheMusicSourceKeepsItsPlaceAndItsVolumeFactor) {
    auto clip = Clip("Sounds/BGM/bgm_snow", 4.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM(clip, 0.5f);
    EXPECT_EQ(m.bgmFilePath, "");
    Step(30);
    // The clip form stores no path, so the repeat is recognised by the clip on the source. The new
    // factor and the loop setting are both ignored.
    m.PlayBGM(clip, 1.0f, false);
    EXPECT_NEAR(m.bgmSource->time(), 0.5f, 1e-4);
    EXPECT_EQ(m.UniqueBGMVolume(), 0.5f);
    EXPECT_TRUE(m.bgmSource->loop);
    // The path form records its path even when the clip turns out to be the same one.
    m.PlayBGM("bgm_snow", 1.0f);
    EXPECT_EQ(m.bgmFilePath, "bgm_snow");
    EXPECT_EQ(m.UniqueBGMVolume(), 0.5f);
}

TEST_F(SoundManagerTest, MusicWhoseClipIsMissingStopsTheTrackAndRecordsThePath) {
    Clip("Sounds/BGM/bgm_snow", 4.0f);
    SoundManager& m = MakeManager();
    // Even a missing clip creates the music source and records the path; the source just has
    // nothing to play.
    m.PlayBGM("bgm_missing");
    EXPECT_EQ(m.bgmFilePath, "bgm_missing");
    ASSERT_TRUE(m.bgmSource);
    EXPECT_FALSE(m.bgmSource->isPlaying());
    m.PlayBGM("bgm_snow");
    Step(3);
    // The old track does not play on when its successor is missing: the clip is taken off the
    // source.
    m.PlayBGM("bgm_gone");
    EXPECT_EQ(m.bgmFilePath, "bgm_gone");
    EXPECT_EQ(m.bgmSource->clip, nullptr);
    EXPECT_FALSE(m.bgmSource->isPlaying());
}

TEST_F(SoundManagerTest, TheMusicControlsPauseResumeReplayAndStop) {
    auto clip = Clip("Sounds/BGM/bgm_snow", 4.0f);
    SoundManager& m = MakeManager();
    // Without music they do nothing.
    m.PauseBGM();
    m.UnPauseBGM();
    m.PauseTimeBGM();
    m.UnPauseTimeBGM();
    m.ReplayBGM();
    m.StopBGM();
    m.ChangeBGMAudioMixerGroup(std::make_shared<AudioMixerGroup>("x"));
    EXPECT_FALSE(m.bgmSource);

    m.PlayBGM("bgm_snow");
    AudioSource& source = *m.bgmSource;
    Step(30);
    // Remembers the position in pauseTime, and its counterpart resumes from there. The 30 frames
    // in between must not move it.
    m.PauseTimeBGM();
    EXPECT_NEAR(m.pauseTime, 0.5f, 1e-4);
    EXPECT_FALSE(source.isPlaying());
    Step(30);
    m.UnPauseTimeBGM();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 1e-4);

    m.PauseBGM();
    Step(6);
    m.UnPauseBGM();
    EXPECT_NEAR(source.time(), 0.5f, 1e-4);
    // Moves the track off its paused position, so the 0 seen after the replay comes from a real
    // jump back.
    Step(6);
    m.ReplayBGM();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);

    auto group = std::make_shared<AudioMixerGroup>("duck");
    m.ChangeBGMAudioMixerGroup(group);
    EXPECT_EQ(source.outputAudioMixerGroup, group);
    m.ResetBGMAudioMixerGroup();
    EXPECT_EQ(source.outputAudioMixerGroup, m.defaultBGMAudioMixer);

    m.StopBGM();
    EXPECT_EQ(m.bgmFilePath, "");
    EXPECT_EQ(source.clip, nullptr);
    EXPECT_FALSE(source.isPlaying());
    // Stopping cleared the recorded path. Had it stayed, this request for the same track would be
    // skipped as already playing.
    m.PlayBGM("bgm_snow");
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(SoundManagerTest, WithTheMusicSwitchOffAVolumeChangeMakesItAudibleAndTheSwitchMutesItAgain) {
    Clip("Sounds/BGM/bgm_snow", 4.0f);
    SoundManager& m = MakeManager();
    m.SaveEnabledBGM(false);
    m.PlayBGM("bgm_snow", 0.8f);
    AudioSource& source = *m.bgmSource;
    EXPECT_TRUE(source.mute);
    // A volume change sets the mute from the volume alone: above zero unmutes, zero mutes, and the
    // switch is not consulted. The switch in turn sets the mute without looking at the volume, so
    // whichever was called last wins.
    m.ChangeVolumeBGM(0.5f);
    EXPECT_FALSE(source.mute);
    EXPECT_FLOAT_EQ(source.volume, 0.4f);
    m.SaveEnabledBGM(false);
    EXPECT_TRUE(source.mute);
    m.ChangeVolumeBGM(0.0f);
    EXPECT_TRUE(source.mute);
    // Unmutes although the channel volume is still 0, so the source is silent through its volume
    // and not its mute.
    m.SaveEnabledBGM(true);
    EXPECT_FALSE(source.mute);
    m.ChangeVolumeBGM(0.0f);
    EXPECT_TRUE(source.mute);
    // The track's own factor does not touch the mute.
    m.ChangeVolumeUniqueBGM(0.5f);
    EXPECT_TRUE(source.mute);
    // Restores the channel volume, and the track's own factor set before now shows: 1.0 * 0.5.
    m.ChangeVolumeBGM(1.0f);
    EXPECT_FLOAT_EQ(source.volume, 0.5f);
}

TEST_F(SoundManagerTest, TheEffectSwitchMutesSoundingOneShotsButNotLoopsNorVoices) {
    Clip("Sounds/SE/a", 2.0f);
    Clip("Sounds/SE/wind", 2.0f);
    Clip("Sounds/Voice/v", 2.0f);
    SoundManager& m = MakeManager();
    m.PlaySE("a");
    AudioSource* loop = m.PlaySELoop("wind");
    m.PlayVoice("v");
    m.SaveEnabledSE(false);
    EXPECT_TRUE(Source(m.seSourceList[0]).mute);
    // A loop takes the switch once, when it is created, and a later change of the switch does not
    // reach it.
    EXPECT_FALSE(loop->mute);
    EXPECT_FALSE(Source(m.voiceSourceList[0]).mute);
    // New sounds take the switch as it is now, loops included.
    m.PlaySE("a");
    EXPECT_TRUE(Source(m.seSourceList[1]).mute);
    // The full path is a new key, so this creates a second loop, muted from the start because the
    // switch is off by now.
    EXPECT_TRUE(m.PlaySELoop("Sounds/SE/wind")->mute);
    m.SaveEnabledSE(true);
    EXPECT_FALSE(Source(m.seSourceList[0]).mute);
    // Finds that second loop again; switching effects back on has not unmuted it.
    EXPECT_TRUE(m.PlaySELoop("Sounds/SE/wind")->mute);
}

TEST_F(SoundManagerTest, UpdateMuteAppliesTheSwitchesWithoutStoringThem) {
    Clip("Sounds/BGM/m", 2.0f);
    Clip("Sounds/SE/a", 2.0f);
    Clip("Sounds/Voice/v", 2.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("m");
    m.PlaySE("a");
    m.PlayVoice("v");
    AudioSource* loop = m.PlaySELoop("a");
    m.EnabledSound(SoundType::BGM, false);
    m.EnabledSound(SoundType::SE, false);
    m.EnabledSound(SoundType::Voice, false);
    // EnabledSound alters the field alone, so sounding sources keep their mute until UpdateMute is
    // called.
    EXPECT_FALSE(m.bgmSource->mute);
    m.UpdateMute();
    EXPECT_TRUE(m.bgmSource->mute);
    EXPECT_TRUE(Source(m.seSourceList[0]).mute);
    EXPECT_TRUE(Source(m.voiceSourceList[0]).mute);
    EXPECT_FALSE(loop->mute);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Settings_Data.pelto"));
}

TEST_F(SoundManagerTest, ChannelVolumeChangesReachEverySoundingSourceOfTheChannel) {
    Clip("Sounds/SE/a", 2.0f);
    Clip("Sounds/Voice/v", 2.0f);
    Clip("Sounds/BGM/m", 2.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("m", 0.5f);
    m.PlaySE("a", 0, 0.5f);
    AudioSource* loop = m.PlaySELoop("a", 0.25f);
    m.PlayVoice("v", 0, 0.5f);
    m.ChangeVolumeSE(0.4f);
    m.ChangeVolumeVoice(0.2f);
    // Replaces the track's factor of 0.5 and does not multiply with it: the result is 1.0 * 0.25,
    // not 0.125.
    m.ChangeVolumeUniqueBGM(0.25f);
    EXPECT_FLOAT_EQ(Source(m.seSourceList[0]).volume, 0.2f);
    // Loops miss the effect switch but do follow the channel volume: 0.4 * 0.25 = 0.1.
    EXPECT_FLOAT_EQ(loop->volume, 0.1f);
    EXPECT_FLOAT_EQ(Source(m.voiceSourceList[0]).volume, 0.1f);
    EXPECT_FLOAT_EQ(m.bgmSource->volume, 0.25f);
}

// --- fades ----------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, AFadeOutScalesEveryChannelByOneMinusTheSquareOfItsProgress) {
    Clip("Sounds/BGM/m", 4.0f);
    Clip("Sounds/SE/a", 4.0f);
    Clip("Sounds/Voice/v", 4.0f);
    SoundManager& m = MakeManager();
    m.ChangeVolumeBGM(0.5f);
    m.PlayBGM("m", 0.8f);
    m.PlaySE("a", 0, 0.5f);
    AudioSource* loop = m.PlaySELoop("a", 1.0f);
    m.PlayVoice("v", 0, 0.5f);
    int done = 0;
    m.FadeOut(1.0f, [&] { ++done; });
    // Progress is 0 right after the call, so the music still has its full 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(m.bgmSource->volume, 0.4f);
    for (int frame = 1; frame <= 60; ++frame) {
        Step();
        const float p = std::min(1.0f, frame * kFrame);
        // Falls slowly at first and fast at the end: a factor of 0.75 at frame 30 and 0 at frame
        // 60. Each source is scaled from its own starting product.
        const float f = 1.0f - p * p;
        ASSERT_NEAR(m.bgmSource->volume, 0.4f * f, 1e-4) << "frame " << frame;
        ASSERT_NEAR(Source(m.seSourceList[0]).volume, 0.5f * f, 1e-4) << "frame " << frame;
        ASSERT_NEAR(loop->volume, f, 1e-4) << "frame " << frame;
        ASSERT_NEAR(Source(m.voiceSourceList[0]).volume, 0.5f * f, 1e-4) << "frame " << frame;
    }
    // Gives the callback one more frame after the volume has reached 0.
    Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m.bgmSource->volume, 0.0f);
    // The fade works through the volume and leaves the mute alone, unlike a channel change to 0,
    // which also mutes.
    EXPECT_FALSE(m.bgmSource->mute);
    // It stays silent until something sets the volume again.
    Step(30);
    EXPECT_EQ(m.bgmSource->volume, 0.0f);
    m.ChangeVolumeBGM(0.5f);
    EXPECT_FLOAT_EQ(m.bgmSource->volume, 0.4f);
}

TEST_F(SoundManagerTest, AFadeInRisesWithTheSquareOfItsProgressAndAFadeWithoutMusicStillFadesEffects) {
    Clip("Sounds/SE/a", 4.0f);
    SoundManager& m = MakeManager();
    m.PlaySE("a");
    int done = 0;
    m.FadeIn(0.5f, [&] { ++done; });
    // The fade in applies its first factor, 0, at once, so nothing is heard at full volume before
    // the first step.
    EXPECT_EQ(Source(m.seSourceList[0]).volume, 0.0f);
    Step(15);
    // 15 of 30 frames are a progress of 0.5, and 0.5 squared is 0.25.
    EXPECT_NEAR(Source(m.seSourceList[0]).volume, 0.25f, 1e-4);
    Step(15);
    EXPECT_NEAR(Source(m.seSourceList[0]).volume, 1.0f, 1e-6);
    EXPECT_FALSE(m.bgmSource);
    Step();
    EXPECT_EQ(done, 1);
}

TEST_F(SoundManagerTest, ChangeFadeBGMWithoutMusicStartedByPathPlaysAtOnce) {
    auto clip = Clip("Sounds/BGM/bgm_run", 4.0f);
    SoundManager& m = MakeManager();
    // No path is recorded, so there is no track to fade out. The new one starts straight away at
    // its full factor and the 2 s are not used.
    m.ChangeFadeBGM("bgm_run", 2.0f, 0.5f);
    EXPECT_EQ(m.bgmFilePath, "bgm_run");
    EXPECT_EQ(m.bgmSource->clip, clip);
    EXPECT_FLOAT_EQ(m.bgmSource->volume, 0.5f);
    EXPECT_EQ(m.RunningRoutineCount(), 0);
}

TEST_F(SoundManagerTest, ChangeFadeBGMFadesOutTheOldTrackAndStartsTheNewOneSilentAtTheMidpoint) {
    auto snow = Clip("Sounds/BGM/bgm_snow", 8.0f);
    auto run = Clip("Sounds/BGM/bgm_run", 8.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("bgm_snow");
    // Asking for the track already playing starts no routine, so it is not faded out and in again.
    m.ChangeFadeBGM("bgm_snow", 2.0f);
    EXPECT_EQ(m.RunningRoutineCount(), 0);

    m.ChangeFadeBGM("bgm_run", 2.0f, 0.5f);
    Step(30);
    EXPECT_EQ(m.bgmSource->clip, snow);
    // The 2 s are split into 1 s out and 1 s in. After 30 frames the fade out is half done: 1 -
    // 0.25 = 0.75.
    EXPECT_NEAR(m.bgmSource->volume, 0.75f, 1e-4);
    // The fade out ends with factor 0, then the new track starts and the fade in begins at 0.
    int frames = 30;
    while (m.bgmSource->clip == snow) {
        Step();
        // Lets the change fall on frame 60 or 61 and also keeps the loop from running on if the
        // track never changes.
        ASSERT_LE(++frames, 61);
    }
    EXPECT_GE(frames, 60);
    EXPECT_EQ(m.bgmSource->clip, run);
    EXPECT_EQ(m.bgmFilePath, "bgm_run");
    EXPECT_EQ(m.bgmSource->volume, 0.0f);
    // Started during this frame's routines, it has sounded for this frame's audio step only.
    EXPECT_NEAR(m.bgmSource->time(), kFrame, 1e-6);
    Step(30);
    // The fade in climbs towards the new track's own factor of 0.5, so halfway it stands at 0.5 *
    // 0.25 = 0.125.
    EXPECT_NEAR(m.bgmSource->volume, 0.5f * 0.25f, 1e-4);
    Step(30);
    EXPECT_NEAR(m.bgmSource->volume, 0.5f, 1e-6);
}

TEST_F(SoundManagerTest, StopAllFadeFadesOutThenStopsEverything) {
    Clip("Sounds/BGM/m", 4.0f);
    Clip("Sounds/SE/a", 4.0f);
    Clip("Sounds/Voice/v", 4.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("m");
    m.PlaySE("a");
    m.PlaySELoop("a");
    m.PlayVoice("v");
    m.StopAllFade(0.5f);
    // 0.5 s are 30 frames. At 29 everything still sounds, if faintly; the two further steps carry
    // it past the end, where the stop happens.
    Step(29);
    EXPECT_TRUE(m.bgmSource->isPlaying());
    EXPECT_EQ(m.seSourceList.size(), 1u);
    Step(2);
    EXPECT_FALSE(m.bgmSource->isPlaying());
    EXPECT_EQ(m.bgmFilePath, "");
    EXPECT_THAT(m.seSourceList, IsEmpty());
    EXPECT_THAT(m.seLoopSourceDic, IsEmpty());
    EXPECT_THAT(m.voiceSourceList, IsEmpty());
    EXPECT_EQ(SourceCount(m), 1);
}

// --- background and back --------------------------------------------------------------------------

TEST_F(SoundManagerTest, GoingToTheBackgroundWithoutMusicRefusesNothing) {
    Clip("Sounds/SE/a", 4.0f);
    SoundManager& m = MakeManager();
    E().SetApplicationPaused(true);
    // Leaving the game sets the pause flags only if there is music, so effects are accepted both
    // while away and right after the return.
    EXPECT_FALSE(m.isPause);
    EXPECT_FALSE(m.isPausing);
    m.PlaySE("a");
    E().SetApplicationPaused(false);
    m.PlaySE("a");
    EXPECT_EQ(m.seSourceList.size(), 2u);
}

TEST_F(SoundManagerTest, AfterComingBackEffectsAreRefusedForTwentyFramesThenTheMusicFadesIn) {
    Clip("Sounds/BGM/m", 8.0f);
    Clip("Sounds/SE/a", 4.0f);
    Clip("Sounds/Voice/v", 4.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("m", 0.5f);
    Step(30);
    E().SetApplicationPaused(true);
    EXPECT_TRUE(m.isPause);
    // isPause covers the absence alone, while isPausing lasts until the countdown after the return
    // is over. It is isPausing that makes the manager refuse sounds.
    EXPECT_TRUE(m.isPausing);
    EXPECT_EQ(m.bgmSource->volume, 0.0f);
    EXPECT_FALSE(m.bgmSource->isPlaying());
    Step(30);
    EXPECT_NEAR(m.bgmSource->time(), 0.5f, 1e-4);

    E().SetApplicationPaused(false);
    EXPECT_FALSE(m.isPause);
    int voiceCalls = 0;
    // Runs one frame fewer than the countdown, so the refusal has to hold in each of these frames
    // and end with the single step after the loop.
    for (int frame = 1; frame < SoundManager::ReturnPauseFrames; ++frame) {
        Step();
        m.PlaySE("a");
        m.PlayVoice("v", [&] { ++voiceCalls; });
        ASSERT_TRUE(m.isPausing) << "frame " << frame;
        // As with a missing clip, a refused voice calls back so its caller can go on; hence one
        // more call per frame.
        ASSERT_EQ(voiceCalls, frame) << "a refused voice calls back at once";
        ASSERT_FALSE(m.bgmSource->isPlaying());
    }
    // Looping effects are not refused.
    EXPECT_NE(m.PlaySELoop("a"), nullptr);
    Step();
    EXPECT_FALSE(m.isPausing);
    EXPECT_TRUE(m.bgmSource->isPlaying());
    // The music resumes silent and rises from 0; a second later it is back at its own factor of
    // 0.5.
    EXPECT_EQ(m.bgmSource->volume, 0.0f);
    EXPECT_THAT(m.seSourceList, IsEmpty());
    EXPECT_THAT(m.voiceSourceList, IsEmpty());
    m.PlaySE("a");
    EXPECT_EQ(m.seSourceList.size(), 1u);
    StepSeconds(1.0);
    EXPECT_NEAR(m.bgmSource->volume, 0.5f, 1e-6);
}

TEST_F(SoundManagerTest, GoingAwayAgainBeforeTheReturnHasCountedDownKeepsTheMusicPaused) {
    Clip("Sounds/BGM/m", 8.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("m");
    E().SetApplicationPaused(true);
    E().SetApplicationPaused(false);
    Step(10);
    // The second departure comes 10 frames into the countdown and has to cancel it. Otherwise the
    // 40 frames that follow would finish it and start the music while the game is still away.
    E().SetApplicationPaused(true);
    Step(40);
    EXPECT_TRUE(m.isPausing);
    EXPECT_FALSE(m.bgmSource->isPlaying());
    EXPECT_EQ(m.bgmSource->volume, 0.0f);
    E().SetApplicationPaused(false);
    // The countdown starts over in full: the 10 frames that had passed before are not credited.
    Step(SoundManager::ReturnPauseFrames);
    EXPECT_FALSE(m.isPausing);
    EXPECT_TRUE(m.bgmSource->isPlaying());
}

TEST_F(SoundManagerTest, ComingBackWithoutHavingGoneAwayDoesNothing) {
    Clip("Sounds/BGM/m", 8.0f);
    SoundManager& m = MakeManager();
    m.PlayBGM("m", 0.5f);
    // Called directly, with no departure before it. Unless the manager remembers whether it was
    // away, this would start a countdown that refuses effects for no reason.
    m.OnApplicationPause(false);
    EXPECT_EQ(m.RunningRoutineCount(), 0);
    EXPECT_FALSE(m.isPausing);
}

TEST_F(SoundManagerTest, StopAllSilencesEveryChannelAndKeepsTheMusicSource) {
    Clip("Sounds/BGM/m", 4.0f);
    Clip("Sounds/SE/a", 4.0f);
    Clip("Sounds/Voice/v", 4.0f);
    SoundManager& m = MakeManager();
    int called = 0;
    m.PlayBGM("m");
    m.PlaySE("a", [&] { ++called; });
    m.PlaySELoop("a");
    m.PlayVoice("v", [&] { ++called; });
    m.StopAll();
    // The one source left is that of the music, stopped but kept for the next track.
    EXPECT_EQ(SourceCount(m), 1);
    EXPECT_FALSE(m.bgmSource->isPlaying());
    // Longer than the 4 s clips, so a dropped callback would have had time to show up.
    StepSeconds(5);
    EXPECT_EQ(called, 0);
}

} // namespace
} // namespace pelto
