/*
 * Calls UIFeedback::PlaySE with the stored file name whenever the slider reports a change, through
 * a listener added in Awake.
 */
#include "Lib/UI/SliderEventReceiver.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Slider.h"
#include "Lib/UI/UIFeedback.h"

namespace pelto {

void SliderEventReceiver::Awake() {
    Slider* slider = GetComponent<Slider>();
    if (!slider) {
        Log::Errorf("SliderEventReceiver on '{}' has no slider to listen to", gameObject().name);
        return;
    }
    // The listener holds a Ref, not `this`, so a call that comes after the component is gone does
    // nothing.
    Ref<SliderEventReceiver> self(this);
    slider->onValueChanged.AddListener([self](float value) {
        if (SliderEventReceiver* r = self.Get()) {
            r->OnValueChanged(value);
        }
    });
}

void SliderEventReceiver::OnValueChanged(float /*value*/) {
    UIFeedback::PlaySE(onClickPlaySEFilename);
}

} // namespace pelto
