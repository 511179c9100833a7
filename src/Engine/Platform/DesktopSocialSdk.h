#pragma once

#include "Engine/Platform/SocialSdk.h"

namespace pelto {

// The desktop stand-in: keeps what it was told and logs one line per activation, so a run shows
// what a phone would have reported. Initialising completes at once.
class DesktopSocialSdk : public SocialSdk {
public:
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;

    int initCount() const { return initCount_; }
    int activationCount() const { return activationCount_; }

private:
    bool initialized_ = false;
    int initCount_ = 0;
    int activationCount_ = 0;
};

} // namespace pelto
