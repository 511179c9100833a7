#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <vector>

namespace pelto {

class AreaProgressNode;

// A row of stage markers: the block of as many stages as there are markers that holds the current
// stage, with the cleared ones and the current one marked.
class AreaProgressManager : public Behaviour {
public:
    // In display order.
    std::vector<Ref<AreaProgressNode>> nodeArray;
    // The stage being played, from the scene builder's stage context.
    int stage = 1;

    void Awake() override;
};

} // namespace pelto
