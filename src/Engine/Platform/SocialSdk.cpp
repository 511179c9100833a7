/*
 * Keeps the SDK in a subsystem of the current engine, so Current and SetCurrent both work on that
 * engine's slot.
 */
#include "Engine/Platform/SocialSdk.h"

#include "Engine/Core/Engine.h"
#include "Engine/Platform/DesktopSocialSdk.h"

namespace pelto {

namespace {

// One engine's SDK.
struct CurrentSocialSdk {
    std::shared_ptr<SocialSdk> sdk = std::make_shared<DesktopSocialSdk>();
};

} // namespace

SocialSdk::~SocialSdk() = default;

SocialSdk& SocialSdk::Current() {
    return *Engine::Current().Subsystem<CurrentSocialSdk>().sdk;
}

std::shared_ptr<SocialSdk> SocialSdk::SetCurrent(std::shared_ptr<SocialSdk> sdk) {
    auto& slot = Engine::Current().Subsystem<CurrentSocialSdk>().sdk;
    std::shared_ptr<SocialSdk> before = std::move(slot);
    // The slot is never left empty, as Current dereferences it unchecked.
    slot = sdk ? std::move(sdk) : std::make_shared<DesktopSocialSdk>();
    return before;
}

} // namespace pelto
