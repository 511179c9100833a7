#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Input.h"

namespace pelto {

// Raised with the device's new orientation.
class ChangeDeviceOrientationEvent : public Event<DeviceOrientation> {};

} // namespace pelto
