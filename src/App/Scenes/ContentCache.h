#pragma once

#include "App/Scenes/SnowballContent.h"

#include <cstdint>
#include <memory>

namespace pelto {

// What is built from one content once and kept (materials, meshes, templates): built again when
// asked for with another content.
template <class T>
class ContentCache {
public:
    template <class Make>
    const T& Get(const SnowballContent& content, Make&& make) {
        if (!value_ || serial_ != content.serial) {
            value_ = std::make_shared<T>(make());
            serial_ = content.serial;
        }
        return *value_;
    }

private:
    uint64_t serial_ = 0;
    std::shared_ptr<T> value_;
};

} // namespace pelto
