/*
 * Takes a snapshot of an animator and plays it back when the component is enabled again. Awake
 * finds the animator and gives each layer an empty entry; Save fills the layer and parameter lists
 * and sets saved_. OnEnable calls Restore, which changes nothing until saved_ is set.
 * RestoreAnimator runs Save, not Restore, over a whole subtree.
 */
#include "Lib/Effects/ResumeAnimator.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Lib/Extensions/TransformExtensions.h"

namespace pelto {

void ResumeAnimator::Awake() {
    if (Animator* a = GetComponent<Animator>()) {
        anim = Ref<Animator>(*a);
        layerInfo.assign(static_cast<size_t>(a->layerCount()), LayerInfo{});
    }
}

void ResumeAnimator::Save() {
    Animator* a = anim.Get();
    // Without an animator the earlier snapshot and saved_ stay as they were.
    if (!a) {
        return;
    }
    // The controller may have been swapped since Awake: keep one entry per layer it has now.
    layerInfo.resize(static_cast<size_t>(a->layerCount()));
    for (int i = 0; i < a->layerCount(); ++i) {
        const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(i);
        layerInfo[static_cast<size_t>(i)] = {info.fullPathHash, info.normalizedTime};
    }
    saved_ = true;
    if (!parameter) {
        return;
    }
    // Slots match parameterInfos by index, and a new slot holds monostate, which Restore skips.
    parameters.resize(parameter->parameterInfos.size());
    for (size_t i = 0; i < parameter->parameterInfos.size(); ++i) {
        const AnimatorParameterInfo& p = parameter->parameterInfos[i];
        switch (p.type) {
        case ParameterType::FLOAT:
            parameters[i] = a->GetFloat(p.hashName);
            break;
        case ParameterType::INT:
            parameters[i] = a->GetInteger(p.hashName);
            break;
        case ParameterType::BOOL:
        case ParameterType::TRIGGER:
            parameters[i] = a->GetBool(p.hashName);
            break;
        case ParameterType::NONE:
            break;
        }
    }
}

void ResumeAnimator::Restore() {
    Animator* a = anim.Get();
    if (!a) {
        return;
    }
    // Before a save there is nowhere to go back to (a hash of 0 names no state): the animator starts
    // as it would without this component.
    if (!saved_) {
        return;
    }
    // Layers may have been added or removed since the save: with 3 saved and 2 now, only layers 0
    // and 1 are played.
    const int layers = std::min(a->layerCount(), static_cast<int>(layerInfo.size()));
    for (int i = 0; i < layers; ++i) {
        const LayerInfo& l = layerInfo[static_cast<size_t>(i)];
        a->Play(l.nameHash, i, l.time);
    }
    if (!parameter || parameters.empty()) {
        return;
    }
    const size_t count = std::min(parameters.size(), parameter->parameterInfos.size());
    for (size_t i = 0; i < count; ++i) {
        const AnimatorParameterInfo& p = parameter->parameterInfos[i];
        const Value& v = parameters[i];
        // A value is written only if its stored type still fits the entry at that index: an int
        // saved where a FLOAT is now listed matches no branch and is dropped.
        if (const float* f = std::get_if<float>(&v); f && p.type == ParameterType::FLOAT) {
            a->SetFloat(p.hashName, *f);
        } else if (const int* n = std::get_if<int>(&v); n && p.type == ParameterType::INT) {
            a->SetInteger(p.hashName, *n);
        } else if (const bool* b = std::get_if<bool>(&v);
                   b && (p.type == ParameterType::BOOL || p.type == ParameterType::TRIGGER)) {
            a->SetBool(p.hashName, *b);
        }
    }
}

void ResumeAnimator::OnEnable() {
    Restore();
}

void ResumeAnimator::RestoreAnimator(SceneObject& target) {
    auto save = [](ResumeAnimator& r) { r.Save(); };
    // The first call covers the target itself, the second what lies below it.
    TransformExtensions::FindComponents<ResumeAnimator>(target.transform(), save);
    TransformExtensions::FindAllChildrensComponent<ResumeAnimator>(target.transform(), save);
}

} // namespace pelto
