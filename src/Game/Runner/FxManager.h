#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <string>
#include <vector>

namespace pelto {

class SceneObject;
class Transform;

// Makes the runner's one-shot effects from their templates; every effect, arrow and dropped weapon
// lives under one container.
class FxManager : public SceneSingleton<FxManager> {
public:
    Ref<Transform> particleContainer;
    // Effect templates, each removing itself once played (a ParticleDestroyer on its root).
    std::vector<TemplateRef> particles;

    // A copy of the template at `index` at `pos`, unrotated; none for an index out of range.
    SceneObject* CreateFx(int index, Vector3 pos);
    // The same for the first template named `name`; a missing name is logged.
    SceneObject* CreateFx(const std::string& name, Vector3 pos);
};

} // namespace pelto
