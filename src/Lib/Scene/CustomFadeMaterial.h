#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"

#include <functional>
#include <memory>

namespace pelto {

// Cross-fades the picture of the object's sprite renderer or interface image to another through the
// blend value of its material ("_MainTex" at "_TexLerp" 0, "_SubTex" at 1).
class CustomFadeMaterial : public Behaviour {
public:
    int material_TexLerp = 0;
    std::shared_ptr<Material> material;
    RoutineHandle changeRoutine;
    Ref<SpriteRenderer> spriteRenderer;
    // The running cross-fade's completion; the empty action when none runs.
    std::function<void()> changeCallback;

    CustomFadeMaterial();

    // Cross-fades to the sprite over `duration` seconds, then calls back. A running cross-fade is
    // replaced without its completion and the new one continues from the blend reached. On an
    // inactive object the picture is swapped at once and the callback called before returning.
    void Change(const std::shared_ptr<Sprite>& sprite, float duration);
    void Change(const std::shared_ptr<Sprite>& sprite, float duration, std::function<void()> callback);
    // Shows the sprite at once; a running cross-fade runs on.
    void Change(const std::shared_ptr<Sprite>& sprite);
    // Stops a running cross-fade without completing it, then shows the sprite at once.
    void ChangeImmidiate(const std::shared_ptr<Sprite>& sprite);

    void Awake() override;
    // Completes a running cross-fade at once.
    void OnDisable() override;

private:
    Material& RequireMaterial() const;
};

} // namespace pelto
