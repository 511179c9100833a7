#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Resources/Resources.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Sound/SoundManager.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pelto::test {

// A headless engine on the null audio output with a temporary data folder, and silent clips of known
// lengths registered under the paths a test names. The settings cache and the resource store are
// process-wide, so each test starts and ends with both as a fresh run would have them.
class SoundFixture : public EngineFixture {
protected:
    // 6000 Hz makes a 1/60 s frame exactly 100 sample frames.
    static constexpr int kFrequency = 6000;

    void SetUp() override {
        PeltoStorageManager::Reset();
        Boot(EngineOptions{.dataFolder = dir.path(), .audio = audioOutput});
    }
    void TearDown() override {
        engine.reset();
        PeltoStorageManager::Reset();
        for (const std::string& path : registered) {
            Resources::Unregister(path);
        }
    }

    // A new run of the game on the same data folder.
    void Restart() {
        PeltoStorageManager::Reset();
        Boot(EngineOptions{.dataFolder = dir.path(), .audio = audioOutput});
    }

    // Registers a silent clip named after the last part of the path.
    std::shared_ptr<AudioClip> Clip(const std::string& path, float seconds = 1.0f) {
        const std::string name = path.substr(path.rfind('/') + 1);
        auto clip = AudioClip::Create(
            name, std::vector<float>(static_cast<size_t>(seconds * kFrequency), 0.0f), 1, kFrequency);
        Resources::Register(path, clip);
        registered.push_back(path);
        return clip;
    }

    // Registers a 440 Hz tone of amplitude 0.5, for tests that listen to what was played.
    std::shared_ptr<AudioClip> Tone(const std::string& path, float seconds) {
        constexpr int kRate = 48000;
        std::vector<float> samples(static_cast<size_t>(seconds * kRate));
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265358979 * 440.0 * i / kRate));
        }
        auto clip = AudioClip::Create(path.substr(path.rfind('/') + 1), std::move(samples), 1, kRate);
        Resources::Register(path, clip);
        registered.push_back(path);
        return clip;
    }

    SoundManager& MakeManager(const char* name = "SoundManager") {
        return SceneObject::Create(name).AddComponent<SoundManager>();
    }

    static int SourceCount(const SoundManager& manager) {
        return static_cast<int>(manager.gameObject().GetComponents<AudioSource>().size());
    }

    // Set before SetUp to listen through another output.
    std::string audioOutput = "null";
    TempDir dir;
    std::vector<std::string> registered;
};

} // namespace pelto::test
