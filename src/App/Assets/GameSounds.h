#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class AudioClip;

// Every sound the game plays, synthesized by our own code when the game starts: the effects, one
// looping music track per stage mode and the voices, stored under "Sounds/SE/", "Sounds/BGM/" and
// "Sounds/Voice/" in the resource store.
class GameSounds {
public:
    static constexpr const char* SnowballMusic = "bgm_snowball";
    static constexpr const char* RunnerMusic = "bgm_runner";
    static constexpr const char* CheerVoice = "voice_cheer";
    // The interface's own: a button used, a switch turned on, a slider moved.
    static constexpr const char* ButtonEffect = "se_button";
    static constexpr const char* ToggleEffect = "se_toggle";
    static constexpr const char* SliderEffect = "se_slider";

    // The effect, music and voice names, in the order they are made.
    static const std::vector<std::string>& EffectNames();
    static const std::vector<std::string>& MusicNames();
    static const std::vector<std::string>& VoiceNames();

    // Every clip by its resource path; made once per process.
    static const std::map<std::string, std::shared_ptr<AudioClip>>& All();
    // Puts every clip in the resource store (again, if something replaced one).
    static void RegisterAll();
};

} // namespace pelto
