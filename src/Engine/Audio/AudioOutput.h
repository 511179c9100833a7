#pragma once

#include "Engine/Audio/AudioOutputKind.h"

#include <memory>
#include <vector>

namespace pelto {

class AudioClip;

enum class VoiceState { Stopped, Playing, Paused };

// What a sound device does for the sources: voices that each play one clip. Voice ids are small
// non-negative integers. Implementations: the null output and the OpenAL one (in Backend).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual AudioOutputKind kind() const = 0;

    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // Stops the voice when the clip differs from the one it holds.
    virtual void SetClip(int voice, const std::shared_ptr<AudioClip>& clip) = 0;
    // gain: the final linear gain (volume, group and mute already applied); pitch > 0.
    virtual void SetParams(int voice, float gain, float pitch, bool loop) = 0;
    virtual void Play(int voice, double fromSeconds) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual VoiceState State(int voice) const = 0;
    virtual double Time(int voice) const = 0;
    virtual void SetTime(int voice, double seconds) = 0;

    // While set, every playing voice holds its place and still reports Playing.
    virtual void SetListenerPaused(bool paused) = 0;
    // Once a frame, after the sources were synced: seconds is the frame's unscaled length.
    virtual void EndFrame(double seconds) = 0;

    // Loopback only: mixes the next frames and returns them interleaved (kLoopbackChannels wide).
    virtual std::vector<float> Render(int frames);
};

} // namespace pelto
