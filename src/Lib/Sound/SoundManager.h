#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Lib/Extensions/SceneSingleton.h"
#include "Lib/Sound/SoundType.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class AudioClip;
class AudioMixerGroup;
class AudioSource;

// The one way the game makes sound: music on one source, one-shot effects and voices each on a source
// of their own, and named looping effects. Clips come from the resource store by name, each channel
// from its own folder, and stay cached. Volumes and switches live in the settings file.
class SoundManager : public SceneSingleton<SoundManager> {
public:
    using Action = std::function<void()>;

    // One sounding effect or voice and the source it owns.
    class PlayingAudio {
    public:
        std::string name;
        Ref<AudioSource> audioSource;
        // Never empty: the shared empty action when the caller gave none.
        Action callBack;
        float uniqueVolume = 1.0f;

        PlayingAudio(std::string name, AudioSource& audioSource, float uniqueVolume, Action callBack);

        const std::string& Name() const { return name; }
        bool IsPlaying() const;
        // The callback, then the source goes from the manager's object.
        void PlayCallBack();
        void Stop();
        void StopDestroy();
        void ChangeVolume(float volume);
        void ChangeMute(bool mute);
    };

    static constexpr const char* BGMFolder = "Sounds/BGM/";
    static constexpr const char* SEFolder = "Sounds/SE/";
    static constexpr const char* VoiceFolder = "Sounds/Voice/";
    // Frames after coming back from the background during which new effects and voices are refused.
    static constexpr int ReturnPauseFrames = 20;

    std::string bgmFilePath;
    Ref<AudioSource> bgmSource;
    float uniqueBGMVolume = 0.0f;
    std::vector<PlayingAudio> seSourceList;
    std::map<std::string, PlayingAudio> seLoopSourceDic;
    std::vector<PlayingAudio> voiceSourceList;
    std::shared_ptr<AudioMixerGroup> defaultBGMAudioMixer;
    std::shared_ptr<AudioMixerGroup> defaultSEAudioMixer;
    std::shared_ptr<AudioMixerGroup> defaultVoiceAudioMixer;
    float bgmVolume = 1.0f;
    float seVolume = 1.0f;
    float voiceVolume = 1.0f;
    float pauseTime = 0.0f;
    bool enabledBGM = true;
    bool enabledSE = true;
    bool enabledVoice = true;
    std::map<std::string, std::shared_ptr<AudioClip>> audioClipDict;
    bool isPause = false;
    bool isPausing = false;

    // --- playing ---------------------------------------------------------------------------------

    void PlayBGM(const std::string& filePath, float volume = 1.0f, bool loop = true);
    void PlayBGM(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f, bool loop = true);
    void ChangeFadeBGM(const std::string& filePath, float interval, float volume = 1.0f, bool loop = true);

    void PlaySE(const std::string& filePath, int maxCount = 0, float volume = 1.0f, float pitch = 1.0f);
    void PlaySE(const std::shared_ptr<AudioClip>& clip, int maxCount = 0, float volume = 1.0f,
                float pitch = 1.0f);
    void PlaySE(const std::string& filePath, Action callBack, int maxCount = 0, float volume = 1.0f);
    void PlaySE(const std::shared_ptr<AudioClip>& clip, Action callBack, int maxCount = 0,
                float volume = 1.0f, float pitch = 1.0f);
    // The looping effect keyed by filePath as written; an existing one is returned untouched. Null,
    // with nothing kept, when the path loads no clip.
    AudioSource* PlaySELoop(const std::string& filePath, float volume = 1.0f, float pitch = 1.0f);

    void PlayVoice(const std::string& filePath, int maxCount = 0, float volume = 1.0f, float pitch = 1.0f);
    void PlayVoice(const std::shared_ptr<AudioClip>& clip, int maxCount = 0, float volume = 1.0f,
                   float pitch = 1.0f);
    void PlayVoice(const std::string& filePath, Action callBack, int maxCount = 0, float volume = 1.0f);
    void PlayVoice(const std::shared_ptr<AudioClip>& clip, Action callBack, int maxCount = 0,
                   float volume = 1.0f, float pitch = 1.0f);

    // A bare name (no "/") is looked up in the channel's folder; every path is loaded once, misses too.
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& filePath, SoundType soundType);

    // --- volumes and switches --------------------------------------------------------------------

    float UniqueBGMVolume() const { return uniqueBGMVolume; }
    // Throw std::invalid_argument for a value outside SoundType.
    float GetVolume(SoundType soundType) const;
    bool IsEnabled(SoundType soundType) const;
    void EnabledSound(SoundType soundType, bool enabled);
    void ChangeVolume(SoundType soundType, float volume);

    void ChangeVolumeBGM(float volume);
    void ChangeVolumeUniqueBGM(float volume);
    void ChangeVolumeSE(float volume);
    void ChangeVolumeVoice(float volume);
    // Stored first, so a value that cannot be stored changes nothing.
    void SaveVolumeBGM();
    void SaveVolumeSE();
    void SaveVolumeVoice();
    void SaveVolumeBGM(float volume);
    void SaveVolumeSE(float volume);
    void SaveVolumeVoice(float volume);
    void SaveEnabledBGM(bool enabled);
    void SaveEnabledSE(bool enabled);
    void UpdateMute();
    void ChangeBGMAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    void ResetBGMAudioMixerGroup();

    // --- music control (nothing without a music source) ------------------------------------------

    void PauseBGM();
    void UnPauseBGM();
    void PauseTimeBGM();
    void UnPauseTimeBGM();
    void ReplayBGM();
    void StopBGM();

    // --- stopping and fading ---------------------------------------------------------------------

    // Without callbacks; the stopped sources go from the manager's object.
    void StopSE();
    void StopSELoop();
    void StopSELoop(const std::string& filePath);
    void StopVoice();
    void StopAll();
    void StopAllFade(float interval);
    void FadeIn(float duration, Action callback);
    void FadeOut(float duration, Action callback);

    // --- engine hooks ----------------------------------------------------------------------------

    void Awake() override;
    // Reaps the one-shot effects and voices that ended by themselves.
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;

private:
    static const char* Folder(SoundType soundType);
    void LoadSettings();
    void PlayOneShot(SoundType soundType, const std::shared_ptr<AudioClip>& clip, Action callBack,
                     int maxCount, float volume, float pitch);
    PlayingAudio* FindCountOverPlayingAudio(std::vector<PlayingAudio>& list, const std::string& name,
                                            int maxCount);
    AudioSource& CreateAudioSource(const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
                                   bool mute, const std::shared_ptr<AudioMixerGroup>& group);
    void Fade(float duration, float (*factor)(float), Action callback);
    void Reap(std::vector<PlayingAudio>& list);
    Routine ReturnPause();

    RoutineHandle returnPause_;
};

} // namespace pelto
