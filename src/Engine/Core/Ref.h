#pragma once

#include "Engine/Core/Object.h"

#include <memory>
#include <type_traits>

namespace pelto {

// A weak handle to a scene object or component. It reads as empty once its target has been
// destroyed, so "a destroyed component counts as absent" holds everywhere without bookkeeping.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) {
            life_ = static_cast<const Object*>(target)->LifeToken();
        }
    }
    Ref(T& target) : Ref(&target) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() {
        target_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> life_;
};

} // namespace pelto
