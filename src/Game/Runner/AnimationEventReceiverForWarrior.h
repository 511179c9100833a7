#pragma once

#include "Engine/Animation/AnimationEvent.h"
#include "Engine/Animation/AnimationEventListener.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Event.h"

#include <string>

namespace pelto {

// Sits on a fighter's animated model and turns the clips' events into scene events: the attack's hit
// moment, the footfalls and the bowgun's release, plus the effect sounds the clips name. The fighter's
// template binds OnHit to the fighter's OnHit (and OnShoot to an archer's OnShoot).
class AnimationEventReceiverForWarrior : public Behaviour, public AnimationEventListener {
public:
    Event<> OnHit;
    Event<> OnFootR;
    Event<> OnFootL;
    Event<> OnShoot;

    AnimationEventReceiverForWarrior();

    void Hit();
    void FootR();
    void FootL();
    void Shoot();
    void OnPlaySE(const std::string& filename);
    // "Sounds/SE/<string parameter>" at most <int parameter> at once.
    void OnPlaySEMaxCount(const AnimationEvent& e);
    // "Sounds/SE/<string parameter>" at volume <float parameter>.
    void OnPlaySEVolume(const AnimationEvent& e);
};

} // namespace pelto
