#pragma once

#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Animation/AnimationEvent.h"
#include "Engine/Animation/TransformCurveChannel.h"
#include "Engine/Core/SceneObject.h"

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pelto {

class Component;

// Keyframed curves over the animated object's nodes and component fields, and events at chosen
// moments. A curve's path names a node below the animator's object by child names ("Arm/Hand"; empty
// for the object itself). A field curve drives a float member of the first component of its type on
// that node, such as a camera rig's blend weight.
class AnimationClip {
public:
    // The float a field curve writes, with the component that holds it (both null when the node has
    // no such component).
    struct FieldTarget {
        Component* component = nullptr;
        float* value = nullptr;
    };
    using FieldResolver = std::function<FieldTarget(SceneObject&)>;

    struct Curve {
        std::string path;
        std::optional<TransformCurveChannel> channel; // set for placement curves
        std::string fieldKey;                         // identifies a field curve within the clip
        FieldResolver field;                          // set for field curves
        AnimationCurve curve;
    };

    explicit AnimationClip(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    // A looping clip starts over at its end; another one holds its last values.
    bool loop = false;

    // A second curve for the same path and channel (or field) replaces the first.
    void SetCurve(std::string path, TransformCurveChannel channel, AnimationCurve curve);

    template <class T>
    void SetCurve(std::string path, float T::*field, AnimationCurve curve) {
        std::string key(typeid(T).name());
        key.push_back(':');
        char bytes[sizeof(field)];
        std::memcpy(bytes, &field, sizeof(field));
        key.append(bytes, sizeof(field));
        SetFieldCurve(
            std::move(path), std::move(key),
            [field](SceneObject& node) -> FieldTarget {
                T* c = node.GetComponent<T>();
                return c ? FieldTarget{c, &(c->*field)} : FieldTarget{};
            },
            std::move(curve));
    }

    // For a float that is not a direct member (a colour channel, say): `fieldName` tells such curves
    // apart, `access` reaches the float.
    template <class T>
    void SetCurve(std::string path, std::string fieldName, std::function<float&(T&)> access,
                  AnimationCurve curve) {
        if (!access) {
            throw std::invalid_argument("a field curve needs a way to reach its field");
        }
        std::string key(typeid(T).name());
        key.push_back(':');
        key += fieldName;
        SetFieldCurve(
            std::move(path), std::move(key),
            [access = std::move(access)](SceneObject& node) -> FieldTarget {
                T* c = node.GetComponent<T>();
                return c ? FieldTarget{c, &access(*c)} : FieldTarget{};
            },
            std::move(curve));
    }

    const std::vector<Curve>& curves() const { return curves_; }

    // Kept in time order (events at one time keep the order they were added). Throws
    // std::invalid_argument for a time that is not finite.
    void AddEvent(AnimationEvent e);
    const std::vector<AnimationEvent>& events() const { return events_; }

    // The set length, or else the time of the last key or event (0 for an empty clip).
    float length() const;
    // Throws std::invalid_argument for a negative or non-finite length.
    void SetLength(float seconds);

private:
    void SetFieldCurve(std::string path, std::string key, FieldResolver resolver, AnimationCurve curve);

    std::vector<Curve> curves_;
    std::vector<AnimationEvent> events_;
    std::optional<float> length_;
};

} // namespace pelto
