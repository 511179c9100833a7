#pragma once

#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/JavaObject.h"

#include <utility>

namespace pelto {

// Owns one Java reference and gives it back to its bridge when it goes, so a call that fails half way
// still releases everything it took.
class JavaRef {
public:
    JavaRef(JavaBridge& bridge, JavaObject object) : bridge_(&bridge), object_(object) {}
    ~JavaRef() { Reset(); }
    JavaRef(JavaRef&& other) noexcept : bridge_(other.bridge_), object_(other.Take()) {}
    JavaRef& operator=(JavaRef&& other) noexcept {
        if (this != &other) {
            Reset();
            bridge_ = other.bridge_;
            object_ = other.Take();
        }
        return *this;
    }
    JavaRef(const JavaRef&) = delete;
    JavaRef& operator=(const JavaRef&) = delete;

    JavaObject get() const { return object_; }
    explicit operator bool() const { return static_cast<bool>(object_); }

    void Reset() noexcept {
        bridge_->Release(object_);
        object_ = {};
    }
    // Hands the reference over without releasing it.
    JavaObject Take() noexcept { return std::exchange(object_, JavaObject{}); }

private:
    JavaBridge* bridge_;
    JavaObject object_;
};

} // namespace pelto
