/*
 * Connects an engine's sources to one sound output. The constructor picks the output and hooks
 * EndFrame into the frame loop; sources join through Attach and leave through Detach, and Sync
 * copies a source's public fields to its voice. output_ is set once the constructor is done, so
 * the other methods use it unchecked. Sources are held as raw pointers, so a source must detach
 * before it dies.
 */
#include "Engine/Audio/Audio.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioMixerGroup.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/Backend/OpenAlOutput.h"
#include "Engine/Audio/NullAudioOutput.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace pelto {

Audio::Audio(Engine& engine, const std::string& output) : engine_(engine) {
    const AudioOutputChoice choice = AudioOutputChoice::Parse(output);
    if (choice.kind != AudioOutputKind::Null) {
        std::string error;
        output_ = OpenOpenAlOutput(choice, error);
        if (!output_) {
            // One line, and the game goes on without sound.
            Log::Warningf("audio: {}; sound is off", error);
            fellBack_ = true;
        }
    }
    if (!output_) {
        output_ = std::make_unique<NullAudioOutput>();
    }
    hookId_ = engine_.AddHook(FramePhase::EndOfFrame, [this] { EndFrame(); });
}

// Sources may outlive the device, so their links to it are cleared; otherwise their own release
// would later call Detach on a dead object.
Audio::~Audio() {
    for (AudioSource* source : sources_) {
        source->audio_ = nullptr;
        source->voice_ = -1;
    }
    // The hook captures `this` and must not outlive it.
    engine_.RemoveHook(hookId_);
}

AudioOutputKind Audio::kind() const {
    return output_->kind();
}

std::vector<float> Audio::RenderLoopback(int frames) {
    if (output_->kind() != AudioOutputKind::Loopback) {
        throw std::logic_error("RenderLoopback needs the loopback audio output");
    }
    if (frames < 0) {
        throw std::invalid_argument("RenderLoopback needs a frame count of at least 0");
    }
    // Picks up field changes made since the last frame ended, so that this mix already has them.
    for (AudioSource* source : sources_) {
        Sync(*source);
    }
    output_->SetListenerPaused(AudioListener::IsPaused(engine_));
    return output_->Render(frames);
}

int Audio::playingSourceCount() const {
    return static_cast<int>(
        std::count_if(sources_.begin(), sources_.end(), [](const AudioSource* s) { return s->isPlaying(); }));
}

void Audio::EndFrame() {
    for (AudioSource* source : sources_) {
        Sync(*source);
    }
    output_->SetListenerPaused(AudioListener::IsPaused(engine_));
    output_->EndFrame(engine_.time().unscaledDelta);
}

void Audio::Attach(AudioSource& source) {
    source.audio_ = this;
    source.voice_ = output_->CreateVoice();
    sources_.push_back(&source);
}

void Audio::Detach(AudioSource& source) {
    if (source.voice_ >= 0) {
        output_->DestroyVoice(source.voice_);
    }
    std::erase(sources_, &source);
    source.audio_ = nullptr;
    source.voice_ = -1;
}

void Audio::Sync(AudioSource& source) {
    if (source.voice_ < 0) {
        return;
    }
    output_->SetClip(source.voice_, source.clip);
    float gain = source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
    if (source.outputAudioMixerGroup) {
        gain *= std::clamp(source.outputAudioMixerGroup->volume, 0.0f, 1.0f);
    }
    // The device takes no negative speed.
    output_->SetParams(source.voice_, gain, std::max(source.pitch, 0.0f), source.loop);
}

} // namespace pelto
