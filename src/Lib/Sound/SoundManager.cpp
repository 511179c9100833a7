/*
 * Plays music, effects and voices through audio sources on the manager's own object. Music has one
 * lasting source; an effect or voice gets a new source and a PlayingAudio record in a list, and
 * looped effects sit in a map by path. LateUpdate takes out the list records whose sound has
 * ended, runs their callbacks and destroys their sources. A source's volume is the setting for its
 * kind times the sound's own volume, and a fade scales that product without changing either. Once
 * music exists, an application pause also blocks new one-shot sounds until the return is complete.
 */
#include "Lib/Sound/SoundManager.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixerGroup.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Log.h"
#include "Engine/Resources/Resources.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

constexpr PeltoStorageFilename kSettings = PeltoStorageFilename::Settings_Data;

// Swaps an empty action for one that can be called, so the places that run a callback need no test
// of their own.
SoundManager::Action OrEmpty(SoundManager::Action action) {
    return action ? std::move(action) : ActionExtensions::EmptyAction();
}

// A stored value of the wrong kind must not leave the manager half set up: it falls back like a
// missing one.
template <class T>
T LoadSetting(const char* tag, T fallback) {
    try {
        return PeltoStorageManager::LoadOrDefault<T>(kSettings, tag, fallback);
    } catch (const std::exception& e) {
        Log::Warningf("SoundManager: the setting \"{}\" could not be read, using the default: {}", tag,
                      e.what());
        return fallback;
    }
}

// Squaring makes the rise start slowly: halfway through, the factor is 0.25. The clamp keeps a p
// beyond 1 from raising the volume above its target.
float FadeInFactor(float p) {
    return std::clamp(p * p, 0.0f, 1.0f);
}

// The mirror of FadeInFactor: halfway through, the factor is still 0.75, and most of the drop
// comes in the second half.
float FadeOutFactor(float p) {
    return 1.0f - std::clamp(p * p, 0.0f, 1.0f);
}

// Returns the exception instead of throwing it, so the callers' own throw statement ends the path
// on which they have no value to return.
std::invalid_argument BadType(const char* operation, SoundType soundType) {
    return std::invalid_argument(std::string("SoundManager::") + operation + ": no sound type " +
                                 std::to_string(static_cast<int>(soundType)));
}

} // namespace

// --- PlayingAudio ---------------------------------------------------------------------------------

SoundManager::PlayingAudio::PlayingAudio(std::string name, AudioSource& audioSource, float uniqueVolume,
                                         Action callBack)
    : name(std::move(name)), audioSource(audioSource), callBack(OrEmpty(std::move(callBack))),
      uniqueVolume(uniqueVolume) {}

// A record whose source is gone counts as ended, so Reap removes it as well.
bool SoundManager::PlayingAudio::IsPlaying() const {
    AudioSource* source = audioSource.Get();
    return source && source->isPlaying();
}

// The source is fetched after the callback has run, because the callback may have removed it. If
// the callback throws, the source is not destroyed here and Reap does it.
void SoundManager::PlayingAudio::PlayCallBack() {
    callBack();
    if (AudioSource* source = audioSource.Get()) {
        DestroyImmediate(*source);
    }
}

// The source stays, so a listed record is found ended at the next LateUpdate and its callback
// still runs. StopDestroy ends the sound without running the callback.
void SoundManager::PlayingAudio::Stop() {
    if (AudioSource* source = audioSource.Get()) {
        source->Stop();
    }
}

void SoundManager::PlayingAudio::StopDestroy() {
    if (AudioSource* source = audioSource.Get()) {
        source->Stop();
        DestroyImmediate(*source);
    }
}

void SoundManager::PlayingAudio::ChangeVolume(float volume) {
    if (AudioSource* source = audioSource.Get()) {
        // The volume passed in is the setting for the kind, perhaps scaled by a fade. A sound of
        // 0.5 under a setting of 0.8 plays at 0.4; uniqueVolume itself never changes here, so
        // repeated calls do not add up.
        source->volume = uniqueVolume * volume;
    }
}

