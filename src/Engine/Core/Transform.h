#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pelto {

enum class Space { World, Self };

// The placement node every scene object has: parent, ordered children, local position, rotation and
// scale. World values are derived from the parent chain and cached until something above changes.
class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Local placement.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // World placement.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 degrees);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    // Turns the node so that its forward axis points along `direction`.
    void SetForward(Vector3 direction);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const;
    Vector3 InverseTransformDirection(Vector3 d) const;
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up());

    // Hierarchy. A plain re-parent keeps the world placement; pass false to keep the local values.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    // Finds a descendant by a path of child names ("Arm/Hand"); null if there is none.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Set whenever the placement changes (its own or an ancestor's); cleared by whoever reads it, so
    // it serves one reader only. Engine systems watch changeVersion() instead.
    bool hasChanged = true;

    // Grows whenever the world placement may have changed: the node's own position, rotation, scale
    // or parent, or any ancestor's. Each watcher keeps the value it saw last and compares, so any
    // number of them can watch the same node. Reading walks up the parents.
    uint64_t changeVersion() const {
        uint64_t v = changeStamp_;
        for (const Transform* t = parent_; t; t = t->parent_) {
            v = t->changeStamp_ > v ? t->changeStamp_ : v;
        }
        return v;
    }
    // The newest value any node has taken: while it stays put, no node anywhere has moved.
    static uint64_t latestChangeVersion();

private:
    friend class SceneObject;
    friend class Lifecycle;

    static uint64_t NextChangeStamp();
    // The node itself changed: a new stamp, and the world placement of it and its subtree is stale.
    void Changed();
    void MarkDirty();
    void RemoveChild(Transform* child);

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_;
    mutable bool worldDirty_ = true;
    // The world rotation, kept apart from world_: taking it from the matrix would round differently
    // from the chain of products every caller has always seen. Stale exactly when world_ is.
    mutable Quaternion worldRotation_;
    mutable bool rotationDirty_ = true;
    // The inverse of world_, for placing things in world space under a parent. Stale whenever
    // world_ is.
    mutable Matrix4x4 worldInverse_;
    mutable bool inverseDirty_ = true;
    // When the node itself last changed; changeVersion() is the newest stamp up the parent chain.
    uint64_t changeStamp_ = NextChangeStamp();
};

} // namespace pelto
