#pragma once

#include <string>

namespace pelto {

// A component that the Android side can reach with a message sent to its object by name
// (NativeMessages::Send).
class NativeMessageReceiver {
public:
    virtual ~NativeMessageReceiver() = default;
    // True when this receiver knows the method.
    virtual bool OnNativeMessage(const std::string& method, const std::string& argument) = 0;
};

} // namespace pelto
