#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Core/TypeName.h"
#include "Lib/Extensions/ObjectPool.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace pelto {

// A pool of clones of a template, made under one parent node (or as roots when it is null); each
// clone is handed out as the T on its root object.
template <class T>
class SimpleObjectPool : public ObjectPool<T> {
public:
    // Throws std::invalid_argument without a template.
    SimpleObjectPool(TemplateRef tmpl, Transform* parentTransform)
        : objectTemplate(std::move(tmpl)), parentTransform(parentTransform),
          hasParent_(parentTransform != nullptr) {
        if (!objectTemplate) {
            throw std::invalid_argument("SimpleObjectPool needs a template, got none");
        }
    }

protected:
    // Throws std::logic_error when the parent has been destroyed or the clone's root has no T (the
    // clone is removed again).
    T& CreateInstance() override {
        if (hasParent_ && !parentTransform) {
            throw std::logic_error("SimpleObjectPool: the parent for clones of \"" + objectTemplate->name() +
                                   "\" has been destroyed");
        }
        SceneObject& clone = Instantiate(objectTemplate, parentTransform.Get());
        if (T* instance = clone.GetComponent<T>()) {
            return *instance;
        }
        DestroyImmediate(clone);
        throw std::logic_error("SimpleObjectPool: template \"" + objectTemplate->name() + "\" has no " +
                               ShortTypeName<T>() + " on its root");
    }

    TemplateRef objectTemplate;
    Ref<Transform> parentTransform;

private:
    bool hasParent_;
};

} // namespace pelto
