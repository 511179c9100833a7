/*
 * Keeps a list of dialogs from request to unload, and holds the time scale at 0 until that list is
 * empty. Open adds an entry, starts the load and pushes a back-button handler. The handler and
 * Close both end in Dismiss, which marks the entry and starts the routine that unloads the scene;
 * Forget then removes the entry.
 */
#include "Lib/Scene/DialogManager.h"

#include "Engine/Core/Ref.h"
#include "Engine/Core/Time.h"
#include "Lib/Scene/BackButtonManager.h"
#include "Lib/Scene/TransitionManager.h"

#include <algorithm>

namespace pelto {

bool DialogManager::Open(GameScenes scene) {
    if (Find(scene)) {
        return false;
    }
    TransitionManager* transitions = TransitionManager::Instance();
    BackButtonManager* back = BackButtonManager::Instance();
    if (!transitions || !back) {
        return false;
    }
    // Only the first dialog saves the scale. A second one would save the 0 set here, and the stage
    // would stay frozen after both had gone.
    if (openDialogs.empty() && pauseWhileOpen && !paused_) {
        resumeTimeScale_ = Time::TimeScale();
        paused_ = true;
        Time::SetTimeScale(0);
    }
    openDialogs.push_back({scene});
    transitions->LoadSceneAdditive(scene);
    // The handler may outlive this manager, so it holds a Ref and checks it instead of capturing
    // the bare pointer.
    const Ref<DialogManager> self(this);
    back->SetAction([self, scene](bool) {
        if (DialogManager* manager = self.Get()) {
            manager->Dismiss(scene);
        }
    });
    return true;
}

void DialogManager::Close(GameScenes scene) {
    if (!IsOpen(scene)) {
        return;
    }
    // IsOpen has just found an entry that is not closing, so the search cannot end empty and top
    // may be dereferenced.
    auto top = std::find_if(openDialogs.rbegin(), openDialogs.rend(),
                            [](const OpenDialog& d) { return !d.closing; });
    BackButtonManager* back = BackButtonManager::FindInstance();
    if (top->scene == scene && back && !back->backActionStack.empty()) {
        back->PopAction();
    }
    // Without its handler on top (someone emptied the stack), it still closes.
    Dismiss(scene);
}

bool DialogManager::IsOpen(GameScenes scene) const {
    const OpenDialog* d = Find(scene);
    return d && !d->closing;
}

bool DialogManager::AnyOpen() const {
    return std::any_of(openDialogs.begin(), openDialogs.end(),
                       [](const OpenDialog& d) { return !d.closing; });
}

// Finds closing entries too, which is why Open refuses a scene still on its way out. The pointer
// goes stale once the list grows or shrinks.
DialogManager::OpenDialog* DialogManager::Find(GameScenes scene) {
    auto it = std::find_if(openDialogs.begin(), openDialogs.end(),
                           [scene](const OpenDialog& d) { return d.scene == scene; });
    return it == openDialogs.end() ? nullptr : &*it;
}

const DialogManager::OpenDialog* DialogManager::Find(GameScenes scene) const {
    return const_cast<DialogManager*>(this)->Find(scene);
}

void DialogManager::Dismiss(GameScenes scene) {
    OpenDialog* d = Find(scene);
    if (!d || d->closing) {
        return;
    }
    // Set before the routine starts, so a second Dismiss for the scene, as when Close follows the
    // handler, starts no second unload.
    d->closing = true;
    StartRoutine(UnloadWhenLoaded(scene));
}

Routine DialogManager::UnloadWhenLoaded(GameScenes scene) {
    auto loaded = [scene] {
        const TransitionManager* transitions = TransitionManager::FindInstance();
        // A vanished transition manager also ends the wait, which could otherwise last forever.
        return !transitions || transitions->Exists(scene);
    };
    co_await WaitUntil(loaded);
    TransitionManager* transitions = TransitionManager::FindInstance();
    if (!transitions) {
        // Nothing is left to unload through, but the entry must still go or the pause would never
        // end.
        Forget(scene);
        co_return;
    }
    const Ref<DialogManager> self(this);
    transitions->UnloadScene(scene, [self, scene] {
        if (DialogManager* manager = self.Get()) {
            manager->Forget(scene);
        }
    });
}

void DialogManager::Forget(GameScenes scene) {
    openDialogs.erase(std::remove_if(openDialogs.begin(), openDialogs.end(),
                                     [scene](const OpenDialog& d) { return d.scene == scene; }),
                      openDialogs.end());
    if (openDialogs.empty()) {
        Resume();
    }
}

void DialogManager::Resume() {
    // The flag lets the saved scale be restored once per pause, so destroying an unpaused manager
    // leaves the current scale alone.
    if (paused_) {
        paused_ = false;
        Time::SetTimeScale(resumeTimeScale_);
    }
}

void DialogManager::OnDestroy() {
    Resume();
    SceneSingleton<DialogManager>::OnDestroy();
}

} // namespace pelto
