#include "Engine/Platform/DesktopSocialSdk.h"

#include "Engine/Core/Log.h"

#include <stdexcept>

namespace pelto {

void DesktopSocialSdk::Init(std::function<void()> onInitComplete) {
    if (!onInitComplete) {
        throw std::invalid_argument("the social SDK needs a completion callback to initialise");
    }
    ++initCount_;
    initialized_ = true;
    Log::Info("social SDK: initialised");
    onInitComplete();
}

void DesktopSocialSdk::ActivateApp() {
    ++activationCount_;
    Log::Infof("social SDK: app activation {}", activationCount_);
}

} // namespace pelto
