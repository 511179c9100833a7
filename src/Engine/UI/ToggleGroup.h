#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <vector>

namespace pelto {

class Toggle;

// Keeps at most one of its toggles on: turning one on turns the others off. Without
// `allowSwitchOff` the one that is on cannot be clicked off.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    void SetAllTogglesOff();
    std::vector<Toggle*> ActiveToggles() const;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle);

    std::vector<Ref<Toggle>> toggles_;
};

} // namespace pelto
