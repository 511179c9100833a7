/*
 * Implements the non-template half of the scene node helpers: searches by name, subtree walks,
 * reparenting, layer changes, box conversion and one-axis edits of position, angles and scale.
 * Searches go up through parent() or down through children(), and hand the node they find to the
 * caller's callback. The placement helpers hold no state: they read a triple from the node, let
 * Vector3Extensions alter it and write the whole triple back. The distance and heading checks
 * likewise fetch positions here and leave the arithmetic to Vector3Extensions. Reparenting and
 * layer changes check their arguments before touching the tree, so a throw from those checks
 * leaves it as it was.
 */
#include "Lib/Extensions/TransformExtensions.h"

#include "Engine/Core/LayerMask.h"
#include "Engine/Core/Layers.h"
#include "Lib/Extensions/Vector3Extensions.h"

#include <cmath>
#include <stdexcept>

namespace pelto {

namespace {

using V3 = Vector3Extensions;

// Appends the nodes below t in depth-first order, leaving t itself out. It stores Refs rather than
// raw pointers because AllChildrens runs callbacks between collecting a node and visiting it.
void CollectNodes(const Transform& t, std::vector<Ref<Transform>>& out) {
    for (Transform* child : t.children()) {
        out.emplace_back(child);
        CollectNodes(*child, out);
    }
}

// Despite the name, t's own object is changed too, before its descendants. The layer is not
// checked here; SetLayer(Transform&, int) does that once before the recursion starts.
void SetLayerBelow(Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (Transform* child : t.children()) {
        SetLayerBelow(*child, layer);
    }
}

// The enclosing axis-aligned box of `bounds` under an affine matrix: each new half-size is the sum of
// the old half-sizes weighted by the absolute matrix entries, so turned and mirrored nodes still give
// a box with a positive size.
Bounds CarryBounds(const Matrix4x4& m, const Bounds& bounds) {
    const Vector3 e = bounds.extents;
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
        // For a quarter turn about z, row 0 is (0, -1, 0) and row 1 is (1, 0, 0), so half-sizes
        // (2, 1, 1) become (1, 2, 1). Without the absolute value the -1 would make the first one
        // negative.
        extents[row] = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    }
    Bounds out;
    // The matrix's translation acts only here, on the centre; the half-sizes above use just the
    // 3x3 part, since moving a box does not resize it.
    out.center = m.MultiplyPoint3x4(bounds.center);
    out.extents = extents;
    return out;
}

} // namespace

// The walk starts at t's parent, so t itself is not tested and a root node gives false. Returning
// right after func means p is not read again, so the callback may reparent or destroy the node it
// receives.
bool TransformExtensions::FindParentByName(Transform& t, std::string_view name, const NodeFunc& func) {
    for (Transform* p = t.parent(); p; p = p->parent()) {
        if (p->name() == name) {
            func(*p);
            return true;
        }
    }
    return false;
}

bool TransformExtensions::FindParentByContainsName(Transform& t, std::string_view name,
                                                   const NodeFunc& func) {
    for (Transform* p = t.parent(); p; p = p->parent()) {
        // find matches anywhere in the name, and an empty `name` matches at position 0, so the
        // nearest ancestor is then reported.
        if (p->name().find(name) != std::string::npos) {
            func(*p);
            return true;
        }
    }
    return false;
}

bool TransformExtensions::FindChildByName(Transform& t, std::string_view name, const NodeFunc& func) {
    for (Transform* child : t.children()) {
        if (child->name() == name) {
            func(*child);
            // Leaving the loop here matters: func may change t's child list, and the range-for
            // must not go on over it afterwards.
            return true;
        }
    }
    return false;
}

bool TransformExtensions::FindChildrensByName(Transform& t, std::string_view name, const NodeFunc& func) {
    // The search is complete before func runs, so the callback can rearrange the tree without
    // disturbing the traversal.
    Transform* hit = ChildrenFirst(t, [name](const Transform& n) { return n.name() == name; });
    if (!hit) {
        return false;
    }
    func(*hit);
    return true;
}

