/*
 * Simulates playback by moving a position per voice. Voice ids index a vector, and freed ids are
 * reused before it grows. The control calls change a voice's fields at once, while EndFrame is
 * what moves time on and ends or wraps sounds at the clip's length. A voice reaches Playing only
 * with a non-empty clip, and EndFrame depends on that when it reads the length without a null
 * check.
 */
#include "Engine/Audio/NullAudioOutput.h"

#include "Engine/Audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

NullAudioOutput::Voice& NullAudioOutput::At(int voice) {
    return const_cast<Voice&>(static_cast<const NullAudioOutput*>(this)->At(voice));
}

const NullAudioOutput::Voice& NullAudioOutput::At(int voice) const {
    // A destroyed id fails here through the used flag, so destroying a voice twice throws before
    // its id could enter free_ a second time.
    if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !voices_[static_cast<size_t>(voice)].used) {
        throw std::out_of_range("no such audio voice");
    }
    return voices_[static_cast<size_t>(voice)];
}

int NullAudioOutput::CreateVoice() {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(voices_.size());
        voices_.emplace_back();
    }
    voices_[static_cast<size_t>(id)] = Voice{};
    voices_[static_cast<size_t>(id)].used = true;
    return id;
}

void NullAudioOutput::DestroyVoice(int voice) {
    At(voice) = Voice{};
    free_.push_back(voice);
}

void NullAudioOutput::SetClip(int voice, const std::shared_ptr<AudioClip>& clip) {
    Voice& v = At(voice);
    // Setting the same clip again leaves playback running; a different clip, or null, stops and
    // rewinds the voice.
    if (v.clip != clip) {
        v.clip = clip;
        v.state = VoiceState::Stopped;
        v.position = 0;
    }
}

void NullAudioOutput::SetParams(int voice, float /*gain*/, float pitch, bool loop) {
    Voice& v = At(voice);
    v.pitch = pitch;
    v.loop = loop;
}

void NullAudioOutput::Play(int voice, double fromSeconds) {
    Voice& v = At(voice);
    if (!v.clip || v.clip->frames() == 0) {
        v.state = VoiceState::Stopped;
        v.position = 0;
        return;
    }
    v.position = std::clamp(fromSeconds, 0.0, static_cast<double>(v.clip->length()));
    v.state = VoiceState::Playing;
}

void NullAudioOutput::Stop(int voice) {
    Voice& v = At(voice);
    v.state = VoiceState::Stopped;
    v.position = 0;
}

void NullAudioOutput::Pause(int voice) {
    Voice& v = At(voice);
    if (v.state == VoiceState::Playing) {
        v.state = VoiceState::Paused;
    }
}

void NullAudioOutput::Resume(int voice) {
    Voice& v = At(voice);
    if (v.state == VoiceState::Paused) {
        v.state = VoiceState::Playing;
    }
}

VoiceState NullAudioOutput::State(int voice) const {
    return At(voice).state;
}

double NullAudioOutput::Time(int voice) const {
    return At(voice).position;
}

void NullAudioOutput::SetTime(int voice, double seconds) {
    Voice& v = At(voice);
    // Without a clip the length is 0, which pins the position to 0; the playback state is not
    // touched.
    const double length = v.clip ? v.clip->length() : 0.0;
    v.position = std::clamp(seconds, 0.0, length);
}

void NullAudioOutput::EndFrame(double seconds) {
    if (listenerPaused_) {
        return;
    }
    for (Voice& v : voices_) {
        if (!v.used || v.state != VoiceState::Playing) {
            continue;
        }
        const double length = v.clip->length();
        v.position += seconds * v.pitch;
        // Frame lengths like 1/60 s do not add up exactly; a sound must not outlast its frames.
        if (v.position >= length - 1e-9) {
            if (v.loop && length > 0) {
                // Removes whole lengths, so one long step may pass several loops: with length 2,
                // position 5.5 becomes 1.5. The floor uses the same slack as the end test, so
                // 1.9999999999 counts as a full loop, and max turns the tiny negative remainder
                // into 0.
                v.position = std::max(0.0, v.position - length * std::floor((v.position + 1e-9) / length));
            } else {
                v.state = VoiceState::Stopped;
                v.position = 0;
            }
        }
    }
}

} // namespace pelto
