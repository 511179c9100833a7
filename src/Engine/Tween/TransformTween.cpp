/*
 * Builds tweens for a node's position, scale or rotation by giving Tween::To a getter and a setter
 * for one property. Both lambdas capture a Ref and test it on each call, so once the node is gone
 * the getter returns a neutral value and the setter does nothing. SetTarget(transform) then ties
 * the tween to the node, so it can be found by node and dies with it.
 */
#include "Engine/Tween/TransformTween.h"

#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"

#include <stdexcept>

namespace pelto {

namespace {

// Runs before the tween is built, so a bad axis throws at the call instead of indexing outside a
// Vector3 in a later frame.
void CheckAxis(int axis) {
    if (axis < 0 || axis > 2) {
        throw std::invalid_argument("a tween axis is 0 (x), 1 (y) or 2 (z), got " + std::to_string(axis));
    }
}

} // namespace

// Each accessor holds a Ref, so nothing reaches a destroyed node even outside the manager's watch.
Tween TransformTween::Move(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t(transform);
    return Tween::To([t] { return t ? t->position() : Vector3::Zero(); },
                     [t](Vector3 v) {
                         if (t) {
                             t->SetPosition(v);
                         }
                     },
                     end, duration)
        .SetTarget(transform);
}

Tween TransformTween::MoveAxis(Transform& transform, int axis, float end, float duration) {
    CheckAxis(axis);
    Ref<Transform> t(transform);
    return Tween::To([t, axis] { return t ? t->position()[axis] : 0.0f; },
                     [t, axis](float v) {
                         if (t) {
                             // Read afresh on each step, so what others did to the other two axes
                             // since the last frame survives. With the node at (1, 2, 3), axis 1
                             // and v = 5, this writes (1, 5, 3).
                             Vector3 p = t->position();
                             p[axis] = v;
                             t->SetPosition(p);
                         }
                     },
                     end, duration)
        .SetTarget(transform);
}

Tween TransformTween::LocalMove(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t(transform);
    return Tween::To([t] { return t ? t->localPosition() : Vector3::Zero(); },
                     [t](Vector3 v) {
                         if (t) {
                             t->SetLocalPosition(v);
                         }
                     },
                     end, duration)
        .SetTarget(transform);
}

Tween TransformTween::LocalScale(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t(transform);
    return Tween::To([t] { return t ? t->localScale() : Vector3::One(); },
                     [t](Vector3 v) {
                         if (t) {
                             t->SetLocalScale(v);
                         }
                     },
                     end, duration)
        .SetTarget(transform);
}

Tween TransformTween::LocalScaleAxis(Transform& transform, int axis, float end, float duration) {
    CheckAxis(axis);
    Ref<Transform> t(transform);
    return Tween::To([t, axis] { return t ? t->localScale()[axis] : 1.0f; },
                     [t, axis](float v) {
                         if (t) {
                             // Same read, replace and write as in MoveAxis: a scale of (1, 1, 1)
                             // with axis 0 and v = 2 becomes (2, 1, 1), and a change made
                             // elsewhere to y or z is kept.
                             Vector3 s = t->localScale();
                             s[axis] = v;
                             t->SetLocalScale(s);
                         }
                     },
                     end, duration)
        .SetTarget(transform);
}

Tween TransformTween::LocalRotate(Transform& transform, Quaternion end, float duration) {
    Ref<Transform> t(transform);
    return Tween::To([t] { return t ? t->localRotation() : Quaternion::Identity(); },
                     [t](Quaternion q) {
                         if (t) {
                             t->SetLocalRotation(q);
                         }
                     },
                     end, duration)
        .SetTarget(transform);
}

// Reads and writes the world rotation, where LocalRotate uses the one relative to the parent;
// getter and setter must stay in the same space.
Tween TransformTween::Rotate(Transform& transform, Quaternion end, float duration) {
    Ref<Transform> t(transform);
    return Tween::To([t] { return t ? t->rotation() : Quaternion::Identity(); },
                     [t](Quaternion q) {
                         if (t) {
                             t->SetRotation(q);
                         }
                     },
                     end, duration)
        .SetTarget(transform);
}

} // namespace pelto
