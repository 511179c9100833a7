#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/IPointerClickHandler.h"
#include "Engine/UI/Selectable.h"

namespace pelto {

class ToggleGroup;

// An on/off control: a click flips it (while interactable), `graphic` (a check mark) is shown only
// while it is on, and `onValueChanged` hears every change with the new value.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;

    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const { return group_.Get(); }
    // Joins a group (null leaves it); joining while on turns the group's others off.
    void SetGroup(ToggleGroup* group);

    void OnEnable() override;
    // The check mark may have been set after the toggle woke.
    void Start() override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic() const;

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

} // namespace pelto
