/*
 * Checks how clips are built, read from and written to WAV files, and made on demand. An ordinary
 * clip gets its interleaved samples at creation, while a deferred one gets a frame count and a
 * function that supplies the samples when they are first asked for. The file tests load back from
 * a temporary folder what SaveWav wrote or what WaveBytes assembled, so loading is also checked on
 * input SaveWav did not produce. Errors arrive as exceptions: invalid_argument for bad arguments,
 * runtime_error for files and for a maker that fails.
 */
#include "Engine/Audio/AudioClip.h"

#include "Engine/Audio/AudioTestClips.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace pelto {
namespace {

using test::TempDir;

TEST(AudioClipTest, KnowsItsShapeAndLength) {
    // A frame holds one value per channel, so 48000 values in 2 channels are 24000 frames, which
    // last 1 s at 24000 Hz.
    auto clip = AudioClip::Create("pair", std::vector<float>(48000, 0.25f), 2, 24000);
    EXPECT_EQ(clip->name(), "pair");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 24000);
    EXPECT_EQ(clip->frames(), 24000);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->samples().size(), 48000u);
}

TEST(AudioClipTest, RefusesShapesNoDeviceCouldPlay) {
    struct Case {
        const char* name;
        size_t samples;
        int channels;
        int frequency;
    };
    // Each case breaks one rule: an empty name, 0 or 3 channels, a rate of 0 or 384001, and 11
    // samples that do not divide into stereo frames.
    for (const Case& c : {Case{"", 10, 1, 48000}, Case{"x", 10, 0, 48000}, Case{"x", 10, 3, 48000},
                          Case{"x", 10, 1, 0}, Case{"x", 10, 1, 384001}, Case{"x", 11, 2, 48000}}) {
        EXPECT_THROW(AudioClip::Create(c.name, std::vector<float>(c.samples), c.channels, c.frequency),
                     std::invalid_argument)
            << c.name << " " << c.samples << " " << c.channels << " " << c.frequency;
    }
    EXPECT_EQ(AudioClip::Create("empty", {}, 1, 8000)->length(), 0.0f);
}

TEST(AudioClipTest, AWrittenWaveFileLoadsBackAsTheSameSound) {
    TempDir dir;
    for (int channels : {1, 2}) {
        std::vector<float> samples;
        for (int i = 0; i < 2000 * channels; ++i) {
            // The ramp runs from -1.00 to 0.99 in steps of 0.01. In stereo, neighbouring values
            // land on different sides, so swapped channels would be off by 0.01, far beyond the
            // tolerance below.
            samples.push_back(static_cast<float>(i % 200 - 100) / 100.0f);
        }
        auto clip = AudioClip::Create("ramp", samples, channels, 22050);
        const auto path = dir.path() / ("ramp" + std::to_string(channels) + ".wav");
        clip->SaveWav(path);

        auto back = AudioClip::LoadWav(path);
        EXPECT_EQ(back->name(), "ramp" + std::to_string(channels)) << "named after the file";
        EXPECT_EQ(back->channels(), channels);
        EXPECT_EQ(back->frequency(), 22050);
        ASSERT_EQ(back->samples().size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            // 1/16000 is about two steps of 16-bit sound, which leaves room for rounding but not
            // for a shifted or rescaled sample.
            ASSERT_NEAR(back->samples()[i], samples[i], 1.0 / 16000) << i;
        }
    }
}

// A minimal RIFF WAVE file with one format chunk and the given sample bytes.
std::string WaveBytes(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                      const std::string& data) {
    // Writes the low n bytes of v, lowest first, as RIFF wants its numbers: le(16, 4) gives the
    // bytes 16, 0, 0, 0.
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
        return s;
    };
    // These fields add up to the 16 bytes announced for the chunk below. The derived ones are
    // bytes per second and bytes per frame: mono 32-bit at 8000 Hz gives 32000 and 4.
    std::string fmt = le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
                      le(channels * bits / 8, 2) + le(bits, 2);
    std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" +
                       le(static_cast<uint32_t>(data.size()), 4) + data;
    // The RIFF size leaves out its own 8-byte header, so it is 36 plus the number of data bytes.
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(AudioClipTest, ReadsEightBitAndFloatSamples) {
    TempDir dir;
    float f[2] = {0.5f, -0.25f};
    std::string floats(reinterpret_cast<const char*>(f), sizeof f);
    struct Case {
        const char* file;
        std::string bytes;
        float first, second;
    };
    // Eight-bit WAV samples are unsigned around 128: 0xc0 is 192, and (192 - 128) / 128 = 0.5. The
    // float values are exact in binary, so both cases can share a very small tolerance.
    const Case cases[] = {
        {"u8.wav", WaveBytes(1, 1, 8000, 8, std::string("\xc0\x40", 2)), 0.5f, -0.5f},
        {"f32.wav", WaveBytes(3, 1, 8000, 32, floats), 0.5f, -0.25f},
    };
    for (const Case& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadWav opens it.
        std::ofstream(dir.path() / c.file, std::ios::binary) << c.bytes;
        auto clip = AudioClip::LoadWav(dir.path() / c.file);
        ASSERT_EQ(clip->samples().size(), 2u) << c.file;
        EXPECT_NEAR(clip->samples()[0], c.first, 1e-6) << c.file;
        EXPECT_NEAR(clip->samples()[1], c.second, 1e-6) << c.file;
    }
}

