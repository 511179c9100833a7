#pragma once

namespace pelto {

// The parts of a node's local placement an animation curve can drive. Angles are in degrees and are
// put together as Euler angles (z, then x, then y).
enum class TransformCurveChannel {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerAnglesX,
    LocalEulerAnglesY,
    LocalEulerAnglesZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
};

} // namespace pelto
