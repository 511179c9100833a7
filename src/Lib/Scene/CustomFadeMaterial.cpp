/*
 * Swaps the sprite shown by a material, at once or as a timed cross-fade. A fade puts the new
 * texture in _SubTex and raises _TexLerp to 1; its completion then moves the texture to _MainTex
 * and returns _TexLerp to 0. changeRoutine is the running fade and changeCallback its pending
 * completion, an empty action when none is due. Awake has to find a material before a change can
 * succeed.
 */
#include "Lib/Scene/CustomFadeMaterial.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Render/Shader.h"
#include "Engine/UI/Image.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <stdexcept>

namespace pelto {

namespace {

const std::shared_ptr<Sprite>& RequireSprite(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) {
        throw std::invalid_argument("CustomFadeMaterial::Change needs a sprite, got none");
    }
    return sprite;
}

} // namespace

// Starts with a callable that does nothing, because OnDisable calls changeCallback without a check
// and an empty std::function would throw.
CustomFadeMaterial::CustomFadeMaterial() : changeCallback(ActionExtensions::EmptyAction()) {}

void CustomFadeMaterial::Awake() {
    material_TexLerp = Shader::PropertyToID("_TexLerp");
    if (Image* image = GetComponent<Image>()) {
        material = image->material;
    }
    // The sprite renderer wins when both exist; it blends on its own copy of the material.
    if (SpriteRenderer* renderer = GetComponent<SpriteRenderer>()) {
        spriteRenderer = renderer;
        // Called for its effect, with the result dropped: it has to precede sharedMaterial() for
        // that to return the renderer's own copy.
        renderer->material();
        material = renderer->sharedMaterial();
    }
}

Material& CustomFadeMaterial::RequireMaterial() const {
    if (!material) {
        throw std::logic_error("CustomFadeMaterial on \"" + name() +
                               "\" has no material: give its image one or add a sprite renderer");
    }
    return *material;
}

// Filling both slots with the same texture makes the picture independent of _TexLerp, which is
// left as it is. A null sprite throws before either slot is written.
void CustomFadeMaterial::Change(const std::shared_ptr<Sprite>& sprite) {
    Material& m = RequireMaterial();
    m.SetTexture("_SubTex", RequireSprite(sprite)->texture);
    m.SetTexture("_MainTex", sprite->texture);
    if (spriteRenderer) {
        spriteRenderer->sprite = sprite;
    }
}

void CustomFadeMaterial::Change(const std::shared_ptr<Sprite>& sprite, float duration) {
    Change(sprite, duration, ActionExtensions::EmptyAction());
}

void CustomFadeMaterial::Change(const std::shared_ptr<Sprite>& sprite, float duration,
                                std::function<void()> callback) {
    // Sprite, callback and material are checked before the running fade is stopped, so a call
    // rejected here leaves that fade going.
    RequireSprite(sprite);
    if (!callback) {
        throw std::invalid_argument(
            "CustomFadeMaterial::Change: the callback is empty; pass ActionExtensions::EmptyAction()");
    }
    Material& m = RequireMaterial();
    TimedCallExtensions::SafeStopRoutine(*this, changeRoutine);
    // The stopped cross-fade is never completed, so disabling must not complete it later either.
    changeCallback = ActionExtensions::EmptyAction();
    // An inactive object skips the fade: the sprite is set directly and the callback runs before
    // this method returns.
    if (!gameObject().activeInHierarchy()) {
        Change(sprite);
        callback();
        return;
    }
    m.SetTexture("_SubTex", sprite->texture);
    // After an interrupted fade the weight continues from where it stopped: from 0.4, halfway is
    // Lerp(0.4, 1, 0.5) = 0.7.
    const float from = m.GetFloat(material_TexLerp);
    changeCallback = [this, sprite, callback = std::move(callback)] {
        // Cleared first so that a later OnDisable does not complete the same fade again. The
        // callback runs last and may start another Change, whose new completion a later reset
        // would wipe out.
        changeCallback = ActionExtensions::EmptyAction();
        Material& target = RequireMaterial();
        target.SetTexture("_MainTex", sprite->texture);
        target.SetFloat(material_TexLerp, 0);
        if (spriteRenderer) {
            spriteRenderer->sprite = sprite;
        }
        callback();
    };
    auto step = [this, from](float p) {
        RequireMaterial().SetFloat(material_TexLerp, Mathf::Lerp(from, 1, p));
    };
    changeRoutine = TimedCallExtensions::CallLerpSmooth(*this, duration, step, changeCallback);
}

// Drops a running fade without completing it, so the callback given to that fade is not called.
void CustomFadeMaterial::ChangeImmidiate(const std::shared_ptr<Sprite>& sprite) {
    TimedCallExtensions::SafeStopRoutine(*this, changeRoutine);
    changeCallback = ActionExtensions::EmptyAction();
    Change(sprite);
}

// Disabling during a fade finishes it at once, with the new sprite in place and its callback
// called. The routine is stopped first so that it cannot go on fading afterwards.
void CustomFadeMaterial::OnDisable() {
    TimedCallExtensions::SafeStopRoutine(*this, changeRoutine);
    // A copy: the completion resets changeCallback while it runs.
    const std::function<void()> completion = changeCallback;
    completion();
}

} // namespace pelto
