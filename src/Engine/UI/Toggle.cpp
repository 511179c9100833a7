/*
 * Holds an on/off state, shows it through a graphic and settles it with an optional group. Clicks
 * and both setters meet in Set, which may refuse a change on the group's behalf.
 */
#include "Engine/UI/Toggle.h"

#include "Engine/UI/ToggleGroup.h"

namespace pelto {

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.Get()) {
        g->Unregister(*this);
    }
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) {
        old->Unregister(*this);
    }
    group_ = group;
    if (group) {
        group->Register(*this);
        // Done after registering: the group then counts two toggles on, so the other may switch
        // off even where one must stay on.
        if (isOn_) {
            group->NotifyToggleOn(*this);
        }
    }
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn_) {
        ShowGraphic();
        return;
    }
    ToggleGroup* g = group_.Get();
    if (g && !value && !g->allowSwitchOff) {
        // The one toggle on in a group that must keep one stays on.
        const std::vector<Toggle*> on = g->ActiveToggles();
        if (on.size() == 1 && on.front() == this) {
            return;
        }
    }
    // Stored before the group is told, since the others are refused switching off while they are
    // the only one on.
    isOn_ = value;
    if (g && value) {
        g->NotifyToggleOn(*this);
    }
    ShowGraphic();
    if (notify) {
        // Raised last, when the group and the graphic already match the new state.
        onValueChanged.Invoke(isOn_);
    }
}

void Toggle::ShowGraphic() const {
    if (Graphic* g = graphic.Get()) {
        g->SetEnabled(isOn_);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::Start() {
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
    if (isActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

} // namespace pelto
