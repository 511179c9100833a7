#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/CanvasScaler.h"
#include "Lib/Scene/ChangeDeviceOrientationEvent.h"

#include <vector>

namespace pelto {

// Follows the device's orientation, taken from the screen size (which decides upright or sideways)
// and the motion sensor (which picks the direction). On tall screens it re-balances canvases and
// trims camera viewports for each orientation; it raises an event on every orientation or size
// change, and turns the activity when the engine's screen and the real display disagree.
class DeviceOrientationChecker : public Behaviour {
public:
    // The engine's orientation type, named apart from the DeviceOrientation property below.
    using Orientation = pelto::DeviceOrientation;

    std::vector<Ref<CanvasScaler>> canvasScalerArray;
    // Width/height match per scaler, configured with the scalers; a negative entry means 23/28.
    std::vector<float> autoMatchArray{-1, 0};
    std::vector<Ref<Camera>> cameraArray;
    ChangeDeviceOrientationEvent onChangeDeviceOrientation;
    ChangeDeviceOrientationEvent onChangeToDeviceOrientationPortrait;
    ChangeDeviceOrientationEvent onChangeToDeviceOrientationLandscape;
    Orientation deviceOrientation = Orientation::Unknown;
    int screenWidth = 0;
    int screenHeight = 0;

    ChangeDeviceOrientationEvent& OnChangeDeviceOrientation() { return onChangeDeviceOrientation; }
    ChangeDeviceOrientationEvent& OnChangeToDeviceOrientationPortrait() {
        return onChangeToDeviceOrientationPortrait;
    }
    ChangeDeviceOrientationEvent& OnChangeToDeviceOrientationLandscape() {
        return onChangeToDeviceOrientationLandscape;
    }
    Orientation DeviceOrientation() const { return deviceOrientation; }

    static constexpr float DefaultAutoMatch = 23.0f / 28.0f;

    // The orientation a screen of that size has, given the motion sensor's reading.
    Orientation GetDeviceOrientation(int width, int height) const;
    // Trims the cameras for the current orientation, then raises the events.
    void InvokeChangeEvent();

    // Throws std::out_of_range on a tall screen when autoMatchArray is shorter than the scalers.
    void Start() override;
    void Update() override;
};

} // namespace pelto
