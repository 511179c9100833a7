#pragma once

#include "Engine/Core/Component.h"

namespace pelto {

class SceneObject;

// Settings for a whole branch of the interface: its graphics are drawn with their alpha multiplied by
// `alpha`, its controls answer only while `interactable`, and with `blocksRaycasts` off nothing in it
// is hit by the pointer (so taps pass through it). Groups nest: alphas multiply, the flags must hold
// at every level.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Ignore the groups above this one.
    bool ignoreParentGroups = false;

    // The combined settings of the groups on `object` and its ancestors.
    static float AlphaOf(const SceneObject& object);
    static bool InteractableOf(const SceneObject& object);
    static bool BlocksRaycastsOf(const SceneObject& object);
};

} // namespace pelto