void TransformExtensions::AllChildrens(Transform& t, const NodeFunc& func) {
    std::vector<Ref<Transform>> nodes;
    // The set of nodes is fixed before the first callback. Nodes that a callback adds are not
    // visited, while a node it moves elsewhere still is, as long as it is alive.
    CollectNodes(t, nodes);
    for (const Ref<Transform>& node : nodes) {
        if (Transform* n = node.Get()) {
            func(*n);
        }
    }
}

void TransformExtensions::DestroyAllChildrens(Transform& t) {
    // This is a reference to the live child list, which shrinks as children are destroyed. With
    // children A, B, C, destroying A brings B to index 0, so i stays put and the size is read
    // again on each pass.
    const auto& children = t.children();
    size_t i = 0;
    while (i < children.size()) {
        // After DestroyImmediate this pointer is only compared by address, not dereferenced,
        // because the child may be gone.
        Transform* child = children[i];
        DestroyImmediate(child->gameObject());
        // A child that stays is already being torn down (t is being destroyed itself, and this runs
        // from a destroy callback); its own teardown removes it, so step over it instead of spinning.
        if (i < children.size() && children[i] == child) {
            ++i;
        }
    }
}

void TransformExtensions::AddChild(Transform& t, Transform& child) {
    // Rejects both ways of forming a loop in the tree: child being t itself, or t already lying
    // below child. A loop would keep the parent walks and the recursive descents in this file from
    // ending.
    if (&child == &t || t.IsChildOf(child)) {
        throw std::invalid_argument("AddChild: \"" + child.name() +
                                    "\" cannot become a child of itself or of \"" + t.name() +
                                    "\", which lies below it");
    }
    // The parent is set first, so the local values written next are relative to t and replace
    // whatever the child had under its old parent.
    child.SetParent(&t);
    child.SetLocalPosition(Vector3::Zero());
    child.SetLocalEulerAngles(Vector3::Zero());
    child.SetLocalScale(Vector3::One());
}

void TransformExtensions::AddChildKeepState(Transform& t, Transform& child) {
    if (&child == &t || t.IsChildOf(child)) {
        throw std::invalid_argument("AddChildKeepState: \"" + child.name() +
                                    "\" cannot become a child of itself or of \"" + t.name() +
                                    "\", which lies below it");
    }
    // World position and angles depend on the parent chain, so they must be read before SetParent
    // and written back after it.
    const Vector3 position = child.position();
    const Vector3 angles = child.eulerAngles();
    // The scale kept is the local one, so the visible size can change: a child of local scale 1
    // moved from the root to under a parent of scale 2 appears twice as large.
    const Vector3 scale = child.localScale();
    child.SetParent(&t);
    child.SetPosition(position);
    child.SetEulerAngles(angles);
    child.SetLocalScale(scale);
}

void TransformExtensions::SetLayer(Transform& t, std::string_view layerName) {
    const int layer = LayerMask::NameToLayer(layerName);
    // A negative index is how NameToLayer's result signals an unknown name. Catching it here gives
    // an error that names the layer, instead of the range error from the overload below.
    if (layer < 0) {
        throw std::invalid_argument("SetLayer: there is no layer named \"" + std::string(layerName) + "\"");
    }
    SetLayer(t, layer);
}

void TransformExtensions::SetLayer(Transform& t, int layer) {
    // Checked before the recursion, so a bad index changes no object rather than part of the
    // subtree.
    if (layer < 0 || layer >= Layers::Count) {
        throw std::out_of_range("SetLayer: layer " + std::to_string(layer) + " is outside 0..31");
    }
    SetLayerBelow(t, layer);
}

// Builds the path from the leaf upwards by inserting each ancestor in front: "c", then "b/c", then
// "a/b/c". A root node gives just its own name.
std::string TransformExtensions::GetPath(const Transform& t) {
    std::string path = t.name();
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        path.insert(0, p->name() + "/");
    }
    return path;
}

