#pragma once

#include <memory>

namespace pelto {

class Mesh;
class PinsChecker;
class Transform;

// The ten bowling pins at the end of the snowball course.
class SnowballPins {
public:
    // Pin size and spacing, in world units. The pins are drawn larger than a real set beside the
    // ball, so that a grown snowball meets a rack it can clear when it is lined up.
    static constexpr float PinHeight = 2.0f;
    static constexpr float PinSpacing = 1.4f;
    static constexpr float PinMass = 1.5f;
    // Pins this size count as at rest at or below this speed (units per second): slow enough to look
    // still, and above the few tenths a pin lying against another keeps while the two settle.
    static constexpr float StopSpeed = 0.35f;
    // The rack's extent from the head pin: across (x) and along (+z), pins' widths included.
    static float RackWidth();
    static float RackDepth();

    // Builds the rack under `parent`: a "Pins" node holding the PinsChecker at the middle of the rack,
    // and ten pins standing on the parent's y = 0 plane with the head pin at the parent's origin and
    // the rows going along its +z. The lane under them must be flat there. Components wake when the
    // outermost construction (scene or template) ends, as usual.
    static PinsChecker& BuildRack(Transform& parent);

    // The lathed pin, 0 at its base, PinHeight tall, round about y. Built once and shared.
    static const std::shared_ptr<Mesh>& PinMesh();
    // The red band around the neck.
    static const std::shared_ptr<Mesh>& StripeMesh();
};

} // namespace pelto
