/*
 * Checks for open dialogs in LateUpdate and switches the target off or on. `hidden_` records that
 * the hiding was done here, so a target that was already inactive is not shown when the dialogs
 * close.
 */
#include "App/Scenes/HideWhileDialogOpen.h"

#include "Engine/Core/SceneObject.h"
#include "Lib/Effects/ResumeAnimator.h"
#include "Lib/Scene/DialogManager.h"

namespace pelto {

void HideWhileDialogOpen::LateUpdate() {
    SceneObject* t = target.Get();
    if (!t) {
        return;
    }
    DialogManager* dialogs = DialogManager::FindInstance();
    const bool open = dialogs && dialogs->AnyOpen();
    if (open && !hidden_ && t->activeSelf()) {
        ResumeAnimator::RestoreAnimator(*t);
        t->SetActive(false);
        hidden_ = true;
    } else if (!open && hidden_) {
        t->SetActive(true);
        hidden_ = false;
    }
}

} // namespace pelto
