#pragma once

#include <memory>

namespace pelto {

class Mesh;
class PinsChecker;
class Transform;
struct SnowballContent;

// The ten bowling pins at the end of the snowball course, in the content's sizes (course.pins: the
// pins are drawn larger than a real set beside the ball, so that a grown snowball meets a rack it can
// clear when it is lined up; they count as at rest at or below stopSpeed, slow enough to look still
// and above the few tenths a pin lying against another keeps while the two settle).
class SnowballPins {
public:
    // The rack's extent from the head pin: across (x) and along (+z), pins' widths included.
    static float RackWidth(const SnowballContent& content);
    static float RackDepth(const SnowballContent& content);

    // Builds the rack under `parent`: a "Pins" node holding the PinsChecker at the middle of the rack,
    // and ten pins standing on the parent's y = 0 plane with the head pin at the parent's origin and
    // the rows going along its +z. The lane under them must be flat there. Components wake when the
    // outermost construction (scene or template) ends, as usual.
    static PinsChecker& BuildRack(const SnowballContent& content, Transform& parent);

    // The lathed pin, 0 at its base, pins.height tall, round about y. Built once per content.
    static std::shared_ptr<Mesh> PinMesh(const SnowballContent& content);
    // The red band around the neck.
    static std::shared_ptr<Mesh> StripeMesh(const SnowballContent& content);
};

} // namespace pelto