void SoundManager::PlayingAudio::ChangeMute(bool mute) {
    if (AudioSource* source = audioSource.Get()) {
        source->mute = mute;
    }
}

// --- set-up ---------------------------------------------------------------------------------------

void SoundManager::Awake() {
    // When CheckInstance returns true, this object leaves its settings unread.
    if (CheckInstance()) {
        return;
    }
    LoadSettings();
}

void SoundManager::LoadSettings() {
    // The switches default to on, while the volumes below default to the values their fields
    // already hold.
    enabledBGM = LoadSetting<bool>("EnabledBGM", true);
    enabledSE = LoadSetting<bool>("EnabledSE", true);
    enabledVoice = LoadSetting<bool>("EnabledVoice", true);
    bgmVolume = LoadSetting<float>("VolumeBGM", bgmVolume);
    seVolume = LoadSetting<float>("VolumeSE", seVolume);
    voiceVolume = LoadSetting<float>("VolumeVoice", voiceVolume);
}

// Used only for names without a folder, which is why the error names LoadAudioClip.
const char* SoundManager::Folder(SoundType soundType) {
    switch (soundType) {
    case SoundType::BGM:
        return BGMFolder;
    case SoundType::SE:
        return SEFolder;
    case SoundType::Voice:
        return VoiceFolder;
    }
    throw BadType("LoadAudioClip", soundType);
}

std::shared_ptr<AudioClip> SoundManager::LoadAudioClip(const std::string& filePath, SoundType soundType) {
    // A bare name gets the folder of its type; a path with a slash is used unchanged, whatever the
    // type.
    const std::string path =
        filePath.find('/') == std::string::npos ? std::string(Folder(soundType)) + filePath : filePath;
    // The key is the full path, so a bare name and its written-out path share one entry.
    if (auto it = audioClipDict.find(path); it != audioClipDict.end()) {
        return it->second;
    }
    std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>(path);
    // The result is kept even if it is null, so a path that gave no clip is not loaded again.
    audioClipDict.emplace(path, clip);
    return clip;
}

// --- music ----------------------------------------------------------------------------------------

void SoundManager::PlayBGM(const std::string& filePath, float volume, bool loop) {
    // The request is ignored when filePath occurs anywhere in the recorded path, so asking again
    // for the current track does not restart it.
    if (bgmFilePath.find(filePath) != std::string::npos) {
        return;
    }
    bgmFilePath = filePath;
    PlayBGM(LoadAudioClip(filePath, SoundType::BGM), volume, loop);
}

void SoundManager::PlayBGM(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    // The source is made on first use and then kept, which is why the other music methods test
    // bgmSource first.
    if (!bgmSource) {
        bgmSource = &gameObject().AddComponent<AudioSource>();
    }
    AudioSource& source = *bgmSource;
    // The same clip plays on undisturbed, and the new volume and loop values are not taken over.
    if (source.clip == clip) {
        return;
    }
    uniqueBGMVolume = volume;
    // A position saved by PauseTimeBGM belongs to the old track and must not be applied to the new
    // one.
    pauseTime = 0;
    source.SetTime(0);
    source.Stop();
    source.clip = clip;
    source.loop = loop;
    source.volume = bgmVolume * uniqueBGMVolume;
    // Music that is switched off still plays, but muted, so it can be heard as soon as the switch
    // is turned on.
    source.mute = !enabledBGM;
    source.Play();
    source.outputAudioMixerGroup = defaultBGMAudioMixer;
}

