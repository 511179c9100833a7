#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Scrolls the list view on its object to the item `firstIndex` when the scene starts, on the axes
// chosen. With fewer than two active items it leaves the view alone.
class ScrollNormalizedPositionInitializer : public Behaviour {
public:
    bool initializeHorizontal = false;
    bool initializeVertical = false;
    int firstIndex = 1;

    void Start() override;
};

} // namespace pelto
