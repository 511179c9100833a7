#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace pelto {

// A rent/return pool of components T whose objects are switched off while kept. Derived pools say how
// to make a new instance; the hooks may be overridden to do more than switch the object on and off.
//
// The pool holds weak handles: an instance destroyed elsewhere (or doomed by a pending destroy) is
// dropped, never handed out again.
template <class T>
class ObjectPool {
    static_assert(std::is_base_of_v<Component, T>, "pooled instances are components");

public:
    ObjectPool() = default;
    virtual ~ObjectPool() = default;
    // Two pools holding the same instances would hand one out twice.
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A kept instance, oldest first, or a new one; OnBeforeRent runs on it either way.
    T& Rent() {
        T* instance = TakeKept();
        if (!instance) {
            instance = &CreateInstance();
        }
        OnBeforeRent(*instance);
        return *instance;
    }

    // Keeps `instance` for a later Rent after OnBeforeReturn. Throws std::logic_error when it is
    // already kept, std::invalid_argument when it has been destroyed.
    void Return(T& instance) {
        if (!instance.IsAlive()) {
            throw std::invalid_argument("ObjectPool: cannot return a destroyed instance");
        }
        for (const Ref<T>& kept : kept_) {
            if (kept == &instance) {
                throw std::logic_error("ObjectPool: \"" + instance.name() + "\" was returned twice");
            }
        }
        OnBeforeReturn(instance);
        kept_.emplace_back(&instance);
    }

    // How many live instances are kept.
    int Count() const {
        int n = 0;
        for (const Ref<T>& kept : kept_) {
            n += Usable(kept.Get());
        }
        return n;
    }

    // Destroys every kept instance (OnClear); rented ones are left alone.
    void Clear() {
        auto kept = std::move(kept_);
        kept_.clear();
        for (const Ref<T>& ref : kept) {
            if (T* instance = ref.Get()) {
                OnClear(*instance);
            }
        }
    }

    // Destroys the oldest kept instances down to max(minSize, Count() * instanceCountRatio), rounded
    // down. Throws std::invalid_argument for a ratio outside [0, 1] or a negative minSize.
    void Shrink(float instanceCountRatio, int minSize) {
        if (!(instanceCountRatio >= 0.0f && instanceCountRatio <= 1.0f) || minSize < 0) {
            throw std::invalid_argument("ObjectPool.Shrink: the ratio must be in [0, 1] and minSize >= 0");
        }
        DropUnusable();
        const int count = static_cast<int>(kept_.size());
        int keep = static_cast<int>(std::floor(static_cast<float>(count) * instanceCountRatio));
        keep = std::max(keep, minSize);
        while (static_cast<int>(kept_.size()) > keep) {
            T* instance = kept_.front().Get();
            kept_.pop_front();
            OnClear(*instance);
        }
    }

protected:
    // Makes a new instance when nothing is kept.
    virtual T& CreateInstance() = 0;

    virtual void OnBeforeRent(T& instance) { instance.gameObject().SetActive(true); }
    virtual void OnBeforeReturn(T& instance) { instance.gameObject().SetActive(false); }
    virtual void OnClear(T& instance) { Destroy(instance.gameObject()); }

private:
    // Alive and not about to go at the end of the frame with its object or an ancestor.
    static bool Usable(const T* instance) {
        if (!instance || instance->IsDestroyPending()) {
            return false;
        }
        for (const Transform* t = &instance->transform(); t; t = t->parent()) {
            if (t->gameObject().IsDestroyPending()) {
                return false;
            }
        }
        return true;
    }

    T* TakeKept() {
        while (!kept_.empty()) {
            T* instance = kept_.front().Get();
            kept_.pop_front();
            if (Usable(instance)) {
                return instance;
            }
        }
        return nullptr;
    }

    void DropUnusable() {
        std::erase_if(kept_, [](const Ref<T>& ref) { return !Usable(ref.Get()); });
    }

    std::deque<Ref<T>> kept_;
};

} // namespace pelto