void SoundManager::ChangeFadeBGM(const std::string& filePath, float interval, float volume, bool loop) {
    if (bgmFilePath.find(filePath) != std::string::npos) {
        return;
    }
    // With no path on record there is no track to fade out, so the new one starts at once.
    if (bgmFilePath.empty()) {
        PlayBGM(filePath, volume, loop);
        return;
    }
    const float half = interval * 0.5f;
    // The arguments are captured by copy because the switch happens only after the fade-out. An
    // interval of 2 is split into 1 for fading out and 1 for fading in. Fades act on effects and
    // voices too, so these dip along with the music.
    FadeOut(half, [this, filePath, half, volume, loop] {
        PlayBGM(filePath, volume, loop);
        FadeIn(half, ActionExtensions::EmptyAction());
    });
}

void SoundManager::PauseBGM() {
    if (bgmSource) {
        bgmSource->Pause();
    }
}

void SoundManager::UnPauseBGM() {
    if (bgmSource) {
        bgmSource->UnPause();
    }
}

void SoundManager::PauseTimeBGM() {
    if (bgmSource) {
        // The position is kept outside the source, so UnPauseTimeBGM can return to it even if the
        // source has moved in between.
        pauseTime = bgmSource->time();
        bgmSource->Pause();
    }
}

void SoundManager::UnPauseTimeBGM() {
    if (bgmSource) {
        bgmSource->UnPause();
        bgmSource->SetTime(pauseTime);
    }
}

void SoundManager::ReplayBGM() {
    if (bgmSource) {
        bgmSource->Stop();
        bgmSource->Play();
    }
}

void SoundManager::StopBGM() {
    if (bgmSource) {
        // Path and clip are both cleared, because PlayBGM takes either one as a sign that the
        // track is already on and would ignore a request to start it again.
        bgmFilePath = "";
        bgmSource->Stop();
        bgmSource->clip = nullptr;
    }
}

// --- effects and voices ---------------------------------------------------------------------------

void SoundManager::PlaySE(const std::string& filePath, int maxCount, float volume, float pitch) {
    // The overloads for effects and voices differ in how they get the clip and which defaults they
    // fill in; they all end in PlayOneShot.
    PlayOneShot(SoundType::SE, LoadAudioClip(filePath, SoundType::SE), ActionExtensions::EmptyAction(),
                maxCount, volume, pitch);
}

void SoundManager::PlaySE(const std::shared_ptr<AudioClip>& clip, int maxCount, float volume, float pitch) {
    PlayOneShot(SoundType::SE, clip, ActionExtensions::EmptyAction(), maxCount, volume, pitch);
}

// The callback runs from LateUpdate after the effect has ended. The pitch is fixed at 1 here; the
// overload that takes a clip lets the caller choose it.
void SoundManager::PlaySE(const std::string& filePath, Action callBack, int maxCount, float volume) {
    PlayOneShot(SoundType::SE, LoadAudioClip(filePath, SoundType::SE), std::move(callBack), maxCount, volume,
                1.0f);
}

void SoundManager::PlaySE(const std::shared_ptr<AudioClip>& clip, Action callBack, int maxCount, float volume,
                          float pitch) {
    PlayOneShot(SoundType::SE, clip, std::move(callBack), maxCount, volume, pitch);
}

void SoundManager::PlayVoice(const std::string& filePath, int maxCount, float volume, float pitch) {
    PlayOneShot(SoundType::Voice, LoadAudioClip(filePath, SoundType::Voice), ActionExtensions::EmptyAction(),
                maxCount, volume, pitch);
}

void SoundManager::PlayVoice(const std::shared_ptr<AudioClip>& clip, int maxCount, float volume,
                             float pitch) {
    PlayOneShot(SoundType::Voice, clip, ActionExtensions::EmptyAction(), maxCount, volume, pitch);
}

void SoundManager::PlayVoice(const std::string& filePath, Action callBack, int maxCount, float volume) {
    // If the clip is null or playing is blocked by a pause, the callback runs before this call
    // returns.
    PlayOneShot(SoundType::Voice, LoadAudioClip(filePath, SoundType::Voice), std::move(callBack), maxCount,
                volume, 1.0f);
}

