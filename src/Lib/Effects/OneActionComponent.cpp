#include "Lib/Effects/OneActionComponent.h"

#include "Engine/Core/SceneObject.h"

#include <stdexcept>

namespace pelto {

void OneActionComponent::SetAction(std::function<void()> newAction) {
    if (!newAction) {
        throw std::invalid_argument("OneActionComponent::SetAction: the action is empty");
    }
    action = std::move(newAction);
    hasAction = true;
}

void OneActionComponent::Update() {
    if (!hasAction) {
        return;
    }
    hasAction = false;
    // The object goes even when the action throws: a half-run action must not run again next frame.
    Destroy(gameObject());
    std::function<void()> run = std::move(action);
    action = nullptr;
    run();
}

} // namespace pelto
