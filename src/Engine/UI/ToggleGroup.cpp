/*
 * Tracks member toggles and turns the others off when one comes on. It changes them through the
 * toggles' own Set, which calls back into ActiveToggles to decide whether switching off is
 * allowed.
 */
#include "Engine/UI/ToggleGroup.h"

#include "Engine/UI/Toggle.h"

#include <algorithm>

namespace pelto {

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
        toggles_.emplace_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Also sweeps out empty references.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    // Copied: a listener may move toggles between groups.
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& t : toggles) {
        if (t && t.Get() != &toggle && t->isOn()) {
            // Notifies the others' listeners even if the new toggle was set without notifying.
            t->Set(false, true);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    // Lifted for the loop, as the last toggle on would otherwise refuse to go off.
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& t : toggles) {
        if (t) {
            t->SetIsOn(false);
        }
    }
    allowSwitchOff = allowed;
}

// The pointers are in registration order and carry no ownership.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_) {
        if (t && t->isOn()) {
            out.push_back(t.Get());
        }
    }
    return out;
}

} // namespace pelto