void SoundManager::PlayVoice(const std::shared_ptr<AudioClip>& clip, Action callBack, int maxCount,
                             float volume, float pitch) {
    PlayOneShot(SoundType::Voice, clip, std::move(callBack), maxCount, volume, pitch);
}

void SoundManager::PlayOneShot(SoundType soundType, const std::shared_ptr<AudioClip>& clip, Action callBack,
                               int maxCount, float volume, float pitch) {
    // Made callable up front, since it may be run right below or stored in the record.
    callBack = OrEmpty(std::move(callBack));
    const bool voice = soundType == SoundType::Voice;
    if (!clip || isPausing) {
        // A voice's caller waits for its end, so it hears of the refusal at once.
        if (voice) {
            callBack();
        }
        return;
    }
    std::vector<PlayingAudio>& list = voice ? voiceSourceList : seSourceList;
    // At the limit no new source is made: the oldest copy starts over and keeps its own volume,
    // pitch and callback.
    if (PlayingAudio* taken = FindCountOverPlayingAudio(list, clip->name(), maxCount)) {
        if (AudioSource* source = taken->audioSource.Get()) {
            source->Stop();
            source->Play();
        }
        return;
    }
    // The source starts at setting times own volume and is created muted when its kind is switched
    // off, so turning the kind on can make it audible midway.
    AudioSource& source =
        voice ? CreateAudioSource(clip, voiceVolume * volume, pitch, !enabledVoice, defaultVoiceAudioMixer)
              : CreateAudioSource(clip, seVolume * volume, pitch, !enabledSE, defaultSEAudioMixer);
    // The record keeps the sound's own volume without the setting, so that a later change of the
    // setting can be multiplied in afresh.
    list.emplace_back(clip->name(), source, volume, std::move(callBack));
}

SoundManager::PlayingAudio* SoundManager::FindCountOverPlayingAudio(std::vector<PlayingAudio>& list,
                                                                    const std::string& name, int maxCount) {
    // A limit of 0 or less means no limit.
    if (maxCount <= 0) {
        return nullptr;
    }
    int count = 0;
    for (PlayingAudio& record : list) {
        // The count rises only for matching names. With a limit of 2 and the list a, b, a, the
        // third record reaches the limit and the first a is returned.
        if (record.name == name && ++count >= maxCount) {
            // New records are appended, so the first match is the oldest. The pointer refers into
            // the list and holds only until the list changes.
            auto first =
                std::find_if(list.begin(), list.end(), [&](const PlayingAudio& r) { return r.name == name; });
            return &*first;
        }
    }
    return nullptr;
}

AudioSource& SoundManager::CreateAudioSource(const std::shared_ptr<AudioClip>& clip, float volume,
                                             float pitch, bool mute,
                                             const std::shared_ptr<AudioMixerGroup>& group) {
    // The component is added to the manager's own object, and the caller must put it into a
    // record, since the records are what later destroys it.
    AudioSource& source = gameObject().AddComponent<AudioSource>();
    source.Stop();
    source.clip = clip;
    source.volume = volume;
    source.pitch = pitch;
    source.mute = mute;
    source.Play();
    source.outputAudioMixerGroup = group;
    return source;
}

AudioSource* SoundManager::PlaySELoop(const std::string& filePath, float volume, float pitch) {
    // One loop per path: a second request returns the running source and ignores the new volume
    // and pitch. The key is filePath as passed, not the full path, so StopSELoop needs the same
    // spelling.
    if (auto it = seLoopSourceDic.find(filePath); it != seLoopSourceDic.end()) {
        return it->second.audioSource.Get();
    }
    std::shared_ptr<AudioClip> clip = LoadAudioClip(filePath, SoundType::SE);
    if (!clip) {
        return nullptr;
    }
    AudioSource& source = CreateAudioSource(clip, seVolume * volume, pitch, !enabledSE, defaultSEAudioMixer);
    source.loop = true;
    // Loops are kept out of seSourceList, so Reap does not look at them and they stay until
    // StopSELoop or StopAll.
    seLoopSourceDic.emplace(filePath,
                            PlayingAudio(clip->name(), source, volume, ActionExtensions::EmptyAction()));
    return &source;
}

