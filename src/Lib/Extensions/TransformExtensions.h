#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Vector3.h"

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// Searches, walks and small placement helpers on scene nodes.
//
// The component searches report each hit to `func` and return whether `func` was called. "A T" is
// any live component of type T or derived from it, in the object's component order. Searches that
// report several hits find them all first and then call `func`, skipping hits that an earlier call
// destroyed, so a callback may change or destroy the tree it is walking.
struct TransformExtensions {
    // --- component searches ---------------------------------------------------------------------

    // The first T on t itself.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindComponent(Transform& t, F&& func) { return Report(FirstOn<T>(t), func); }

    // Every T on t itself.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindComponents(Transform& t, F&& func) {
        std::vector<Hit<T>> hits;
        AllOn<T>(t, hits);
        return ReportAll(hits, func);
    }

    // The first T of the first direct child that has one.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindChildComponent(Transform& t, F&& func) {
        for (Transform* child : t.children()) {
            if (Hit<T> hit = FirstOn<T>(*child); hit.target) {
                return Report(hit, func);
            }
        }
        return false;
    }

    // The first T of every direct child that has one.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindAllChildComponent(Transform& t, F&& func) {
        std::vector<Hit<T>> hits;
        for (Transform* child : t.children()) {
            if (Hit<T> hit = FirstOn<T>(*child); hit.target) {
                hits.push_back(hit);
            }
        }
        return ReportAll(hits, func);
    }

    // The first T found below t, searching the children of a node before any grandchild but finishing
    // the first child's subtree before the second child's children.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindChildrensComponent(Transform& t, F&& func) {
        Transform* node =
            ChildrenFirst(t, [](const Transform& n) { return FirstOn<T>(n).target != nullptr; });
        return node ? Report(FirstOn<T>(*node), func) : false;
    }

    // Every T on every descendant of t (not on t), depth first in child order.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindAllChildrensComponent(Transform& t, F&& func) {
        std::vector<Hit<T>> hits;
        CollectBelow<T>(t, hits);
        return ReportAll(hits, func);
    }

    // The first T of the nearest ancestor that has one.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindParentsComponent(Transform& t, F&& func) {
        for (Transform* p = t.parent(); p; p = p->parent()) {
            if (Hit<T> hit = FirstOn<T>(*p); hit.target) {
                return Report(hit, func);
            }
        }
        return false;
    }

    // The first T of every ancestor that has one, nearest first.
    template <class T, class F>
    requires std::invocable<F&, T&>
    static bool FindAllParentsComponent(Transform& t, F&& func) {
        std::vector<Hit<T>> hits;
        for (Transform* p = t.parent(); p; p = p->parent()) {
            if (Hit<T> hit = FirstOn<T>(*p); hit.target) {
                hits.push_back(hit);
            }
        }
        return ReportAll(hits, func);
    }

    // --- searches by name (first match only) -----------------------------------------------------

    using NodeFunc = std::function<void(Transform&)>;

    // Ancestors, nearest first, whose name equals / contains (case-sensitive) `name`.
    static bool FindParentByName(Transform& t, std::string_view name, const NodeFunc& func);
    static bool FindParentByContainsName(Transform& t, std::string_view name, const NodeFunc& func);
    // A direct child whose name equals `name`.
    static bool FindChildByName(Transform& t, std::string_view name, const NodeFunc& func);
    // A descendant whose name equals `name`, in the order of FindChildrensComponent.
    static bool FindChildrensByName(Transform& t, std::string_view name, const NodeFunc& func);

    // --- walks and structure ---------------------------------------------------------------------

    // Every descendant of t (not t), depth first: a child, its subtree, then the next child. A node
    // destroyed by an earlier call is skipped, with its subtree.
    static void AllChildrens(Transform& t, const NodeFunc& func);
    // Destroys every child's object at once.
    static void DestroyAllChildrens(Transform& t);
    // Makes `child` a child of t placed at t's origin, unturned, at scale 1. Throws
    // std::invalid_argument when `child` is t or one of its ancestors.
    static void AddChild(Transform& t, Transform& child);
    // Makes `child` a child of t keeping its world position, world angles and local scale.
    static void AddChildKeepState(Transform& t, Transform& child);
    static void SetParentKeepState(Transform& t, Transform& parent) { AddChildKeepState(parent, t); }
    // Sets the layer of t's object and of every descendant's object, active or not. Throws
    // std::invalid_argument for a layer name no layer has and std::out_of_range outside 0..31.
    static void SetLayer(Transform& t, std::string_view layerName);
    static void SetLayer(Transform& t, int layer);
    // The names from the root down to t joined by "/".
    static std::string GetPath(const Transform& t);
    // The axis-aligned box around `bounds` carried from t's local space to world space (and back).
    static Bounds TransformBounds(const Transform& t, const Bounds& bounds);
    static Bounds InverseTransformBounds(const Transform& t, const Bounds& bounds);

    // --- placement: read the triple, change one part, write it back --------------------------------

    static void SetPositionX(Transform& t, float f);
    static void SetPositionY(Transform& t, float f);
    static void SetPositionZ(Transform& t, float f);
    static void AddPositionX(Transform& t, float f);
    static void AddPositionY(Transform& t, float f);
    static void AddPositionZ(Transform& t, float f);

    static void SetLocalPositionX(Transform& t, float f);
    static void SetLocalPositionY(Transform& t, float f);
    static void SetLocalPositionZ(Transform& t, float f);
    static void AddLocalPositionX(Transform& t, float f);
    static void AddLocalPositionY(Transform& t, float f);
    static void AddLocalPositionZ(Transform& t, float f);

    static void SetEulerAnglesX(Transform& t, float f);
    static void SetEulerAnglesY(Transform& t, float f);
    static void SetEulerAnglesZ(Transform& t, float f);
    static void AddEulerAnglesX(Transform& t, float f);
    static void AddEulerAnglesY(Transform& t, float f);
    static void AddEulerAnglesZ(Transform& t, float f);

    static void SetLocalEulerAnglesX(Transform& t, float f);
    static void SetLocalEulerAnglesY(Transform& t, float f);
    static void SetLocalEulerAnglesZ(Transform& t, float f);
    static void AddLocalEulerAnglesX(Transform& t, float f);
    static void AddLocalEulerAnglesY(Transform& t, float f);
    static void AddLocalEulerAnglesZ(Transform& t, float f);

    static void SetLocalScaleX(Transform& t, float f);
    static void SetLocalScaleY(Transform& t, float f);
    static void SetLocalScaleZ(Transform& t, float f);
    static void MulLocalScaleX(Transform& t, float f);
    static void MulLocalScaleY(Transform& t, float f);
    static void MulLocalScaleZ(Transform& t, float f);
    static void AddLocalScale(Transform& t, float f);
    static void SetLocalScale(Transform& t, float f);

    // --- distance checks on squares, boundary included ---------------------------------------------

    static bool NearCheckX(const Transform& t1, const Transform& t2, float max);
    static bool NearCheckY(const Transform& t1, const Transform& t2, float max);
    static bool NearCheckZ(const Transform& t1, const Transform& t2, float max);
    static bool NearCheck(const Transform& t1, const Transform& t2, float max);
    static bool NearCheck(const Transform& t, Vector3 point, float max);
    static bool LocalNearCheckX(const Transform& t1, const Transform& t2, float max);
    static bool LocalNearCheckY(const Transform& t1, const Transform& t2, float max);
    static bool LocalNearCheckZ(const Transform& t1, const Transform& t2, float max);
    static bool LocalNearCheck(const Transform& t1, const Transform& t2, float max);
    static bool LocalNearCheck(const Transform& t, Vector3 point, float max);

    // Signed heading in degrees, (-180, 180], on the ground plane from the node's forward direction
    // to the target; positive clockwise seen from above (a target to the right gives +90).
    static float ForwardToTargetPositionXZAngle(const Transform& transform, const Transform& target);
    static float ForwardToTargetPositionXZAngle(const Transform& transform, Vector3 targetPosition);