Bounds TransformExtensions::TransformBounds(const Transform& t, const Bounds& bounds) {
    return CarryBounds(t.localToWorldMatrix(), bounds);
}

// This does not undo TransformBounds for turned nodes, because each conversion encloses the
// previous box. With a 45 degree turn about z, x and y half-sizes of 1 grow to about 1.41 on the
// way out and to 2 on the way back.
Bounds TransformExtensions::InverseTransformBounds(const Transform& t, const Bounds& bounds) {
    return CarryBounds(t.worldToLocalMatrix(), bounds);
}

// Works on the world position, so under a turned parent changing one world axis can alter several
// local coordinates.
void TransformExtensions::SetPositionX(Transform& t, float f) {
    t.SetPosition(V3::SetX(t.position(), f));
}
void TransformExtensions::SetPositionY(Transform& t, float f) {
    t.SetPosition(V3::SetY(t.position(), f));
}
void TransformExtensions::SetPositionZ(Transform& t, float f) {
    t.SetPosition(V3::SetZ(t.position(), f));
}
void TransformExtensions::AddPositionX(Transform& t, float f) {
    t.SetPosition(V3::AddX(t.position(), f));
}
void TransformExtensions::AddPositionY(Transform& t, float f) {
    t.SetPosition(V3::AddY(t.position(), f));
}
void TransformExtensions::AddPositionZ(Transform& t, float f) {
    t.SetPosition(V3::AddZ(t.position(), f));
}

// The local variants work along the parent's axes instead of the world's.
void TransformExtensions::SetLocalPositionX(Transform& t, float f) {
    t.SetLocalPosition(V3::SetX(t.localPosition(), f));
}
void TransformExtensions::SetLocalPositionY(Transform& t, float f) {
    t.SetLocalPosition(V3::SetY(t.localPosition(), f));
}
void TransformExtensions::SetLocalPositionZ(Transform& t, float f) {
    t.SetLocalPosition(V3::SetZ(t.localPosition(), f));
}
void TransformExtensions::AddLocalPositionX(Transform& t, float f) {
    t.SetLocalPosition(V3::AddX(t.localPosition(), f));
}
void TransformExtensions::AddLocalPositionY(Transform& t, float f) {
    t.SetLocalPosition(V3::AddY(t.localPosition(), f));
}
void TransformExtensions::AddLocalPositionZ(Transform& t, float f) {
    t.SetLocalPosition(V3::AddZ(t.localPosition(), f));
}

// The two other angles are written back as eulerAngles() reports them.
void TransformExtensions::SetEulerAnglesX(Transform& t, float f) {
    t.SetEulerAngles(V3::SetX(t.eulerAngles(), f));
}
void TransformExtensions::SetEulerAnglesY(Transform& t, float f) {
    t.SetEulerAngles(V3::SetY(t.eulerAngles(), f));
}
void TransformExtensions::SetEulerAnglesZ(Transform& t, float f) {
    t.SetEulerAngles(V3::SetZ(t.eulerAngles(), f));
}
void TransformExtensions::AddEulerAnglesX(Transform& t, float f) {
    t.SetEulerAngles(V3::AddX(t.eulerAngles(), f));
}
void TransformExtensions::AddEulerAnglesY(Transform& t, float f) {
    t.SetEulerAngles(V3::AddY(t.eulerAngles(), f));
}
void TransformExtensions::AddEulerAnglesZ(Transform& t, float f) {
    t.SetEulerAngles(V3::AddZ(t.eulerAngles(), f));
}

void TransformExtensions::SetLocalEulerAnglesX(Transform& t, float f) {
    t.SetLocalEulerAngles(V3::SetX(t.localEulerAngles(), f));
}
void TransformExtensions::SetLocalEulerAnglesY(Transform& t, float f) {
    t.SetLocalEulerAngles(V3::SetY(t.localEulerAngles(), f));
}
void TransformExtensions::SetLocalEulerAnglesZ(Transform& t, float f) {
    t.SetLocalEulerAngles(V3::SetZ(t.localEulerAngles(), f));
}
void TransformExtensions::AddLocalEulerAnglesX(Transform& t, float f) {
    t.SetLocalEulerAngles(V3::AddX(t.localEulerAngles(), f));
}
void TransformExtensions::AddLocalEulerAnglesY(Transform& t, float f) {
    t.SetLocalEulerAngles(V3::AddY(t.localEulerAngles(), f));
}
void TransformExtensions::AddLocalEulerAnglesZ(Transform& t, float f) {
    t.SetLocalEulerAngles(V3::AddZ(t.localEulerAngles(), f));
}