// --- volumes and switches -------------------------------------------------------------------------

float SoundManager::GetVolume(SoundType soundType) const {
    switch (soundType) {
    case SoundType::BGM:
        return bgmVolume;
    case SoundType::SE:
        return seVolume;
    case SoundType::Voice:
        return voiceVolume;
    }
    // Reached only by a value outside the three types, such as a number cast to SoundType.
    throw BadType("GetVolume", soundType);
}

bool SoundManager::IsEnabled(SoundType soundType) const {
    switch (soundType) {
    case SoundType::BGM:
        return enabledBGM;
    case SoundType::SE:
        return enabledSE;
    case SoundType::Voice:
        return enabledVoice;
    }
    throw BadType("IsEnabled", soundType);
}

// Sets only the flag. Sources already playing keep their state until UpdateMute is called, and
// nothing is written to storage.
void SoundManager::EnabledSound(SoundType soundType, bool enabled) {
    switch (soundType) {
    case SoundType::BGM:
        enabledBGM = enabled;
        return;
    case SoundType::SE:
        enabledSE = enabled;
        return;
    case SoundType::Voice:
        enabledVoice = enabled;
        return;
    }
    throw BadType("EnabledSound", soundType);
}

// Changes what is heard now without storing it; the SaveVolume methods do both.
void SoundManager::ChangeVolume(SoundType soundType, float volume) {
    switch (soundType) {
    case SoundType::BGM:
        ChangeVolumeBGM(volume);
        return;
    case SoundType::SE:
        ChangeVolumeSE(volume);
        return;
    case SoundType::Voice:
        ChangeVolumeVoice(volume);
        return;
    }
    throw BadType("ChangeVolume", soundType);
}

void SoundManager::ChangeVolumeBGM(float volume) {
    bgmVolume = volume;
    if (bgmSource) {
        bgmSource->volume = uniqueBGMVolume * volume;
        bgmSource->mute = bgmSource->volume <= 0;
    }
}

// Changes the current track's own share and leaves the music setting alone. The next track started
// by PlayBGM brings its own value.
void SoundManager::ChangeVolumeUniqueBGM(float volume) {
    uniqueBGMVolume = volume;
    if (bgmSource) {
        bgmSource->volume = bgmVolume * uniqueBGMVolume;
    }
}

void SoundManager::ChangeVolumeSE(float volume) {
    seVolume = volume;
    // Each record multiplies the setting by its own volume, so the balance between sounds is kept.
    for (PlayingAudio& record : seSourceList) {
        record.ChangeVolume(volume);
    }
    for (auto& [path, record] : seLoopSourceDic) {
        record.ChangeVolume(volume);
    }
}

void SoundManager::ChangeVolumeVoice(float volume) {
    voiceVolume = volume;
    for (PlayingAudio& record : voiceSourceList) {
        record.ChangeVolume(volume);
    }
}

// Stores the volume now in force, for example one tried out through ChangeVolume.
void SoundManager::SaveVolumeBGM() {
    SaveVolumeBGM(bgmVolume);
}

void SoundManager::SaveVolumeSE() {
    SaveVolumeSE(seVolume);
}

void SoundManager::SaveVolumeVoice() {
    SaveVolumeVoice(voiceVolume);
}

void SoundManager::SaveVolumeBGM(float volume) {
    // Storage comes first, so an exception from the save leaves the volume in use unchanged.
    PeltoStorageManager::Save<float>(kSettings, "VolumeBGM", volume);
    ChangeVolumeBGM(volume);
}

