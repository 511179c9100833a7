#include "Lib/Scene/BackButtonManager.h"

#include "Engine/Core/Input.h"
#include "Lib/Extensions/ActionExtensions.h"

#include <utility>

namespace pelto {

BackButtonManager::BackButtonManager() : genericBackAction(ActionExtensions::EmptyAction()) {}

void BackButtonManager::SetGenericAction(Action callback) {
    genericBackAction = callback ? std::move(callback) : ActionExtensions::EmptyAction();
}

void BackButtonManager::SetAction(BackAction callback) {
    backActionStack.push(callback ? std::move(callback) : ActionExtensions::EmptyActionBool());
}

void BackButtonManager::SetAction(Action callback) {
    if (!callback) {
        callback = ActionExtensions::EmptyAction();
    }
    backActionStack.push([callback = std::move(callback)](bool) { callback(); });
}

void BackButtonManager::PopAction() {
    PopAction(false);
}

void BackButtonManager::PopAction(bool isPressedBackButton) {
    if (backActionStack.empty()) {
        return;
    }
    // Taken off before the call: a handler that opens the next dialog pushes above what is left.
    BackAction action = std::move(backActionStack.top());
    backActionStack.pop();
    try {
        action(isPressedBackButton);
    } catch (...) {
        // A failing handler must not keep the button from working; it is gone either way.
    }
}

void BackButtonManager::DestroyOneAction() {
    if (!backActionStack.empty()) {
        backActionStack.pop();
    }
}

void BackButtonManager::DestroyAllAction() {
    backActionStack = {};
}

void BackButtonManager::Update() {
    if (!isEnable || !Input::GetKeyDown(KeyCode::Escape)) {
        return;
    }
    if (backActionStack.empty()) {
        genericBackAction();
    } else {
        PopAction(true);
    }
}

} // namespace pelto
