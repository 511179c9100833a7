#pragma once

#include "Engine/Core/Behaviour.h"
#include "Lib/Sound/SEInfo.h"

#include <vector>

namespace pelto {

// Plays its list of effects each time its object becomes active, each after its own delay; the
// pending waits and repeats end when the object is deactivated.
class PlaySE : public Behaviour {
public:
    std::vector<SEInfo> seInfoArray;
    bool isDestroyed = false;

    void OnEnable() override;
    void OnDestroy() override;

private:
    void Play(const SEInfo& info);
};

} // namespace pelto
