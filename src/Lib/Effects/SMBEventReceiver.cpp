/*
 * Forwards each animator state callback to its matching event, dropping the animator, state info
 * and layer index, so listeners learn only that the callback happened.
 */
#include "Lib/Effects/SMBEventReceiver.h"

namespace pelto {

void SMBEventReceiver::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
    onStateEnter.Invoke();
}

void SMBEventReceiver::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
    onStateExit.Invoke();
}

void SMBEventReceiver::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {
    onStateUpdate.Invoke();
}

void SMBEventReceiver::OnStateMove(Animator&, const AnimatorStateInfo&, int) {
    onStateMove.Invoke();
}

void SMBEventReceiver::OnStateIK(Animator&, const AnimatorStateInfo&, int) {
    onStateIK.Invoke();
}

} // namespace pelto
