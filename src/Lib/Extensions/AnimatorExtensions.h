#pragma once

#include "Engine/Animation/Animator.h"

#include <concepts>
#include <functional>

namespace pelto {

struct AnimatorExtensions {
    // Calls `func` with the animator's first state behaviour of type T and returns true; false (and no
    // call) when its controller has none.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindBehaviour(const Animator& animator, F&& func) {
        T* behaviour = animator.template GetBehaviour<T>();
        if (!behaviour) {
            return false;
        }
        std::invoke(func, *behaviour);
        return true;
    }
};

} // namespace pelto
