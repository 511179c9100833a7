#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Tween/Tween.h"

namespace pelto {

class Transform;

// Tweens of a scene node's placement. The node is their target: Tween::Kill(&transform) stops
// them, and destroying the node kills them.
class TransformTween {
public:
    static Tween Move(Transform& transform, Vector3 end, float duration);
    // One axis (0 x, 1 y, 2 z) of the world position; the other axes stay free for others to move.
    static Tween MoveAxis(Transform& transform, int axis, float end, float duration);
    static Tween MoveX(Transform& transform, float end, float duration) {
        return MoveAxis(transform, 0, end, duration);
    }
    static Tween MoveY(Transform& transform, float end, float duration) {
        return MoveAxis(transform, 1, end, duration);
    }
    static Tween MoveZ(Transform& transform, float end, float duration) {
        return MoveAxis(transform, 2, end, duration);
    }
    static Tween LocalMove(Transform& transform, Vector3 end, float duration);
    static Tween LocalScale(Transform& transform, Vector3 end, float duration);
    static Tween LocalScale(Transform& transform, float end, float duration) {
        return LocalScale(transform, Vector3(end, end, end), duration);
    }
    static Tween LocalScaleAxis(Transform& transform, int axis, float end, float duration);
    static Tween LocalScaleX(Transform& transform, float end, float duration) {
        return LocalScaleAxis(transform, 0, end, duration);
    }
    static Tween LocalScaleY(Transform& transform, float end, float duration) {
        return LocalScaleAxis(transform, 1, end, duration);
    }
    static Tween LocalScaleZ(Transform& transform, float end, float duration) {
        return LocalScaleAxis(transform, 2, end, duration);
    }
    // Rotations go the shorter way round.
    static Tween LocalRotate(Transform& transform, Quaternion end, float duration);
    static Tween LocalRotate(Transform& transform, Vector3 endEulerDegrees, float duration) {
        return LocalRotate(transform, Quaternion::Euler(endEulerDegrees), duration);
    }
    static Tween Rotate(Transform& transform, Quaternion end, float duration);
    static Tween Rotate(Transform& transform, Vector3 endEulerDegrees, float duration) {
        return Rotate(transform, Quaternion::Euler(endEulerDegrees), duration);
    }
};

} // namespace pelto
