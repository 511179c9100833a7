#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class SceneObject;

// Hides what invites a tap (the title's pulsing prompt) while a dialog is open over the stage, and
// shows it again when the last dialog has gone. Its animators are saved first, so a ResumeAnimator on
// them picks the pulse up where it stopped instead of starting it over.
class HideWhileDialogOpen : public Behaviour {
public:
    Ref<SceneObject> target;

    void LateUpdate() override;

private:
    bool hidden_ = false;
};

} // namespace pelto
