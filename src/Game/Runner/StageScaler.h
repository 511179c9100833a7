#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class MeshRenderer;
class Transform;

// Sizes the floor strip to the run and puts the treasure chest at its far end.
class StageScaler : public Behaviour {
public:
    // The near end of the run.
    Vector3 origin;
    // Extra strip length, half of it behind the start.
    float margin = 10;
    // Texture repeats per unit of strip length.
    float textureTiling = 0.24f;
    // The treasure chest; its animator has the trigger "Open".
    Ref<Transform> chest;
    // From the strip's far end to the chest.
    float chestOffset = 2.2f;
    Ref<MeshRenderer> _renderer;
    Ref<Transform> _trn;

    // Takes the strip's node and renderer from its own object when the scene left them empty.
    void Awake() override;

    void SetStageScale(float length);
};

} // namespace pelto
