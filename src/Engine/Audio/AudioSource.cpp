/*
 * Turns calls on a source into operations on a voice of the engine's device. The voice is made by
 * the first Play or SetTime, through Device(); until then the source reads as stopped. While the
 * voice is stopped, pendingTime_ holds the position to start from; afterwards the device keeps the
 * position.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"

#include <algorithm>

namespace pelto {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    ReleaseVoice();
}

Audio* AudioSource::Device() const {
    if (!audio_) {
        engine().audio().Attach(const_cast<AudioSource&>(*this));
    }
    return audio_;
}

void AudioSource::ReleaseVoice() {
    if (audio_) {
        audio_->Detach(*this);
    }
}

void AudioSource::Play() {
    if (!clip) {
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warningf("AudioSource on \"{}\" cannot play while it is disabled", name());
        return;
    }
    Audio* audio = Device();
    // Must come before the State query: a new clip stops the voice, and the pending time then
    // applies to it.
    audio->Sync(*this);
    // Without this a source started just after a pause would sound until the frame ends.
    audio->output().SetListenerPaused(AudioListener::IsPaused(engine()));
    const bool stopped = audio->output().State(voice_) == VoiceState::Stopped;
    // After SetTime(2) on a stopped source this starts at 2 s; a second Play while it sounds
    // starts at 0.
    audio->output().Play(voice_, stopped ? pendingTime_ : 0.0);
    pendingTime_ = 0;
}

void AudioSource::Stop() {
    pendingTime_ = 0;
    if (audio_ && voice_ >= 0) {
        audio_->output().Stop(voice_);
    }
}

void AudioSource::Pause() {
    if (audio_ && voice_ >= 0) {
        audio_->output().Pause(voice_);
    }
}

void AudioSource::UnPause() {
    if (audio_ && voice_ >= 0) {
        audio_->Sync(*this);
        audio_->output().Resume(voice_);
    }
}

bool AudioSource::isPlaying() const {
    return audio_ && voice_ >= 0 && audio_->output().State(voice_) == VoiceState::Playing;
}

bool AudioSource::isPaused() const {
    return audio_ && voice_ >= 0 && audio_->output().State(voice_) == VoiceState::Paused;
}

float AudioSource::time() const {
    if (!audio_ || voice_ < 0 || audio_->output().State(voice_) == VoiceState::Stopped) {
        return pendingTime_;
    }
    return static_cast<float>(audio_->output().Time(voice_));
}

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->length() : 0.0f;
    // Without a clip the length is 0, so the position becomes 0.
    const float t = std::clamp(seconds, 0.0f, length);
    Audio* audio = Device();
    audio->Sync(*this);
    if (audio->output().State(voice_) == VoiceState::Stopped) {
        pendingTime_ = t;
    } else {
        audio->output().SetTime(voice_, t);
    }
}

void AudioSource::OnDisable() {
    Stop();
}

// The destructor releases too; whichever runs second finds audio_ null and does nothing.
void AudioSource::OnDestroy() {
    ReleaseVoice();
}

} // namespace pelto