void SoundManager::SaveVolumeSE(float volume) {
    PeltoStorageManager::Save<float>(kSettings, "VolumeSE", volume);
    ChangeVolumeSE(volume);
}

void SoundManager::SaveVolumeVoice(float volume) {
    PeltoStorageManager::Save<float>(kSettings, "VolumeVoice", volume);
    ChangeVolumeVoice(volume);
}

// Unlike EnabledSound, this stores the switch and applies it to the music source at once.
void SoundManager::SaveEnabledBGM(bool enabled) {
    PeltoStorageManager::Save<bool>(kSettings, "EnabledBGM", enabled);
    enabledBGM = enabled;
    if (bgmSource) {
        bgmSource->mute = !enabledBGM;
    }
}

void SoundManager::SaveEnabledSE(bool enabled) {
    PeltoStorageManager::Save<bool>(kSettings, "EnabledSE", enabled);
    enabledSE = enabled;
    for (PlayingAudio& record : seSourceList) {
        record.ChangeMute(!enabledSE);
    }
}

// Carries the three flags over to the music and to the listed effects and voices, which
// EnabledSound leaves untouched.
void SoundManager::UpdateMute() {
    if (bgmSource) {
        bgmSource->mute = !enabledBGM;
    }
    for (PlayingAudio& record : seSourceList) {
        record.ChangeMute(!enabledSE);
    }
    for (PlayingAudio& record : voiceSourceList) {
        record.ChangeMute(!enabledVoice);
    }
}

// Lasts until ResetBGMAudioMixerGroup or until PlayBGM starts another track, as both put the
// default group back.
void SoundManager::ChangeBGMAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    if (bgmSource) {
        bgmSource->outputAudioMixerGroup = std::move(group);
    }
}

void SoundManager::ResetBGMAudioMixerGroup() {
    if (bgmSource) {
        bgmSource->outputAudioMixerGroup = defaultBGMAudioMixer;
    }
}

// --- stopping and fading --------------------------------------------------------------------------

void SoundManager::StopSE() {
    // Taken out first: removing a source may run its OnDisable, which must not meet a half-walked list.
    std::vector<PlayingAudio> list = std::move(seSourceList);
    seSourceList.clear();
    // Sounds stopped this way do not run their callbacks, since StopDestroy never calls them.
    for (PlayingAudio& record : list) {
        record.StopDestroy();
    }
}

void SoundManager::StopSELoop() {
    std::map<std::string, PlayingAudio> loops = std::move(seLoopSourceDic);
    // A moved-from map is only promised to be in a valid state, so it is emptied explicitly.
    seLoopSourceDic.clear();
    for (auto& [path, record] : loops) {
        record.StopDestroy();
    }
}

void SoundManager::StopSELoop(const std::string& filePath) {
    auto it = seLoopSourceDic.find(filePath);
    if (it == seLoopSourceDic.end()) {
        return;
    }
    // The record is moved out before the erase, which would otherwise destroy it before its source
    // could be stopped.
    PlayingAudio record = std::move(it->second);
    seLoopSourceDic.erase(it);
    record.StopDestroy();
}

void SoundManager::StopVoice() {
    // Voices cut off here do not report their end: their callbacks are dropped with the records.
    std::vector<PlayingAudio> list = std::move(voiceSourceList);
    voiceSourceList.clear();
    for (PlayingAudio& record : list) {
        record.StopDestroy();
    }
}

void SoundManager::StopAll() {
    StopBGM();
    StopSE();
    StopSELoop();
    StopVoice();
}

void SoundManager::StopAllFade(float interval) {
    // StopAll runs when the fade has finished. The music source outlives it at the faded volume,
    // and PlayBGM sets the volume again for the next track.
    FadeOut(interval, [this] { StopAll(); });
}

void SoundManager::FadeIn(float duration, Action callback) {
    Fade(duration, &FadeInFactor, std::move(callback));
}

