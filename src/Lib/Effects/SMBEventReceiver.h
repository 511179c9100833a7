#pragma once

#include "Engine/Animation/StateMachineBehaviour.h"
#include "Engine/Core/Event.h"

namespace pelto {

// Put on an animator state, it turns the state's call-backs into events that scene code listens to:
// entering, leaving, each update, each root-motion step and each inverse-kinematics step.
class SMBEventReceiver : public StateMachineBehaviour {
public:
    Event<> onStateEnter;
    Event<> onStateExit;
    Event<> onStateUpdate;
    Event<> onStateMove;
    Event<> onStateIK;

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateMove(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateIK(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
};

} // namespace pelto
