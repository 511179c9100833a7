#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <optional>
#include <string>

namespace pelto {

class Button;
class Slider;
class Toggle;

// The player's sound and vibration settings as a dialog: a switch and a volume for music, effects and
// voices, and a vibration switch. It shows what the managers hold when it starts, and every change
// reaches the managers at once and is kept in the settings file: a switch at once, a volume when the
// finger lets go of its bar (or the dialog goes), so a drag is not a file write per frame. The close
// button closes the dialog's scene. A control whose manager is missing is left inert (the missing
// manager is logged).
class SettingsDialog : public Behaviour {
public:
    Ref<Toggle> bgmToggle;
    Ref<Toggle> seToggle;
    Ref<Toggle> voiceToggle;
    Ref<Toggle> vibrationToggle;
    Ref<Slider> bgmSlider;
    Ref<Slider> seSlider;
    Ref<Slider> voiceSlider;
    Ref<Button> closeButton;
    // Played when the player has set the effects or voice volume (or switched them on), so they hear
    // what they chose; empty plays nothing.
    std::string sampleSE;
    std::string sampleVoice;

    // What the controls do; public so the scene and tests can drive them like the controls do.
    void OnBGMToggle(bool on);
    void OnSEToggle(bool on);
    // The sound manager keeps no store operation for the voice switch, so it is stored here.
    void OnVoiceToggle(bool on);
    void OnVibrationToggle(bool on);
    void OnBGMVolume(float volume);
    void OnSEVolume(float volume);
    void OnVoiceVolume(float volume);
    void Close();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Show();
    void Listen();
    void SaveVolumes(bool withSamples);

    std::optional<float> bgmVolume_, seVolume_, voiceVolume_;
};

} // namespace pelto
