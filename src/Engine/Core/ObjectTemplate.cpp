/*
 * Builds object trees from templates. The public overloads settle the clone's name and pass
 * optional placement as pointers to one shared implementation, which creates the root, runs the
 * builder on it, then places and renames it. Live objects take the same path: their stored origin
 * supplies the template, so a copy is built afresh and doesn't take over changes made to the
 * original since.
 */
#include "Engine/Core/ObjectTemplate.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"

namespace pelto {

ObjectTemplate::ObjectTemplate(std::string name, Builder builder)
    : name_(std::move(name)), builder_(std::move(builder)) {
    if (!builder_) {
        throw std::invalid_argument("template \"" + name_ + "\" needs a builder");
    }
}

std::shared_ptr<const ObjectTemplate> ObjectTemplate::Make(std::string name, Builder builder) {
    return std::make_shared<const ObjectTemplate>(std::move(name), std::move(builder));
}

SceneObject& Instantiate(const TemplateRef& original, const Vector3* position, const Quaternion* rotation,
                         Transform* parent, const std::string& cloneName) {
    if (!original) {
        throw std::invalid_argument("Instantiate needs a template, got none");
    }
    Engine& engine = Engine::Current();
    // Opened before the root exists, so building, placement and renaming all happen before
    // components wake.
    ConstructionScope scope(engine);
    SceneObject& root = SceneObject::Create(original->name(), parent);
    root.origin_ = original;
    try {
        original->builder_(root);
    } catch (...) {
        // A half-built tree must not stay in the scene when the builder throws; the caller still
        // gets the exception.
        DestroyImmediate(root);
        throw;
    }
    // Placement follows the builder, so a given position or rotation overrides what the builder
    // set on the root.
    if (position) {
        root.transform().SetPosition(*position);
    }
    if (rotation) {
        root.transform().SetRotation(*rotation);
    }
    root.name = cloneName;
    return root;
}

SceneObject& Instantiate(const TemplateRef& original, Vector3 position, Quaternion rotation,
                         Transform* parent) {
    // Checked here as well because the name is read from the template before the shared
    // implementation can check it.
    if (!original) {
        throw std::invalid_argument("Instantiate needs a template, got none");
    }
    return Instantiate(original, &position, &rotation, parent, original->name() + "(Clone)");
}

SceneObject& Instantiate(const TemplateRef& original, Transform* parent) {
    if (!original) {
        throw std::invalid_argument("Instantiate needs a template, got none");
    }
    return Instantiate(original, nullptr, nullptr, parent, original->name() + "(Clone)");
}

namespace {
const TemplateRef& OriginOf(const SceneObject& live) {
    if (!live.origin()) {
        throw std::logic_error("cannot copy \"" + live.name + "\": it was not made from a template");
    }
    return live.origin();
}
} // namespace

SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent) {
    // The live name is used, so copying "Crate(Clone)" gives "Crate(Clone)(Clone)".
    return Instantiate(OriginOf(original), &position, &rotation, parent, original.name + "(Clone)");
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    return Instantiate(OriginOf(original), nullptr, nullptr, parent, original.name + "(Clone)");
}

} // namespace pelto
