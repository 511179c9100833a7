/*
 * Gives each new object a life token and a process-wide id counting up from 1.
 */
#include "Engine/Core/Object.h"

#include <atomic>

namespace pelto {

namespace {
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : life_(std::make_shared<char>(0)), instanceId_(nextInstanceId++) {}

Object::~Object() = default;

} // namespace pelto
