/*
 * Keeps each node's pose relative to its parent and derives the world pose from it on demand.
 * Setters store a local value, take a new change stamp and mark the subtree dirty; getters rebuild
 * the cached matrix, inverse or rotation when next asked, parents first. World-space setters
 * convert into the parent's space and end in the local ones. SetParent relinks the tree, moves the
 * subtree between scenes if needed and can keep the world pose.
 */
#include "Engine/Core/Transform.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace pelto {

namespace {

// Gives 0 for a divisor near zero, so a parent flattened on one axis does not put infinity or NaN
// into a child's scale.
float SafeDiv(float a, float b) {
    return std::fabs(b) < 1e-12f ? 0.0f : a / b;
}

// One sequence for every node in the process, so a stamp is newer than anything seen before it.
std::atomic<uint64_t> changeStamps{0};

} // namespace

Transform::~Transform() = default;

uint64_t Transform::NextChangeStamp() {
    // Adding 1 makes the first stamp 1, so 0 is older than any stamp. Relaxed order is enough,
    // since the increment is atomic and no other data is published through it.
    return changeStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t Transform::latestChangeVersion() {
    return changeStamps.load(std::memory_order_relaxed);
}

// Only the node that was changed gets the stamp; its descendants just get dirty flags, so their
// own stamps do not show that an ancestor moved.
void Transform::Changed() {
    changeStamp_ = NextChangeStamp();
    MarkDirty();
}

void Transform::MarkDirty() {
    // Reading a node's matrix or rotation first cleans its ancestors', so nothing below a dirty
    // node has a clean one, and the walk can stop. hasChanged is part of the test because it may
    // have been cleared while the caches stayed dirty; the flag must then be raised again.
    if (worldDirty_ && rotationDirty_ && hasChanged) {
        return; // everything below is already dirty too
    }
    worldDirty_ = true;
    rotationDirty_ = true;
    inverseDirty_ = true;
    hasChanged = true;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalized on entry, as every world rotation below is built from this value and should stay
    // a pure rotation.
    localRotation_ = Quaternion::Normalize(q);
    Changed();
}

Vector3 Transform::localEulerAngles() const {
    return localRotation_.EulerAngles();
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    SetLocalRotation(Quaternion::Euler(degrees));
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Changed();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        // The parent's matrix stands on the left, so the local pose is applied first. The
        // recursion climbs only as far as the nearest clean ancestor.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // A clean inverse needs a clean world_ under it, so MarkDirty's early stop holds for it too.
    if (inverseDirty_) {
        worldInverse_ = localToWorldMatrix().Inverse();
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vector3 Transform::position() const {
    return localToWorldMatrix().GetPosition();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    // Cached like the matrix: physics asks for the rotations of deep chains of bones many times a
    // step. A root clears its flag too, so that a clean child always has a clean parent (MarkDirty
    // stops at a node already dirty).
    if (rotationDirty_) {
        // Normalizing at each level keeps rounding errors from building up along a deep chain.
        worldRotation_ =
            parent_ ? Quaternion::Normalize(parent_->rotation() * localRotation_) : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    return rotation().EulerAngles();
}

void Transform::SetEulerAngles(Vector3 degrees) {
    SetRotation(Quaternion::Euler(degrees));
}

// Multiplies scales axis by axis up to the root and ignores rotations, so it is only approximate
// when a turned child sits under an unevenly scaled parent. It is not cached: each call walks all
// ancestors.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const {
    return rotation() * Vector3::Forward();
}
Vector3 Transform::right() const {
    return rotation() * Vector3::Right();
}
Vector3 Transform::up() const {
    return rotation() * Vector3::Up();
}

void Transform::SetForward(Vector3 direction) {
    SetRotation(Quaternion::LookRotation(direction));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}
// Uses rotation alone, so length is kept; TransformVector goes through the matrix and takes scale
// with it.
Vector3 Transform::TransformDirection(Vector3 d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const {
    return Quaternion::Inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(Vector3 v) const {
    return localToWorldMatrix().MultiplyVector(v);
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

void Transform::Translate(Vector3 t, Space relativeTo) {
    // In Self space the offset is turned but not scaled, so its length is in world units even
    // under a scaled parent.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(t) : t));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the node's own axes; the other branch multiplies on
        // the left to turn about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Turns the offset from the point, then adds the point back: from x = 3, half a turn about the
    // vertical axis through x = 1 ends at x = -1.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 direction = target - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation is left as
    // it is.
    if (direction.SqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, Vector3 worldUp) {
    LookAt(target.position(), worldUp);
}

// Drops only the parent's link; the child's parent_ is for the caller to update, as SetParent
// does. An unknown child is ignored.
void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
    }
}

// Every check comes before the first change, so a refused call leaves the tree untouched. The new
// child becomes the last sibling. With worldPositionStays false the local pose is kept, and the
// node moves along with its new parent's frame.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        return;
    }
    // A cycle would make the walks up to the root and down the children endless.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        Log::Errorf("cannot make \"{}\" a child of itself or of its own descendant \"{}\"", name(),
                    newParent->name());
        return;
    }
    if (newParent && !newParent->IsAlive()) {
        Log::Errorf("cannot parent \"{}\" to a destroyed object", name());
        return;
    }
    // Read while the old parent is still linked, because all three are worked out through parent_.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();

    if (parent_) {
        parent_->RemoveChild(this);
    }
    parent_ = newParent;
    SceneObject::TouchStructure();
    if (newParent) {
        newParent->children_.push_back(this);
        Scene& target = newParent->gameObject().scene();
        if (&gameObject().scene() != &target) {
            // The subtree moves to the new parent's scene, as its ownership must follow the hierarchy.
            std::vector<SceneObject*> subtree;
            auto collect = [&](auto& self, Transform& t) -> void {
                subtree.push_back(&t.gameObject());
                for (Transform* c : t.children_) {
                    self(self, *c);
                }
            };
            // The whole list is gathered before the first object moves, parents ahead of their
            // children. Detaching to no parent skips this and leaves the subtree in its scene.
            collect(collect, *this);
            for (SceneObject* o : subtree) {
                target.Add(o->scene().Remove(*o));
            }
        }
    }
    changeStamp_ = NextChangeStamp();
    worldDirty_ = false; // force MarkDirty to walk the subtree
    // world_ still holds the old pose while these flags are false, so nothing may read it before
    // MarkDirty sets them again.
    hasChanged = false;
    MarkDirty();
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ = parent_
                             ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * worldRotation)
                             : worldRotation;
        // The old world scale is divided by the new parent's: 6 under a parent of scale 2 becomes
        // 3, and under scale 0 becomes 0, so there the world scale is not kept.
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::One();
        localScale_ = Vector3(SafeDiv(worldScale.x, parentScale.x), SafeDiv(worldScale.y, parentScale.y),
                              SafeDiv(worldScale.z, parentScale.z));
        worldDirty_ = false;
        hasChanged = false;
        MarkDirty();
    }
    // Whether the node is active depends on its ancestors too, so this waits until links, scene
    // and pose are settled.
    Lifecycle::RefreshActivation(gameObject());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("child index " + std::to_string(index) + " out of range for \"" + name() +
                                "\" with " + std::to_string(childCount()) + " children");
    }
    return *children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        // Roots are ordered by their scene's object list.
        int i = 0;
        for (const auto& o : gameObject().scene().objects()) {
            if (o->transform().parent() == nullptr) {
                if (&o->transform() == this) {
                    return i;
                }
                ++i;
            }
        }
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    // Relies on each child being listed in its parent's children_; the root case above scans the
    // scene's objects instead.
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The clamp follows the erase, so index is the final place: moving A to 2 in A, B, C gives B,
    // C, A, and 3 ends up the same. Roots are left alone.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    SceneObject::TouchStructure();
}

void Transform::SetAsLastSibling() {
    if (parent_) {
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

// A node counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

// Follows child names separated by slashes, taking the first match at each level without going
// back to try a namesake. An empty path gives this node, and "arm/" finds the same node as "arm".
// Inactive children are found as well.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::DetachChildren() {
    while (!children_.empty()) {
        // SetParent removes the child from children_, which is what ends the loop. The children
        // become roots and keep their world pose.
        children_.back()->SetParent(nullptr, true);
    }
}

} // namespace pelto
