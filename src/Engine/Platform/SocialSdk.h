#pragma once

#include <functional>
#include <memory>

namespace pelto {

// The social network's SDK, for its app analytics: initialise once, then report each activation of
// the app. Each engine has its own; the desktop one unless another was set. Main thread only.
class SocialSdk {
public:
    virtual ~SocialSdk();

    virtual bool IsInitialized() const = 0;
    // Calls `onInitComplete` once the SDK is ready (it may be at once).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // Reports one activation of the app.
    virtual void ActivateApp() = 0;

    // The current engine's SDK.
    static SocialSdk& Current();
    // Makes `sdk` the current engine's (null brings back a fresh desktop one) and returns the one before.
    static std::shared_ptr<SocialSdk> SetCurrent(std::shared_ptr<SocialSdk> sdk);
};

} // namespace pelto
