#pragma once

#include "Engine/Audio/AudioOutput.h"

#include <vector>

namespace pelto {

// No device and no sound: each voice keeps its place with the frame clock (scaled by its pitch), so
// sounds end, loop and report their position exactly as they would on a device, and headless runs
// repeat frame for frame.
class NullAudioOutput final : public AudioOutput {
public:
    AudioOutputKind kind() const override { return AudioOutputKind::Null; }

    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void SetClip(int voice, const std::shared_ptr<AudioClip>& clip) override;
    void SetParams(int voice, float gain, float pitch, bool loop) override;
    void Play(int voice, double fromSeconds) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    VoiceState State(int voice) const override;
    double Time(int voice) const override;
    void SetTime(int voice, double seconds) override;
    void SetListenerPaused(bool paused) override { listenerPaused_ = paused; }
    void EndFrame(double seconds) override;

private:
    struct Voice {
        bool used = false;
        std::shared_ptr<AudioClip> clip;
        float pitch = 1;
        bool loop = false;
        VoiceState state = VoiceState::Stopped;
        double position = 0;
    };
    Voice& At(int voice);
    const Voice& At(int voice) const;

    std::vector<Voice> voices_;
    std::vector<int> free_;
    bool listenerPaused_ = false;
};

} // namespace pelto
