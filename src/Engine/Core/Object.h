#pragma once

#include <cstdint>
#include <memory>

namespace pelto {

// Base of everything that lives in a scene (objects and their components). Its life token is what
// Ref<T> watches: once the object is really destroyed the token goes and every Ref reads as empty.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int64_t InstanceId() const { return instanceId_; }
    bool IsAlive() const { return life_ != nullptr; }
    std::weak_ptr<const void> LifeToken() const { return life_; }

protected:
    // Called by the engine when the object is destroyed; Refs read as empty from then on even though
    // the memory may be freed a little later, at a safe point of the frame.
    void EndLife() { life_.reset(); }

private:
    std::shared_ptr<const void> life_;
    int64_t instanceId_;
};

} // namespace pelto
