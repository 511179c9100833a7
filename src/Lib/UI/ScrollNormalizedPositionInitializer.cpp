/*
 * Counts the active items in a scroll view's content and sets the normalised scroll position from
 * that count and an index. Without a scroll view or content it logs an error and does nothing.
 */
#include "Lib/UI/ScrollNormalizedPositionInitializer.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/ScrollRect.h"

namespace pelto {

void ScrollNormalizedPositionInitializer::Start() {
    ScrollRect* scroll = GetComponent<ScrollRect>();
    if (!scroll || !scroll->content.Get()) {
        Log::Errorf("'{}' has no scroll view with a content to position", gameObject().name);
        return;
    }
    int n = 0;
    for (const Transform* child : scroll->content->transform().children()) {
        n += child->gameObject().activeSelf() ? 1 : 0;
    }
    // This also keeps the divisor below from being 0.
    if (n < 2) {
        return;
    }
    const float share = static_cast<float>(firstIndex + 1) / static_cast<float>(n - 1);
    if (initializeHorizontal) {
        scroll->SetHorizontalNormalizedPosition(share);
    }
    if (initializeVertical) {
        // Vertical positions run from 0 at the bottom to 1 at the top, so the share is turned
        // round.
        scroll->SetVerticalNormalizedPosition(1 - share);
    }
}

} // namespace pelto
