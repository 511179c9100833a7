#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace pelto {

class SceneObject;
class Transform;

// A named factory that builds a fresh object tree: the engine makes the root object (named after the
// template) and the builder fills it in. Components are woken only once the whole tree is built.
class ObjectTemplate : public std::enable_shared_from_this<ObjectTemplate> {
public:
    using Builder = std::function<void(SceneObject& root)>;

    static std::shared_ptr<const ObjectTemplate> Make(std::string name, Builder builder);

    const std::string& name() const { return name_; }

    ObjectTemplate(std::string name, Builder builder);

private:
    friend SceneObject& Instantiate(const std::shared_ptr<const ObjectTemplate>&, const Vector3*,
                                    const Quaternion*, Transform*, const std::string&);
    std::string name_;
    Builder builder_;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

// Builds a copy named "name(Clone)" at a world position and rotation, under `parent` if given.
SceneObject& Instantiate(const TemplateRef& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
// Builds a copy with the template's own local placement, under `parent` if given.
SceneObject& Instantiate(const TemplateRef& original, Transform* parent = nullptr);
// Copies a live object by rebuilding it from the template it was made from; the copy is named after
// the live object with "(Clone)" appended. Throws std::logic_error for an object made by hand.
SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);

// The implementation behind the overloads (null position or rotation keep the template's).
SceneObject& Instantiate(const TemplateRef& original, const Vector3* position, const Quaternion* rotation,
                         Transform* parent, const std::string& cloneName);

} // namespace pelto
