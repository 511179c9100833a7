/*
 * Measures the game's sounds as sample data: each listed name must have a clip under its folder,
 * and the clips must keep to limits of length, loudness, pitch and likeness. Most tests fetch a
 * clip by path with Clip and then work on its samples, some through Peak or StrongestNote. The
 * last three follow the clips further, into the shared resource store, out to wave files and back,
 * and through mixing ahead of play.
 */
#include "App/Assets/GameSounds.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Resources/Resources.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelto {
namespace {

// An unknown path gives null, which lets a test name the missing sound.
std::shared_ptr<AudioClip> Clip(const std::string& path) {
    auto it = GameSounds::All().find(path);
    return it == GameSounds::All().end() ? nullptr : it->second;
}

float Peak(const AudioClip& clip) {
    float peak = 0;
    for (float v : clip.samples()) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

// The strongest pitch among the semitones from C4 to C8 over the clip's first `seconds`.
double StrongestNote(const AudioClip& clip, double seconds) {
    const auto& s = clip.samples();
    // A clip shorter than `seconds` is measured whole.
    const size_t n = std::min(s.size(), static_cast<size_t>(seconds * clip.frequency()));
    double best = 0, bestNote = 0;
    for (int note = 60; note <= 108; ++note) {
        // Note 69 is 440 Hz and twelve notes double the pitch, so note 60 comes to about 261.6 Hz
        // and note 81 to 880 Hz.
        const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        double re = 0, im = 0;
        // Summing against both cosine and sine makes the power independent of the phase the note
        // starts at.
        for (size_t i = 0; i < n; ++i) {
            const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / clip.frequency();
            re += s[i] * std::cos(phase);
            im += s[i] * std::sin(phase);
        }
        const double power = re * re + im * im;
        // On a tie the lower note stays. Silence never beats 0, so it returns 0, below every note
        // tried.
        if (power > best) {
            best = power;
            bestNote = note;
        }
    }
    return bestNote;
}

TEST(GameSoundsTest, EveryNamedSoundIsMadeUnderItsFolder) {
    EXPECT_EQ(GameSounds::EffectNames().size(), 23u);
    EXPECT_EQ(GameSounds::MusicNames().size(), 2u) << "one track per stage mode";
    EXPECT_GE(GameSounds::VoiceNames().size(), 1u);
    for (const auto& name : GameSounds::EffectNames()) {
        auto clip = Clip("Sounds/SE/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
    }
    for (const auto& name : GameSounds::MusicNames()) {
        ASSERT_NE(Clip("Sounds/BGM/" + name), nullptr) << name;
    }
    for (const auto& name : GameSounds::VoiceNames()) {
        ASSERT_NE(Clip("Sounds/Voice/" + name), nullptr) << name;
    }
    // The total catches what the loops cannot: a stray clip outside the three lists, or a name
    // listed twice, which the map would hold once.
    EXPECT_EQ(GameSounds::All().size(),
              23u + GameSounds::MusicNames().size() + GameSounds::VoiceNames().size());
}

TEST(GameSoundsTest, EffectsAreShortCleanAndLeaveRoomForEachOther) {
    for (const auto& name : GameSounds::EffectNames()) {
        const auto clip = Clip("Sounds/SE/" + name);
        EXPECT_GT(clip->length(), 0.1f) << name;
        EXPECT_LE(clip->length(), 1.2f) << name;
        const float peak = Peak(*clip);
        EXPECT_GE(peak, 0.3f) << name;
        EXPECT_LE(peak, 0.7f) << name << " would clip with a few others";
        // Playback jumps from silence to the first sample and from the last one back to silence,
        // so both must lie within 0.001 of zero.
        EXPECT_NEAR(clip->samples().front(), 0.0f, 1e-3f) << name << " starts with a click";
        EXPECT_NEAR(clip->samples().back(), 0.0f, 1e-3f) << name << " ends with a click";
        // Peak cannot see a NaN, since std::max keeps the old value when compared with one, so
        // each sample is checked by itself.
        for (float v : clip->samples()) {
            ASSERT_TRUE(std::isfinite(v)) << name;
        }
    }
}

TEST(GameSoundsTest, NoTwoEffectsSoundAlike) {
    const auto& names = GameSounds::EffectNames();
    for (size_t a = 0; a < names.size(); ++a) {
        // Starting after `a` compares each pair once and never a sound with itself.
        for (size_t b = a + 1; b < names.size(); ++b) {
            const auto& x = Clip("Sounds/SE/" + names[a])->samples();
            const auto& y = Clip("Sounds/SE/" + names[b])->samples();
            // The two are lined up at their starts and compared over the shorter one's length.
            const size_t n = std::min(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < n; ++i) {
                xy += x[i] * y[i];
                xx += x[i] * x[i];
                yy += y[i] * y[i];
            }
            // This is the normalised correlation: 1 for the same waveform at whatever volume, near
            // 0 for unrelated ones. Taking the absolute value makes an upside-down copy count as
            // the same sound.
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.8) << names[a] << " and " << names[b];
        }
    }
}

TEST(GameSoundsTest, TheScoreSeriesRisesStepByStep) {
    double previous = 0;
    for (int count = 1; count <= 9; ++count) {
        const double note = StrongestNote(*Clip("Sounds/SE/se_scoreup_" + std::to_string(count)), 0.2);
        EXPECT_GT(note, previous) << "se_scoreup_" << count;
        // After the loop this still holds the note of se_scoreup_9, which the check of the whole
        // span uses.
        previous = note;
    }
    EXPECT_EQ(previous - StrongestNote(*Clip("Sounds/SE/se_scoreup_1"), 0.2), 14) << "an octave and a third";
    EXPECT_GT(Clip("Sounds/SE/se_scoreup_10")->length(), Clip("Sounds/SE/se_scoreup_9")->length())
        << "a strike rings longer";
}

TEST(GameSoundsTest, MusicLoopsWithoutASeamAndSitsUnderTheEffects) {
    for (const auto& name : GameSounds::MusicNames()) {
        const auto clip = Clip("Sounds/BGM/" + name);
        const auto& s = clip->samples();
        EXPECT_GE(clip->length(), 4.0f) << name;
        float largestStep = 0;
        // The largest step between neighbouring samples is the yardstick: going from the last
        // sample back to the first may not jump further than the music itself does.
        for (size_t i = 1; i < s.size(); ++i) {
            largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        }
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << name << " jumps where it loops";
        EXPECT_LT(Peak(*clip), 0.5f) << name;
    }
    EXPECT_NE(Clip("Sounds/BGM/" + GameSounds::MusicNames()[0])->length(),
              Clip("Sounds/BGM/" + GameSounds::MusicNames()[1])->length());
}

TEST(GameSoundsTest, RegisteringPutsEveryClipInTheStoreUnderBothVoiceSpellings) {
    // The store is shared by the process. Clearing it first keeps a clip left by an earlier test
    // from satisfying the loads, and clearing it at the end leaves nothing for later ones.
    Resources::Clear();
    GameSounds::RegisterAll();
    for (const auto& [path, clip] : GameSounds::All()) {
        EXPECT_EQ(Resources::Load<AudioClip>(path), clip) << path;
    }
    // The table files voices under "Sounds/Voice/" while UIFeedback asks for "Sounds/VOICE/", so
    // the same clip must answer to both.
    for (const auto& name : GameSounds::VoiceNames()) {
        EXPECT_EQ(Resources::Load<AudioClip>("Sounds/VOICE/" + name), Clip("Sounds/Voice/" + name)) << name;
    }
    Resources::Clear();
}

TEST(GameSoundsTest, OneOfEachKindSurvivesAWaveFile) {
    test::TempDir dir;
    const std::vector<std::string> paths = {"Sounds/SE/se_block", "Sounds/BGM/" + GameSounds::MusicNames()[0],
                                            "Sounds/Voice/" + GameSounds::VoiceNames()[0]};
    for (const std::string& path : paths) {
        const auto clip = Clip(path);
        const auto file = dir.path() / (clip->name() + ".wav");
        clip->SaveWav(file);
        const auto back = AudioClip::LoadWav(file);
        EXPECT_EQ(back->name(), clip->name());
        EXPECT_EQ(back->frequency(), clip->frequency());
        EXPECT_EQ(back->channels(), clip->channels());
        // The loop below indexes both clips by the first one's size, so a different length has to
        // stop the test here.
        ASSERT_EQ(back->frames(), clip->frames()) << path;
        float worst = 0;
        for (size_t i = 0; i < clip->samples().size(); ++i) {
            worst = std::max(worst, std::fabs(back->samples()[i] - clip->samples()[i]));
        }
        // The bound is about two steps of 1/32768, the step of a 16-bit sample, so rounding to 16
        // bits passes and a coarser loss does not.
        EXPECT_LT(worst, 1.0f / 16000) << path;
    }
}

TEST(GameSoundsTest, PreparingMixesEveryClipAheadOfItsFirstPlay) {
    GameSounds::Prepare();
    GameSounds::Prepare(); // once per process: a second call changes nothing
    // The checks on made() hold only once the mixing is over, so the wait has to come before them.
    GameSounds::WaitUntilPrepared();
    for (const auto& [path, clip] : GameSounds::All()) {
        EXPECT_TRUE(clip->made()) << path;
        EXPECT_EQ(clip->samples().size(), static_cast<size_t>(clip->frames())) << path;
    }
}

} // namespace
} // namespace pelto
