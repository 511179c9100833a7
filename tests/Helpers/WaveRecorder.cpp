// Records a short run to a wave file: one frame-second of silence around a 0.25 s, 440 Hz tone that
// starts half a second in. Prints the output it used ("wave", or "null" after a fallback).
// usage: pelto_helper_WaveRecorder FILE
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    pelto::EngineOptions options;
    options.audio = std::string("wave:") + argv[1];
    const char* kind = "";
    {
        pelto::Engine engine(options);
        kind = pelto::AudioOutputKindName(engine.audio().kind());
        std::vector<float> tone(12000);
        for (size_t i = 0; i < tone.size(); ++i) {
            tone[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / 48000);
        }
        auto& source = pelto::SceneObject::Create("speaker").AddComponent<pelto::AudioSource>();
        source.clip = pelto::AudioClip::Create("tone", tone, 1, 48000);
        engine.RunFrames(30);
        source.Play();
        engine.RunFrames(30);
    }
    std::printf("%s\n", kind);
    return 0;
}