void SoundManager::FadeOut(float duration, Action callback) {
    Fade(duration, &FadeOutFactor, std::move(callback));
}

// Shared by both directions; factor turns the progress p into the share of the normal volume.
void SoundManager::Fade(float duration, float (*factor)(float), Action callback) {
    TimedCallExtensions::CallLerpSmooth(
        *this, duration,
        [this, factor](float p) {
            // The settings are read at each step and not captured, so a volume changed during the
            // fade is taken up by the next step. New sounds started meanwhile are in the lists and
            // join in as well.
            const float f = factor(p);
            if (bgmSource) {
                bgmSource->volume = bgmVolume * f * uniqueBGMVolume;
            }
            for (PlayingAudio& record : seSourceList) {
                record.ChangeVolume(f * seVolume);
            }
            for (auto& [path, record] : seLoopSourceDic) {
                record.ChangeVolume(f * seVolume);
            }
            for (PlayingAudio& record : voiceSourceList) {
                record.ChangeVolume(f * voiceVolume);
            }
        },
        OrEmpty(std::move(callback)));
}

// --- per frame and pause --------------------------------------------------------------------------

void SoundManager::LateUpdate() {
    Reap(seSourceList);
    Reap(voiceSourceList);
}

void SoundManager::Reap(std::vector<PlayingAudio>& list) {
    // Newest first. Each ended record leaves the list before its callback runs, so a callback may
    // play or stop sounds without disturbing the walk.
    for (size_t i = list.size(); i-- > 0;) {
        // A callback may have removed more records than its own, for example through StopSE, so
        // the index is checked again before use.
        if (i >= list.size() || list[i].IsPlaying()) {
            continue;
        }
        // Moved into a local, so the record and its callback outlive the erase.
        PlayingAudio record = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        try {
            record.PlayCallBack();
        } catch (const std::exception& e) {
            Log::Errorf("SoundManager: the callback of \"{}\" failed: {}", record.name, e.what());
            // PlayCallBack destroys the source only after the callback returns, so after an
            // exception that is left to this place.
            if (AudioSource* source = record.audioSource.Get()) {
                DestroyImmediate(*source);
            }
        }
        if (!IsAlive()) {
            return; // a callback removed the manager
        }
    }
}

void SoundManager::OnApplicationPause(bool paused) {
    // Without a music source the whole pause handling is skipped, including the block on new
    // sounds.
    if (!bgmSource) {
        return;
    }
    if (paused) {
        // A return still counting down must not bring the music back while we are away again.
        TimedCallExtensions::SafeStopRoutine(*this, returnPause_);
        returnPause_ = nullptr;
        // isPause says that a pause awaits its return, and isPausing blocks one-shot sounds. The
        // first ends as soon as the application is back, the second only when ReturnPause has
        // counted down.
        isPause = true;
        // Set to 0 so that the music resumes silently and the fade in ReturnPause can bring it up.
        bgmSource->volume = 0;
        PauseBGM();
        isPausing = true;
        return;
    }
    // A return without a pause before it starts no countdown.
    if (!isPause) {
        return;
    }
    isPause = false;
    // The handle is kept so that a new pause can stop the countdown.
    returnPause_ = StartRoutine(ReturnPause());
}

Routine SoundManager::ReturnPause() {
    co_await NextFrame();
    // One frame has been waited for above, so the loop starts at 1. A ReturnPauseFrames of 3 makes
    // 3 waits in total; 1 or less makes one.
    for (int i = 1; i < ReturnPauseFrames; i = i + 1) {
        co_await NextFrame();
    }
    // One-shot sounds are allowed again just before the music resumes and fades in, which also
    // scales the listed sounds.
    isPausing = false;
    UnPauseBGM();
    FadeIn(1.0f, ActionExtensions::EmptyAction());
}

} // namespace pelto