void TransformExtensions::SetLocalScaleX(Transform& t, float f) {
    t.SetLocalScale(V3::SetX(t.localScale(), f));
}
void TransformExtensions::SetLocalScaleY(Transform& t, float f) {
    t.SetLocalScale(V3::SetY(t.localScale(), f));
}
void TransformExtensions::SetLocalScaleZ(Transform& t, float f) {
    t.SetLocalScale(V3::SetZ(t.localScale(), f));
}
void TransformExtensions::MulLocalScaleX(Transform& t, float f) {
    t.SetLocalScale(V3::MulX(t.localScale(), f));
}
void TransformExtensions::MulLocalScaleY(Transform& t, float f) {
    t.SetLocalScale(V3::MulY(t.localScale(), f));
}
void TransformExtensions::MulLocalScaleZ(Transform& t, float f) {
    t.SetLocalScale(V3::MulZ(t.localScale(), f));
}
// Adds the same amount to each axis, which keeps differences but not proportions: (1, 2, 3) with f
// = 0.5 becomes (1.5, 2.5, 3.5).
void TransformExtensions::AddLocalScale(Transform& t, float f) {
    t.SetLocalScale(t.localScale() + Vector3(f, f, f));
}
void TransformExtensions::SetLocalScale(Transform& t, float f) {
    // Resolves to Transform's own member taking a Vector3, so this is not a recursive call.
    t.SetLocalScale(Vector3(f, f, f));
}

bool TransformExtensions::NearCheckX(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheckX(t1.position(), t2.position(), max);
}
bool TransformExtensions::NearCheckY(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheckY(t1.position(), t2.position(), max);
}
bool TransformExtensions::NearCheckZ(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheckZ(t1.position(), t2.position(), max);
}
bool TransformExtensions::NearCheck(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheck(t1.position(), t2.position(), max);
}
bool TransformExtensions::NearCheck(const Transform& t, Vector3 point, float max) {
    return V3::NearCheck(t.position(), point, max);
}
// Local positions are compared as plain numbers, each relative to its own parent. The result
// describes real distance only when both nodes share a parent; under different parents, two nodes
// at local zero count as coincident.
bool TransformExtensions::LocalNearCheckX(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheckX(t1.localPosition(), t2.localPosition(), max);
}
bool TransformExtensions::LocalNearCheckY(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheckY(t1.localPosition(), t2.localPosition(), max);
}
bool TransformExtensions::LocalNearCheckZ(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheckZ(t1.localPosition(), t2.localPosition(), max);
}
bool TransformExtensions::LocalNearCheck(const Transform& t1, const Transform& t2, float max) {
    return V3::NearCheck(t1.localPosition(), t2.localPosition(), max);
}
// `point` must be given in the space of t's parent, the one localPosition() is expressed in.
bool TransformExtensions::LocalNearCheck(const Transform& t, Vector3 point, float max) {
    return V3::NearCheck(t.localPosition(), point, max);
}

float TransformExtensions::ForwardToTargetPositionXZAngle(const Transform& transform,
                                                          const Transform& target) {
    return ForwardToTargetPositionXZAngle(transform, target.position());
}

// Only the node's world position and forward direction enter the result; the target's own
// orientation plays no part.
float TransformExtensions::ForwardToTargetPositionXZAngle(const Transform& transform,
                                                          Vector3 targetPosition) {
    return V3::ForwardToTargetPositionXZAngle(transform.position(), transform.forward(), targetPosition);
}

} // namespace pelto
