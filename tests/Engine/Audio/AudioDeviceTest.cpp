/*
 * Checks how the text of an output option becomes an audio device. Parse splits it into a kind and
 * a file, an engine given an unknown text throws, and an engine whose output cannot be opened goes
 * on with the null output after one warning. The last test lets a helper process record to a WAV
 * file, then loads that file and measures when the tone starts, how long it lasts and how loud it
 * is.
 */
#include "Engine/Audio/Audio.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioTestClips.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

TEST(AudioDeviceTest, OutputsAreNamedAsOnTheCommandLine) {
    struct Case {
        const char* text;
        AudioOutputKind kind;
        const char* file;
    };
    // Only the first colon separates the kind from the file, so "wave:/tmp/a:b.wav" keeps the
    // colon in its path.
    for (const Case& c :
         {Case{"null", AudioOutputKind::Null, ""}, Case{"default", AudioOutputKind::Default, ""},
          Case{"loopback", AudioOutputKind::Loopback, ""},
          Case{"wave:out.wav", AudioOutputKind::Wave, "out.wav"},
          Case{"wave:/tmp/a:b.wav", AudioOutputKind::Wave, "/tmp/a:b.wav"}}) {
        const AudioOutputChoice choice = AudioOutputChoice::Parse(c.text);
        EXPECT_EQ(choice.kind, c.kind) << c.text;
        EXPECT_EQ(choice.file.string(), c.file) << c.text;
    }
    // Matching is exact: case counts, spaces are not trimmed, and "wave" needs both the colon and
    // a file after it.
    for (const char* bad : {"", "Null", "wave", "wave:", "alsa", " null"}) {
        EXPECT_THROW(AudioOutputChoice::Parse(bad), std::invalid_argument) << '"' << bad << '"';
    }
}

TEST(AudioDeviceTest, AnEngineRefusesAnOutputItDoesNotKnow) {
    EngineOptions options;
    options.audio = "speakers";
    EXPECT_THROW(Engine{options}, std::invalid_argument);
    // The constructor threw, so no half-built engine may be left behind as the current one.
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

TEST(AudioDeviceTest, AnOutputThatCannotBeOpenedFallsBackToNullWithOneWarning) {
    test::TempDir dir;
    // The capture has to exist before the engine, since the warning is logged while the engine is
    // being constructed.
    LogCapture log;
    EngineOptions options;
    options.audio = "wave:" + (dir.path() / "missing" / "out.wav").string();
    Engine engine(options);
    EXPECT_EQ(engine.audio().kind(), AudioOutputKind::Null);
    EXPECT_TRUE(engine.audio().fellBack());
    const auto warnings = log.Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("out.wav"), std::string::npos) << warnings[0];
    EXPECT_EQ(log.Entries().size(), 1u);
    engine.RunFrames(3);
    EXPECT_EQ(log.Entries().size(), 1u) << "and nothing more after it";
}

TEST(AudioDeviceTest, TheWaveOutputRecordsWhatWasPlayedAtItsMoment) {
    // The wave writer is set up once per process, so the recording runs in a child of its own.
    test::TempDir dir;
    const auto file = dir.path() / "run.wav";
    const auto result = test::RunProcess(PELTO_HELPER_WAVERECORDER, {file.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "wave\n") << result.err;

    auto heard = AudioClip::LoadWav(file);
    EXPECT_EQ(heard->channels(), 2);
    EXPECT_EQ(heard->frequency(), Audio::kLoopbackFrequency);
    EXPECT_NEAR(heard->length(), 1.0, 0.2) << "the run was kept to real time";
    // Both are counted in frames, with last one past the end; -1 means that nothing has been heard
    // yet.
    long first = -1, last = -1;
    const auto& s = heard->samples();
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::fabs(s[i]) > 0.01f) {
            // The samples are interleaved stereo, so values 2n and 2n + 1 both belong to frame n.
            const long frame = static_cast<long>(i / 2);
            first = first < 0 ? frame : first;
            last = frame + 1;
        }
    }
    ASSERT_GE(first, 0) << "the tone is in the recording";
    EXPECT_NEAR(first / 48000.0, 0.5, 0.1);
    EXPECT_NEAR((last - first) / 48000.0, 0.25, 0.02);
    // Measures from 0.05 s to 0.15 s after the start, well inside the 0.25 s tone, so its edges do
    // not lower the level. The factor 2 turns frames into indices of values.
    EXPECT_GT(test::Rms(s, static_cast<size_t>(first + 2400) * 2, static_cast<size_t>(first + 7200) * 2),
              0.2);
}

} // namespace
} // namespace pelto
