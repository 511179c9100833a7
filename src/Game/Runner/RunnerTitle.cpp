/*
 * Holds the stage back until the title is pressed, then wakes it. Start goes ahead at once when
 * the panel is missing or inactive; otherwise Update tests each new press against the UI under the
 * pointer. Both paths end in BeginStage, where started_ lets the switch happen only once.
 */
#include "Game/Runner/RunnerTitle.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Selectable.h"
#include "Lib/Sound/SoundManager.h"

#include <algorithm>

namespace pelto {

namespace {

// The object counts as under itself, since the climb starts at its own transform and ends past the
// topmost parent.
bool Under(const SceneObject& object, const SceneObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &root) {
            return true;
        }
    }
    return false;
}

} // namespace

void RunnerTitle::Start() {
    if (SoundManager* sound = SoundManager::Instance(); sound && !music.empty()) {
        sound->PlayBGM(music);
    }
    const SceneObject* panel = titlePanel.Get();
    if (!panel || !panel->activeInHierarchy()) {
        BeginStage();
    }
}

void RunnerTitle::Update() {
    if (started_ || !Input::GetMouseButtonDown(0)) {
        return;
    }
    SceneObject* panel = titlePanel.Get();
    if (!panel) {
        BeginStage();
        return;
    }
    // With no event system there is nothing to test the press against, so the press alone starts
    // the stage.
    const EventSystem* events = EventSystem::current();
    if (events) {
        const Vector3 pointer = Input::MousePosition();
        std::vector<RaycastResult> hits = events->RaycastAll(Vector2(pointer.x, pointer.y));
        // Only the hit with the greatest depth decides, so anything above the panel that is not
        // part of it blocks the press.
        const auto top =
            std::max_element(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
                return a.depth < b.depth;
            });
        if (top == hits.end() || !top->gameObject()) {
            return;
        }
        const SceneObject& hit = *top->gameObject();
        // A control of the panel (the mode switch, the settings) takes its own press.
        if (!Under(hit, *panel) || hit.GetComponentInParent<Selectable>()) {
            return;
        }
    }
    BeginStage();
}

void RunnerTitle::BeginStage() {
    if (started_) {
        return;
    }
    started_ = true;
    if (SceneObject* panel = titlePanel.Get()) {
        panel->SetActive(false);
    }
    if (SceneObject* manager = stageManagerObject.Get()) {
        manager->SetActive(true);
    }
}

} // namespace pelto
