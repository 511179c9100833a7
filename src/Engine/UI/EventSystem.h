#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/PointerEventData.h"
#include "Engine/UI/RaycastResult.h"

#include <vector>

namespace pelto {

// Finds the interface pieces under a screen point. The graphics are drawn in scene order (scenes in
// load order, each depth first from its roots, children in order), so later ones lie on top.
class EventSystem : public Behaviour {
public:
    // The first event system on an active object in the loaded scenes, or null.
    static EventSystem* current();

    // Clears `raycastResults`, then fills it with every active raycast-target graphic covering the
    // event's position, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const;
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
};

} // namespace pelto
