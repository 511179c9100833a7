/*
 * Turns the events of animation clips into sounds, vibrations, configured events and changes to
 * the object. The constructor binds the handlers under the names that clips use, and an event then
 * reaches its handler with the kind of parameter the handler takes. Sound handlers build a path
 * under a fixed folder and pass it to SoundManager, and vibration handlers forward to
 * VibrationManager; both do nothing without a manager instance. OnRandomInt depends on the
 * animator that Awake looks up.
 */
#include "Lib/Sound/AnimationEventReceiver.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Extensions/ArrayExtensions.h"
#include "Lib/Extensions/TransformExtensions.h"
#include "Lib/Sound/SoundManager.h"

#include <fmt/format.h>

#include <stdexcept>

namespace pelto {

// Both the draw and the error for an empty group come from RandomChoose.
const std::string& AnimationEventReceiver::FilenameArray::GetRandom() const {
    return ArrayExtensions::RandomChoose(stringArray);
}

// The parameter's hash is computed once here, so OnRandomInt does not have to hash the name at
// each event.
AnimationEventReceiver::AnimationEventReceiver() : randomIntHash(Animator::StringToHash("RandomInt")) {
    using R = AnimationEventReceiver;
    // The strings are the link to the clips: a method can be renamed freely, but a changed string
    // cuts off the clips that use it. Handlers that need two values take the whole AnimationEvent;
    // the others take a string, an int or nothing.
    BindAnimationEvent("OnPlaySE", &R::OnPlaySE);
    BindAnimationEvent("OnPlaySEMaxCount", &R::OnPlaySEMaxCount);
    BindAnimationEvent("OnPlaySEVolume", &R::OnPlaySEVolume);
    BindAnimationEvent("OnPlayRandomSE", &R::OnPlayRandomSE);
    BindAnimationEvent("OnPlayVoice", &R::OnPlayVoice);
    BindAnimationEvent("OnPlayVoiceMaxCount", &R::OnPlayVoiceMaxCount);
    BindAnimationEvent("OnPlayVoiceVolume", &R::OnPlayVoiceVolume);
    BindAnimationEvent("OnPlayRandomVoice", &R::OnPlayRandomVoice);
    BindAnimationEvent("OnPlayVibrationOnce", &R::OnPlayVibrationOnce);
    BindAnimationEvent("OnPlayVibrationOnceStrong", &R::OnPlayVibrationOnceStrong);
    BindAnimationEvent("OnPlayVibrationOnceWeak", &R::OnPlayVibrationOnceWeak);
    BindAnimationEvent("OnPlayVibrationDoubleStrong", &R::OnPlayVibrationDoubleStrong);
    BindAnimationEvent("OnPlayVibrationDoubleWeak", &R::OnPlayVibrationDoubleWeak);
    BindAnimationEvent("OnPlayVibrationTriple", &R::OnPlayVibrationTriple);
    BindAnimationEvent("OnEvent1", &R::OnEvent1);
    BindAnimationEvent("OnEvent2", &R::OnEvent2);
    BindAnimationEvent("OnEvent3", &R::OnEvent3);
    BindAnimationEvent("OnEventArray", &R::OnEventArray);
    BindAnimationEvent("OnRandomInt", &R::OnRandomInt);
    BindAnimationEvent("DestroyObject", &R::DestroyObject);
    BindAnimationEvent("DisableObject", &R::DisableObject);
}

void AnimationEventReceiver::Awake() {
    // Looked up on the same object. It may be missing, which OnRandomInt checks for when it needs
    // it.
    animator = GetComponent<Animator>();
}

// --- sounds ---------------------------------------------------------------------------------------

void AnimationEventReceiver::PlaySEPath(const std::string& name, int maxCount, float volume) {
    if (SoundManager* manager = SoundManager::Instance()) {
        // The name "door" becomes "Sounds/SE/door". As the result contains a slash, SoundManager
        // takes it as a full path and adds no folder of its own.
        manager->PlaySE(fmt::format("Sounds/SE/{0}", name), maxCount, volume, 1.0f);
    }
}

void AnimationEventReceiver::PlayVoicePath(const std::string& name, int maxCount, float volume) {
    if (SoundManager* manager = SoundManager::Instance()) {
        // Works like PlaySEPath, but with the voice folder and the voice list, so voices follow
        // their own volume and switch.
        manager->PlayVoice(fmt::format("Sounds/VOICE/{0}", name), maxCount, volume, 1.0f);
    }
}

// A limit of 0 puts no bound on how many copies sound at once. The volume of 1 is the sound's own
// share, which SoundManager still multiplies by the effect volume.
void AnimationEventReceiver::OnPlaySE(const std::string& name) {
    PlaySEPath(name, 0, 1.0f);
}

// The event's string is the name and its int is the limit; its float is not read.
void AnimationEventReceiver::OnPlaySEMaxCount(const AnimationEvent& e) {
    PlaySEPath(e.stringParameter, e.intParameter, 1.0f);
}

// The event's float is the sound's own volume; its int is not read, so no limit applies.
void AnimationEventReceiver::OnPlaySEVolume(const AnimationEvent& e) {
    PlaySEPath(e.stringParameter, 0, e.floatParameter);
}

// The index picks a group and the draw picks a name within it, so one clip event can sound
// different each time. An index past the last group plays nothing.
void AnimationEventReceiver::OnPlayRandomSE(int index) {
    if (index < static_cast<int>(randomPlaySEFilenames.size())) {
        PlaySEPath(randomPlaySEFilenames.at(static_cast<size_t>(index)).GetRandom(), 0, 1.0f);
    }
}

void AnimationEventReceiver::OnPlayVoice(const std::string& name) {
    PlayVoicePath(name, 0, 1.0f);
}

void AnimationEventReceiver::OnPlayVoiceMaxCount(const AnimationEvent& e) {
    PlayVoicePath(e.stringParameter, e.intParameter, 1.0f);
}

void AnimationEventReceiver::OnPlayVoiceVolume(const AnimationEvent& e) {
    PlayVoicePath(e.stringParameter, 0, e.floatParameter);
}

// Draws from the voice groups, which are numbered separately from the effect groups.
void AnimationEventReceiver::OnPlayRandomVoice(int index) {
    if (index < static_cast<int>(randomPlayVoiceFilenames.size())) {
        PlayVoicePath(randomPlayVoiceFilenames.at(static_cast<size_t>(index)).GetRandom(), 0, 1.0f);
    }
}

// --- vibration ------------------------------------------------------------------------------------

void AnimationEventReceiver::OnPlayVibrationOnce() {
    // The pattern itself is VibrationManager's business; this handler and the five after it differ
    // only in the method they forward to.
    if (VibrationManager* manager = VibrationManager::Instance()) {
        manager->PlayVibrationOnce();
    }
}

void AnimationEventReceiver::OnPlayVibrationOnceStrong() {
    if (VibrationManager* manager = VibrationManager::Instance()) {
        manager->PlayVibrationOnceStrong();
    }
}

void AnimationEventReceiver::OnPlayVibrationOnceWeak() {
    if (VibrationManager* manager = VibrationManager::Instance()) {
        manager->PlayVibrationOnceWeak();
    }
}

void AnimationEventReceiver::OnPlayVibrationDoubleStrong() {
    if (VibrationManager* manager = VibrationManager::Instance()) {
        manager->PlayVibrationDoubleStrong();
    }
}

void AnimationEventReceiver::OnPlayVibrationDoubleWeak() {
    if (VibrationManager* manager = VibrationManager::Instance()) {
        manager->PlayVibrationDoubleWeak();
    }
}

void AnimationEventReceiver::OnPlayVibrationTriple() {
    if (VibrationManager* manager = VibrationManager::Instance()) {
        manager->PlayVibrationTriple();
    }
}

// --- events ---------------------------------------------------------------------------------------

void AnimationEventReceiver::OnEvent1() {
    // The error is thrown again with the same type, so code that catches std::out_of_range still
    // does. Exceptions of other types pass through unchanged.
    try {
        onEvent1.Invoke();
    } catch (const std::out_of_range& e) {
        // Which of the many receivers in a scene failed is what the message must tell.
        throw std::out_of_range(TransformExtensions::GetPath(transform()) + " " + e.what());
    }
}

void AnimationEventReceiver::OnEvent2() {
    // An exception from a reaction passes through as it is, without the path that OnEvent1 adds.
    onEvent2.Invoke();
}

void AnimationEventReceiver::OnEvent3() {
    onEvent3.Invoke();
}

void AnimationEventReceiver::OnEventArray(int index) {
    // The size is cast to int to keep the comparison signed. With three events, 0 to 2 are
    // accepted, and -1 and 3 throw.
    if (index < 0 || index >= static_cast<int>(eventArray.size())) {
        throw std::out_of_range(
            fmt::format("AnimationEventReceiver::OnEventArray: index {} is outside the {} "
                        "events of \"{}\"",
                        index, eventArray.size(), TransformExtensions::GetPath(transform())));
    }
    eventArray[static_cast<size_t>(index)].Invoke();
}

void AnimationEventReceiver::OnRandomInt() {
    // A missing animator is logged with the object's path and the event is skipped, so the clip's
    // other events are not affected.
    Animator* a = animator.Get();
    if (!a) {
        Log::Warningf("AnimationEventReceiver on \"{}\" has no animator to set \"RandomInt\" on",
                      TransformExtensions::GetPath(transform()));
        return;
    }
    // With a minimum of 0 and a maximum of 3, the value is 0, 1 or 2.
    a->SetInteger(randomIntHash, Random::Range(randomIntMin, randomIntMax));
}

// --- the object -----------------------------------------------------------------------------------

void AnimationEventReceiver::DestroyObject() {
    // The whole object goes, not just this component.
    Destroy(gameObject());
}

void AnimationEventReceiver::DisableObject() {
    // The object is kept and can be activated again, unlike after DestroyObject.
    gameObject().SetActive(false);
}

} // namespace pelto
