/*
 * Combines the group settings that apply to an object by folding them, from the object up to its
 * root, through one shared walk.
 */
#include "Engine/UI/CanvasGroup.h"

#include "Engine/Core/SceneObject.h"

namespace pelto {

namespace {

// Walks the groups from `object` up, nearest first, until one ignores its parents.
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            f(*g);
            // Stops the walk only after this object's other groups are counted too; the group that
            // sets the flag still applies itself.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}

} // namespace

float CanvasGroup::AlphaOf(const SceneObject& object) {
    float alpha = 1;
    // A group at 0.5 inside another at 0.5 gives 0.25; with no groups the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableOf(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsOf(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

} // namespace pelto
