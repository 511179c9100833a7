/*
 * Keeps one handler per event name in a map and runs the one that matches an incoming event.
 */
#include "Engine/Animation/AnimationEventListener.h"

#include <stdexcept>

namespace pelto {

void AnimationEventListener::BindAnimationEvent(std::string functionName, Handler handler) {
    // Calling an empty std::function throws, so it is refused at binding and not first noticed
    // when an event arrives.
    if (!handler) {
        throw std::invalid_argument("animation event handler \"" + functionName + "\" is empty");
    }
    handlers_[std::move(functionName)] = std::move(handler);
}

bool AnimationEventListener::ReceiveAnimationEvent(const AnimationEvent& e) {
    auto it = handlers_.find(e.functionName);
    if (it == handlers_.end()) {
        return false;
    }
    // A copy: the handler may rebind its own name.
    Handler handler = it->second;
    handler(e);
    return true;
}

bool AnimationEventListener::HasAnimationEventHandler(std::string_view functionName) const {
    // The map's std::less<> comparator allows a search by string_view without building a
    // std::string.
    return handlers_.find(functionName) != handlers_.end();
}

} // namespace pelto
