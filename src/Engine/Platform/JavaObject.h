#pragma once

#include <cstdint>

namespace pelto {

// A reference to a Java object held by a bridge; id 0 is Java's null. Whoever receives a non-null
// reference from a bridge owns it and gives it back with JavaBridge::Release (JavaRef does so).
struct JavaObject {
    uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(const JavaObject&, const JavaObject&) = default;
};

} // namespace pelto
