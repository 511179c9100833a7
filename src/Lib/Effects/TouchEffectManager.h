#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Math/Vector3.h"
#include "Engine/UI/RaycastResult.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <vector>

namespace pelto {

class Camera;
class Transform;

// Shows `effectTemplate` wherever the screen is pressed, as a child of its own node. The effects live in
// the interface's space, where a node's position is its screen pixel, so the press's pixel is where the
// effect appears. Nothing shows without a camera to look through, or when the press lands on an
// interface piece whose object's name contains "shareButton" (that press stays clean for the capture).
class TouchEffectManager : public SceneSingleton<TouchEffectManager> {
public:
    TemplateRef effectTemplate;
    std::vector<RaycastResult> raycastResults;

    // An effect at `position`, unturned, under `parent`. Does nothing without a template.
    void InstantiateEffect(Vector3 position, Transform& parent);
    // Destroys every child of this node whose name contains the template's name.
    void AllDestroyEffects();

    // The camera a press is seen through: with several cameras the one of greatest depth above -10 (the
    // first among equals), else the main camera; null when there is none.
    static Camera* EffectCamera();

    void Update() override;
};

} // namespace pelto
