#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class AudioClip;

// Every sound the game plays, synthesized by our own code: the effects, one looping music track per
// stage mode and the voices, stored under "Sounds/SE/", "Sounds/BGM/" and "Sounds/Voice/" in the
// resource store. A clip mixes its samples when they are first needed, so a silent run (which only
// keeps time with its clips) never mixes any; a run that is heard prepares them all up front.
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
    // Starts mixing every clip on a few worker threads and returns; a clip played before its turn
    // is mixed by the player's thread (or waited for, when a worker has it in hand). Once per process.
    static void Prepare();
    // Waits until Prepare's workers are done (at once when it was never called).
    static void WaitUntilPrepared();
};

} // namespace pelto
