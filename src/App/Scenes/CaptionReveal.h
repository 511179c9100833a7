#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <string>
#include <vector>

namespace pelto {

class TextWithCaptionSpeedParent;

// Types a caption out each time its object is shown: every label listed (a caption and its shadow)
// reveals `caption` at the same pace, so they stay in step.
class CaptionReveal : public Behaviour {
public:
    std::vector<Ref<TextWithCaptionSpeedParent>> labels;
    std::string caption;
    float interval = 0.06f;

    void OnEnable() override;
};

} // namespace pelto
