/*
 * Ties the dialog's controls to the sound and vibration managers. Start first copies the managers'
 * state into the controls without firing their events and only then adds the listeners, so filling
 * in the controls stores nothing. A switch is stored as soon as it changes. A volume is applied at
 * once but held in an optional until LateUpdate sees mouse button 0 up or OnDestroy runs;
 * SaveVolumes then stores it and clears the optional.
 */
#include "Game/Common/SettingsDialog.h"

#include "Engine/Core/Input.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Toggle.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Scene/DialogManager.h"
#include "Lib/Sound/SoundManager.h"

namespace pelto {

namespace {

constexpr const char* kEnabledVoice = "EnabledVoice";

// Runs `f` only when there is a sound manager, so the handlers below do nothing without one.
template <class F>
void WithSound(F&& f) {
    if (SoundManager* sound = SoundManager::Instance()) {
        f(*sound);
    }
}

} // namespace

void SettingsDialog::Start() {
    Show();
    Listen();
}

void SettingsDialog::Show() {
    const SoundManager* sound = SoundManager::Instance();
    const VibrationManager* vibration = VibrationManager::Instance();
    struct Channel {
        Toggle* toggle;
        Slider* slider;
        SoundType type;
    };
    for (const Channel& c : {Channel{bgmToggle.Get(), bgmSlider.Get(), SoundType::BGM},
                             Channel{seToggle.Get(), seSlider.Get(), SoundType::SE},
                             Channel{voiceToggle.Get(), voiceSlider.Get(), SoundType::Voice}}) {
        if (c.toggle) {
            // Without a manager the control is disabled and keeps the value it already had.
            c.toggle->interactable = sound != nullptr;
            if (sound) {
                c.toggle->SetIsOnWithoutNotify(sound->IsEnabled(c.type));
            }
        }
        if (c.slider) {
            c.slider->interactable = sound != nullptr;
            if (sound) {
                c.slider->SetValueWithoutNotify(sound->GetVolume(c.type));
            }
        }
    }
    if (Toggle* t = vibrationToggle.Get()) {
        t->interactable = vibration != nullptr;
        if (vibration) {
            t->SetIsOnWithoutNotify(vibration->IsEnable());
        }
    }
}

void SettingsDialog::Listen() {
    const Ref<SettingsDialog> self(this);
    // The helper takes `self` by reference because it runs only inside Listen, but the listener
    // copies it, since the listener outlives this call. Each listener asks the Ref for the dialog
    // again and does nothing when it gets null.
    auto toggle = [&self](Ref<Toggle>& control, void (SettingsDialog::*handler)(bool)) {
        if (Toggle* t = control.Get()) {
            t->onValueChanged.AddListener([self, handler](bool on) {
                if (SettingsDialog* d = self.Get()) {
                    (d->*handler)(on);
                }
            });
        }
    };
    auto slider = [&self](Ref<Slider>& control, void (SettingsDialog::*handler)(float)) {
        if (Slider* s = control.Get()) {
            s->onValueChanged.AddListener([self, handler](float v) {
                if (SettingsDialog* d = self.Get()) {
                    (d->*handler)(v);
                }
            });
        }
    };
    toggle(bgmToggle, &SettingsDialog::OnBGMToggle);
    toggle(seToggle, &SettingsDialog::OnSEToggle);
    toggle(voiceToggle, &SettingsDialog::OnVoiceToggle);
    toggle(vibrationToggle, &SettingsDialog::OnVibrationToggle);
    slider(bgmSlider, &SettingsDialog::OnBGMVolume);
    slider(seSlider, &SettingsDialog::OnSEVolume);
    slider(voiceSlider, &SettingsDialog::OnVoiceVolume);
    if (Button* b = closeButton.Get()) {
        b->onClick.AddListener([self] {
            if (SettingsDialog* d = self.Get()) {
                d->Close();
            }
        });
    }
}

void SettingsDialog::OnBGMToggle(bool on) {
    WithSound([on](SoundManager& s) { s.SaveEnabledBGM(on); });
}

void SettingsDialog::OnSEToggle(bool on) {
    WithSound([this, on](SoundManager& s) {
        s.SaveEnabledSE(on);
        // The sample comes after the switch is stored, and only when turning it on.
        if (on && !sampleSE.empty()) {
            s.PlaySE(sampleSE);
        }
    });
}

void SettingsDialog::OnVoiceToggle(bool on) {
    WithSound([this, on](SoundManager& s) {
        // Stored first, as the manager does for its own switches: a failed write changes nothing.
        PeltoStorageManager::Save<bool>(PeltoStorageFilename::Settings_Data, kEnabledVoice, on);
        s.EnabledSound(SoundType::Voice, on);
        s.UpdateMute();
        if (on && !sampleVoice.empty()) {
            s.PlayVoice(sampleVoice);
        }
    });
}

void SettingsDialog::OnVibrationToggle(bool on) {
    if (VibrationManager* v = VibrationManager::Instance()) {
        v->SaveEnable(on);
        // Turning it on answers with a buzz, so the player feels what they chose.
        v->PlayVibrationOnce();
    }
}

// A volume change is heard at once; the manager would let a volume above 0 unmute a channel whose
// switch is off, so the switches are applied again: in this dialog the switch has the last word.
void SettingsDialog::OnBGMVolume(float volume) {
    WithSound([volume](SoundManager& s) {
        s.ChangeVolumeBGM(volume);
        s.UpdateMute();
    });
    // Remembered even without a manager; SaveVolumes drops the value in that case.
    bgmVolume_ = volume;
}

void SettingsDialog::OnSEVolume(float volume) {
    WithSound([volume](SoundManager& s) { s.ChangeVolumeSE(volume); });
    seVolume_ = volume;
}

void SettingsDialog::OnVoiceVolume(float volume) {
    WithSound([volume](SoundManager& s) { s.ChangeVolumeVoice(volume); });
    voiceVolume_ = volume;
}

// Runs every frame, so with the button up SaveVolumes is called each time and returns early when
// no volume is pending. While the button is held, a drag only overwrites the pending value.
void SettingsDialog::LateUpdate() {
    if (!Input::GetMouseButton(0)) {
        SaveVolumes(true);
    }
}

void SettingsDialog::OnDestroy() {
    // No samples here: the dialog is going away, so only the pending volumes are stored.
    SaveVolumes(false);
}

void SettingsDialog::SaveVolumes(bool withSamples) {
    // This tests whether a value is pending, not what it is, so a volume dragged to 0 is still
    // stored.
    if (!bgmVolume_ && !seVolume_ && !voiceVolume_) {
        return;
    }
    SoundManager* sound = SoundManager::FindInstance();
    if (!sound) {
        // Dropped rather than kept, or LateUpdate would look for the manager again on every frame.
        bgmVolume_ = seVolume_ = voiceVolume_ = std::nullopt;
        return;
    }
    if (bgmVolume_) {
        sound->SaveVolumeBGM(*bgmVolume_);
        // As in OnBGMVolume, the switches are applied again after the volume.
        sound->UpdateMute();
    }
    if (seVolume_) {
        sound->SaveVolumeSE(*seVolume_);
        // A channel that is switched off gets its volume stored but plays no sample.
        if (withSamples && !sampleSE.empty() && sound->IsEnabled(SoundType::SE)) {
            sound->PlaySE(sampleSE);
        }
    }
    if (voiceVolume_) {
        sound->SaveVolumeVoice(*voiceVolume_);
        if (withSamples && !sampleVoice.empty() && sound->IsEnabled(SoundType::Voice)) {
            sound->PlayVoice(sampleVoice);
        }
    }
    // Clearing makes each release count once: an effects volume let go at 0.4 is stored and
    // sampled in one frame, and the next frame finds nothing pending.
    bgmVolume_ = seVolume_ = voiceVolume_ = std::nullopt;
}

void SettingsDialog::Close() {
    // Only asks for the scene to be closed; a volume still pending is left to LateUpdate or
    // OnDestroy.
    if (DialogManager* dialogs = DialogManager::Instance()) {
        dialogs->Close(GameScenes::SettingsDialog);
    }
}

} // namespace pelto
