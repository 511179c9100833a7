#pragma once

#include <string>

namespace pelto {

// A call an animation clip makes at a moment of its timeline: the animator passes it to the handler
// named `functionName` on the receiver components of its object, with the parameter the handler takes.
struct AnimationEvent {
    float time = 0; // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

} // namespace pelto
