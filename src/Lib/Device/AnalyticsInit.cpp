#include "Lib/Device/AnalyticsInit.h"

#include "Engine/Platform/SocialSdk.h"

namespace pelto {

void AnalyticsInit::Awake() {
    Activate();
}

void AnalyticsInit::OnApplicationPause(bool paused) {
    if (!paused) {
        Activate();
    }
}

void AnalyticsInit::Activate() {
    SocialSdk& sdk = SocialSdk::Current();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        // The SDK may finish later; the activation is reported to whichever SDK is current then.
        sdk.Init([] { SocialSdk::Current().ActivateApp(); });
    }
}

} // namespace pelto
