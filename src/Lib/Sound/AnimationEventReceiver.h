#pragma once

#include "Engine/Animation/AnimationEvent.h"
#include "Engine/Animation/AnimationEventListener.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"

#include <string>
#include <vector>

namespace pelto {

class Animator;

// What animation clips call by name at their moments: effects and voices, vibrations, configured
// scene events, a random integer for the animator, and removing the object. The handler names and
// their parameter kinds are what the clips' events name.
class AnimationEventReceiver : public Behaviour, public AnimationEventListener {
public:
    // A group of names to draw one from.
    class FilenameArray {
    public:
        std::vector<std::string> stringArray;

        // Throws std::out_of_range for an empty group.
        const std::string& GetRandom() const;
    };

    int randomIntMin = 0;
    // Exclusive.
    int randomIntMax = 0;
    std::vector<FilenameArray> randomPlaySEFilenames;
    std::vector<FilenameArray> randomPlayVoiceFilenames;
    Event<> onEvent1;
    Event<> onEvent2;
    Event<> onEvent3;
    std::vector<Event<>> eventArray;
    Ref<Animator> animator;
    int randomIntHash;

    AnimationEventReceiver();

    void Awake() override;

    void OnPlaySE(const std::string& name);
    void OnPlaySEMaxCount(const AnimationEvent& e);
    void OnPlaySEVolume(const AnimationEvent& e);
    void OnPlayRandomSE(int index);
    void OnPlayVoice(const std::string& name);
    void OnPlayVoiceMaxCount(const AnimationEvent& e);
    void OnPlayVoiceVolume(const AnimationEvent& e);
    void OnPlayRandomVoice(int index);

    void OnPlayVibrationOnce();
    void OnPlayVibrationOnceStrong();
    void OnPlayVibrationOnceWeak();
    void OnPlayVibrationDoubleStrong();
    void OnPlayVibrationDoubleWeak();
    void OnPlayVibrationTriple();

    // A reaction's index error comes back as std::out_of_range whose message starts with the object's
    // path and a space.
    void OnEvent1();
    void OnEvent2();
    void OnEvent3();
    // Throws std::out_of_range for an index outside eventArray.
    void OnEventArray(int index);
    void OnRandomInt();

    void DestroyObject();
    void DisableObject();

private:
    static void PlaySEPath(const std::string& name, int maxCount, float volume);
    static void PlayVoicePath(const std::string& name, int maxCount, float volume);
};

} // namespace pelto
