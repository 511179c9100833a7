#pragma once

#include "Engine/Animation/AnimationEvent.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace pelto {

// Mixed into a component that receives animation events. It binds handler names to its own methods
// (usually in its constructor); the animator calls the handler named by each event on every such
// component of its object. A method that takes a string, an int or a float gets that parameter of
// the event; one that takes the event gets all of it.
class AnimationEventListener {
public:
    using Handler = std::function<void(const AnimationEvent&)>;

    virtual ~AnimationEventListener() = default;

    // Calls the handler bound to the event's function name; false when there is none.
    bool ReceiveAnimationEvent(const AnimationEvent& e);
    bool HasAnimationEventHandler(std::string_view functionName) const;

protected:
    // A second binding of a name replaces the first.
    void BindAnimationEvent(std::string functionName, Handler handler);

    template <class Self>
    void BindAnimationEvent(std::string functionName, void (Self::*method)()) {
        Self* self = SelfAs<Self>();
        BindAnimationEvent(std::move(functionName),
                           [self, method](const AnimationEvent&) { (self->*method)(); });
    }
    template <class Self>
    void BindAnimationEvent(std::string functionName, void (Self::*method)(const std::string&)) {
        Self* self = SelfAs<Self>();
        BindAnimationEvent(std::move(functionName),
                           [self, method](const AnimationEvent& e) { (self->*method)(e.stringParameter); });
    }
    template <class Self>
    void BindAnimationEvent(std::string functionName, void (Self::*method)(std::string)) {
        Self* self = SelfAs<Self>();
        BindAnimationEvent(std::move(functionName),
                           [self, method](const AnimationEvent& e) { (self->*method)(e.stringParameter); });
    }
    template <class Self>
    void BindAnimationEvent(std::string functionName, void (Self::*method)(int)) {
        Self* self = SelfAs<Self>();
        BindAnimationEvent(std::move(functionName),
                           [self, method](const AnimationEvent& e) { (self->*method)(e.intParameter); });
    }
    template <class Self>
    void BindAnimationEvent(std::string functionName, void (Self::*method)(float)) {
        Self* self = SelfAs<Self>();
        BindAnimationEvent(std::move(functionName),
                           [self, method](const AnimationEvent& e) { (self->*method)(e.floatParameter); });
    }
    template <class Self>
    void BindAnimationEvent(std::string functionName, void (Self::*method)(const AnimationEvent&)) {
        Self* self = SelfAs<Self>();
        BindAnimationEvent(std::move(functionName),
                           [self, method](const AnimationEvent& e) { (self->*method)(e); });
    }

private:
    template <class Self>
    Self* SelfAs() {
        static_assert(std::is_base_of_v<AnimationEventListener, Self>, "bind methods of the listener itself");
        return static_cast<Self*>(this);
    }

    std::map<std::string, Handler, std::less<>> handlers_;
};

} // namespace pelto
