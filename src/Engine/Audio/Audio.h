#pragma once

#include "Engine/Audio/AudioOutputKind.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

class AudioOutput;
class AudioSource;
class Engine;

// The sound device of one engine and the sources that play through it. The output is chosen by
// EngineOptions::audio; a device that cannot be opened falls back to the null output with one
// warning line, so the game never stops for sound. Every frame (end of frame) the sources' fields
// are pushed to the device.
class Audio {
public:
    static constexpr int kLoopbackFrequency = 48000;
    static constexpr int kLoopbackChannels = 2;

    // Throws std::invalid_argument for an output text AudioOutputChoice::Parse rejects.
    Audio(Engine& engine, const std::string& output);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The output in use: the requested one, or Null after a fallback.
    AudioOutputKind kind() const;
    bool fellBack() const { return fellBack_; }

    // Loopback output only (std::logic_error otherwise): mixes the next `frames` sample frames and
    // returns them interleaved, kLoopbackChannels per frame at kLoopbackFrequency. Sources advance
    // only through these calls.
    std::vector<float> RenderLoopback(int frames);

    // Sources that are playing now.
    int playingSourceCount() const;

    // The per-frame step: pushes every source's fields to the device and lets the output keep time.
    void EndFrame();

private:
    friend class AudioSource;

    void Attach(AudioSource& source);
    void Detach(AudioSource& source);
    void Sync(AudioSource& source);
    AudioOutput& output() { return *output_; }

    Engine& engine_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<AudioSource*> sources_;
    bool fellBack_ = false;
    int hookId_ = 0;
};

} // namespace pelto
