#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"

namespace pelto {

// Where one copy of a bundle's template goes, and who hears of it.
struct AssetBundleParentPack {
    // Raised with the new copy's node.
    class CallBackEvent : public Event<Transform&> {};

    Ref<Transform> parent;
    CallBackEvent callback;
};

} // namespace pelto
