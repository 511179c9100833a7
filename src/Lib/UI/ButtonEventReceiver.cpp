/*
 * Hooks the click event of the button on the same object in Awake and answers each click with
 * sounds and vibration through UIFeedback. Without a button it logs an error and adds no listener.
 */
#include "Lib/UI/ButtonEventReceiver.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Lib/Extensions/ListExtensions.h"
#include "Lib/UI/UIFeedback.h"

namespace pelto {

void ButtonEventReceiver::Awake() {
    Button* button = GetComponent<Button>();
    if (!button) {
        Log::Errorf("ButtonEventReceiver on '{}' has no button to listen to", gameObject().name);
        return;
    }
    // The listener holds a Ref rather than `this`, so a click after the receiver is gone finds
    // null and does nothing.
    Ref<ButtonEventReceiver> self(this);
    button->onClick.AddListener([self] {
        if (ButtonEventReceiver* r = self.Get()) {
            r->OnClick();
        }
    });
}

void ButtonEventReceiver::OnClick() {
    if (!randomPlaySEFilenames.empty()) {
        UIFeedback::PlaySE(ListExtensions::RandomChoose(randomPlaySEFilenames));
    }
    if (!randomPlayVoiceFilenames.empty()) {
        UIFeedback::PlayVoice(ListExtensions::RandomChoose(randomPlayVoiceFilenames));
    }
    UIFeedback::PlaySE(onClickPlaySEFilename);
    UIFeedback::Vibrate(vibrationType);
}

} // namespace pelto
