#pragma once

namespace pelto {

class Animator;
struct AnimatorStateInfo;

// Code attached to an animator state. Each animator that plays the controller makes its own instance
// (Animator::GetBehaviour finds it); the animator calls it when the state is entered, in each step
// while it plays (during a cross-fade too) and when it is left.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}
    // After each step's update, while the animator applies root motion (the behaviour may move the
    // object itself), and while the state's layer has its inverse-kinematics pass on.
    virtual void OnStateMove(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}
    virtual void OnStateIK(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                           int /*layerIndex*/) {}
};

} // namespace pelto
