/*
 * Forwards animation events by name: the constructor ties each event name to a method, and that
 * method either invokes a scene event or plays a sound. The four scene events carry no data, so
 * listeners learn only that the moment has come. The sound methods do nothing when there is no
 * SoundManager.
 */
#include "Game/Runner/AnimationEventReceiverForWarrior.h"

#include "Lib/Sound/SoundManager.h"

#include <fmt/format.h>

namespace pelto {

AnimationEventReceiverForWarrior::AnimationEventReceiverForWarrior() {
    using R = AnimationEventReceiverForWarrior;
    // The strings must equal the event names set in the clips, so renaming a method leaves its
    // string as it is.
    BindAnimationEvent("Hit", &R::Hit);
    BindAnimationEvent("FootR", &R::FootR);
    BindAnimationEvent("FootL", &R::FootL);
    BindAnimationEvent("Shoot", &R::Shoot);
    BindAnimationEvent("OnPlaySE", &R::OnPlaySE);
    BindAnimationEvent("OnPlaySEMaxCount", &R::OnPlaySEMaxCount);
    BindAnimationEvent("OnPlaySEVolume", &R::OnPlaySEVolume);
}

void AnimationEventReceiverForWarrior::Hit() {
    OnHit.Invoke();
}

void AnimationEventReceiverForWarrior::FootR() {
    OnFootR.Invoke();
}

void AnimationEventReceiverForWarrior::FootL() {
    OnFootL.Invoke();
}

void AnimationEventReceiverForWarrior::Shoot() {
    OnShoot.Invoke();
}

void AnimationEventReceiverForWarrior::OnPlaySE(const std::string& filename) {
    if (SoundManager* sound = SoundManager::Instance()) {
        // The name goes through unchanged, whereas the two methods below put "Sounds/SE/" in front
        // of theirs.
        sound->PlaySE(filename, 0, 1.0f, 1.0f);
    }
}

void AnimationEventReceiverForWarrior::OnPlaySEMaxCount(const AnimationEvent& e) {
    if (SoundManager* sound = SoundManager::Instance()) {
        // An event with string "step" and int 3 plays "Sounds/SE/step" with a limit of 3 at volume
        // 1.
        sound->PlaySE(fmt::format("Sounds/SE/{0}", e.stringParameter), e.intParameter, 1.0f, 1.0f);
    }
}

void AnimationEventReceiverForWarrior::OnPlaySEVolume(const AnimationEvent& e) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySE(fmt::format("Sounds/SE/{0}", e.stringParameter), 0, e.floatParameter, 1.0f);
    }
}

} // namespace pelto
