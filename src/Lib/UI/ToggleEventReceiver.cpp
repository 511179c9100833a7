/*
 * On waking it subscribes to the toggle beside it, and each switch to on is passed to UIFeedback
 * as a sound and a vibration.
 */
#include "Lib/UI/ToggleEventReceiver.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Toggle.h"
#include "Lib/UI/UIFeedback.h"

namespace pelto {

void ToggleEventReceiver::Awake() {
    Toggle* toggle = GetComponent<Toggle>();
    if (!toggle) {
        Log::Errorf("ToggleEventReceiver on '{}' has no toggle to listen to", gameObject().name);
        return;
    }
    // The listener holds a Ref instead of `this` and looks it up at each call, so a change is
    // dropped once Get() gives null.
    Ref<ToggleEventReceiver> self(this);
    toggle->onValueChanged.AddListener([self](bool isOn) {
        if (ToggleEventReceiver* r = self.Get()) {
            r->OnValueChanged(isOn);
        }
    });
}

void ToggleEventReceiver::OnValueChanged(bool isOn) {
    if (!isOn) {
        return;
    }
    UIFeedback::PlaySE(onClickPlaySEFilename);
    UIFeedback::Vibrate(vibrationType);
}

} // namespace pelto
