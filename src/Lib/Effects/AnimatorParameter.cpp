/*
 * Turns a controller's declared parameters into a list of kind, name hash and name, and keeps the
 * controller alive beside it. A parameter type outside the four that KindOf knows becomes NONE
 * instead of failing.
 */
#include "Lib/Effects/AnimatorParameter.h"

#include "Engine/Animation/AnimatorController.h"

#include <stdexcept>

namespace pelto {

namespace {

ParameterType KindOf(AnimatorControllerParameterType type) {
    switch (type) {
    case AnimatorControllerParameterType::Float:
        return ParameterType::FLOAT;
    case AnimatorControllerParameterType::Int:
        return ParameterType::INT;
    case AnimatorControllerParameterType::Bool:
        return ParameterType::BOOL;
    case AnimatorControllerParameterType::Trigger:
        return ParameterType::TRIGGER;
    }
    return ParameterType::NONE;
}

} // namespace

std::shared_ptr<AnimatorParameter>
AnimatorParameter::FromController(std::shared_ptr<const AnimatorController> controller) {
    if (!controller) {
        throw std::invalid_argument("AnimatorParameter::FromController: no controller");
    }
    auto asset = std::make_shared<AnimatorParameter>();
    for (const AnimatorControllerParameter& p : controller->parameters()) {
        asset->parameterInfos.push_back({KindOf(p.type), p.nameHash(), p.name});
    }
    // Moved only after the loop, which still reads through this pointer; an earlier move would
    // leave it null.
    asset->animatorController = std::move(controller);
    return asset;
}

} // namespace pelto
