/*
 * Reads a component's name and engine through its scene object, which must be set first.
 */
#include "Engine/Core/Component.h"

#include "Engine/Core/SceneObject.h"

namespace pelto {

Component::~Component() = default;

const std::string& Component::name() const {
    return gameObject_->name;
}

Engine& Component::engine() const {
    return gameObject_->engine();
}

} // namespace pelto
