#pragma once

#include "Engine/Core/Behaviour.h"

#include <memory>

namespace pelto {

class Audio;
class AudioClip;
class AudioMixerGroup;

// Plays one clip at a time. The fields may be changed at any moment; the device picks them up every
// frame (and at once on Play). Disabling or destroying the source stops it.
class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback speed; also scales the length of the sound
    bool mute = false;
    bool loop = false;
    // Null sends the sound straight to the output.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    // Starts the clip: from the start when it was playing or paused, else from time() (0 unless
    // SetTime was called while stopped). Does nothing without a clip or while disabled.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing (also while the listener is paused); false when paused, stopped or ended.
    bool isPlaying() const;
    bool isPaused() const;
    // Playback position in seconds of the clip, 0 when stopped.
    float time() const;
    void SetTime(float seconds);

    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Audio;

    Audio* Device() const;
    void ReleaseVoice();

    // Set by the device; cleared when the device goes first.
    mutable Audio* audio_ = nullptr;
    int voice_ = -1;
    float pendingTime_ = 0;
};

} // namespace pelto