TEST(AudioClipTest, AFileThatIsNoSoundFailsNamingTheFile) {
    TempDir dir;
    std::ofstream(dir.path() / "text.wav") << "this is not a sound";
    // The first 20 bytes are the RIFF header and the header of the format chunk, so cutting at 30
    // leaves 10 of that chunk's 16 bytes.
    std::ofstream(dir.path() / "cut.wav", std::ios::binary) << WaveBytes(1, 1, 8000, 16, "").substr(0, 30);
    for (const auto& path : {dir.path() / "missing.wav", dir.path() / "text.wav", dir.path() / "cut.wav"}) {
        // The message has to be inspected, so the exception is caught by hand; ADD_FAILURE reports
        // a load that succeeds and lets the remaining paths run.
        try {
            AudioClip::LoadWav(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

TEST(AudioClipTest, SavingIntoAFolderThatIsMissingFailsAndWritesNothing) {
    TempDir dir;
    auto clip = test::Tone("t", 0.01f);
    EXPECT_THROW(clip->SaveWav(dir.path() / "no" / "t.wav"), std::runtime_error);
    // The parent folder must not appear either, so SaveWav may not create folders on the way to
    // failing.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST(AudioClipTest, ADeferredClipKnowsItsLengthAtOnceAndMakesItsSamplesOnceWhenAsked) {
    // The counter is shared with the maker and atomic, because the maker may run on one of the
    // asking threads.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The length is given in frames, not values: 24000 frames of 2 channels need the 48000 values
    // returned here.
    auto clip = AudioClip::CreateDeferred("later", 24000, 2, 48000, [calls] {
        ++*calls;
        return std::vector<float>(48000, 0.5f);
    });
    EXPECT_EQ(clip->frames(), 24000);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(*calls, 0) << "knowing the length makes nothing";

    // Asked from several threads at once, it is still made once, and every one sees it whole.
    std::vector<std::thread> askers;
    std::atomic<int> whole = 0;
    for (int i = 0; i < 4; ++i) {
        askers.emplace_back(
            [&] { whole += clip->samples().size() == 48000u && clip->samples()[47999] == 0.5f; });
    }
    // The threads use locals by reference and must end before those go out of scope; joining also
    // makes the totals below final.
    for (auto& t : askers) {
        t.join();
    }
    EXPECT_EQ(whole, 4);
    EXPECT_EQ(*calls, 1);
    EXPECT_TRUE(clip->made());
}

TEST(AudioClipTest, ADeferredClipSavesTheSamplesItMakes) {
    TempDir dir;
    auto clip = AudioClip::CreateDeferred("ramp", 100, 1, 8000, [] {
        std::vector<float> v(100);
        for (size_t i = 0; i < v.size(); ++i) {
            v[i] = static_cast<float>(i) / 100.0f;
        }
        return v;
    });
    // Nothing has asked for the samples yet, so SaveWav itself has to trigger the making.
    clip->SaveWav(dir.path() / "ramp.wav");
    auto back = AudioClip::LoadWav(dir.path() / "ramp.wav");
    ASSERT_EQ(back->samples().size(), 100u);
    EXPECT_NEAR(back->samples()[99], 0.99f, 1e-4);
}

TEST(AudioClipTest, ADeferredClipThatMakesTheWrongSamplesFailsNamingItselfAndTriesAgainNextTime) {
    auto calls = std::make_shared<int>(0);
    // The maker fails in two ways before it succeeds: call 1 returns 9 values instead of 10, call
    // 2 throws, call 3 is right.
    auto clip = AudioClip::CreateDeferred("flaky", 10, 1, 8000, [calls] {
        ++*calls;
        if (*calls == 1) {
            return std::vector<float>(9);
        }
        if (*calls == 2) {
            throw std::runtime_error("out of notes");
        }
        return std::vector<float>(10, 0.25f);
    });
    // The texts follow the order of the maker's failures, one samples() call per pass. The maker's
    // own message must survive next to the clip's name, and a failed attempt must leave the clip
    // unmade so that the next one calls the maker again.
    for (const char* why : {"9 samples made, 10 expected", "out of notes"}) {
        try {
            clip->samples();
            ADD_FAILURE() << "no error for: " << why;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("flaky"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
        EXPECT_FALSE(clip->made());
    }
    EXPECT_EQ(clip->samples().size(), 10u);
    EXPECT_TRUE(clip->made());
}

TEST(AudioClipTest, ADeferredClipRefusesWhatCreateRefusesAndANegativeLengthOrNothingToMakeIt) {
    // Returns no samples, which fits the length of 0 used below. Since samples() is not called
    // here, each refusal has to come from CreateDeferred itself.
    const auto some = [] { return std::vector<float>(); };
    EXPECT_THROW(AudioClip::CreateDeferred("", 0, 1, 8000, some), std::invalid_argument);
    EXPECT_THROW(AudioClip::CreateDeferred("x", 0, 3, 8000, some), std::invalid_argument);
    EXPECT_THROW(AudioClip::CreateDeferred("x", 0, 1, 0, some), std::invalid_argument);
    EXPECT_THROW(AudioClip::CreateDeferred("x", -1, 1, 8000, some), std::invalid_argument);
    EXPECT_THROW(AudioClip::CreateDeferred("x", 0, 1, 8000, nullptr), std::invalid_argument);
}

} // namespace
} // namespace pelto