private:
    // A hit remembered with its component's life, so a callback that destroys it is noticed.
    template <class T>
    struct Hit {
        Ref<Component> owner;
        T* target = nullptr;
        T* Get() const { return owner ? target : nullptr; }
    };

    template <class T>
    static Hit<T> FirstOn(const Transform& t) {
        const SceneObject& object = t.gameObject();
        for (int i = 0; i < object.componentCount(); ++i) {
            Component& c = object.GetComponentAt(i);
            if (!c.IsAlive()) {
                continue;
            }
            if (auto* hit = dynamic_cast<T*>(&c)) {
                return {Ref<Component>(c), hit};
            }
        }
        return {};
    }

    template <class T>
    static void AllOn(const Transform& t, std::vector<Hit<T>>& out) {
        const SceneObject& object = t.gameObject();
        for (int i = 0; i < object.componentCount(); ++i) {
            Component& c = object.GetComponentAt(i);
            if (!c.IsAlive()) {
                continue;
            }
            if (auto* hit = dynamic_cast<T*>(&c)) {
                out.push_back({Ref<Component>(c), hit});
            }
        }
    }

    template <class T>
    static void CollectBelow(const Transform& t, std::vector<Hit<T>>& out) {
        for (Transform* child : t.children()) {
            AllOn<T>(*child, out);
            CollectBelow<T>(*child, out);
        }
    }

    // Tests every child of n before descending into the first of them; the first node that matches.
    template <class Match>
    static Transform* ChildrenFirst(const Transform& n, const Match& match) {
        for (Transform* child : n.children()) {
            if (match(*child)) {
                return child;
            }
        }
        for (Transform* child : n.children()) {
            if (Transform* hit = ChildrenFirst(*child, match)) {
                return hit;
            }
        }
        return nullptr;
    }

    template <class T, class F>
    static bool Report(const Hit<T>& hit, F& func) {
        if (!hit.target) {
            return false;
        }
        std::invoke(func, *hit.target);
        return true;
    }

    template <class T, class F>
    static bool ReportAll(const std::vector<Hit<T>>& hits, F& func) {
        bool called = false;
        for (const Hit<T>& h : hits) {
            if (T* target = h.Get()) {
                std::invoke(func, *target);
                called = true;
            }
        }
        return called;
    }
};

} // namespace pelto
