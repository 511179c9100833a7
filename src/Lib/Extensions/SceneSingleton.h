#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/TypeName.h"

namespace pelto {

// Base of a scene-wide manager T (class T : public SceneSingleton<T>). The first live, active T found
// in the loaded scenes is remembered until it is destroyed; nothing keeps it across scene loads.
//
// Each engine remembers its own manager (the look-ups read the current engine), so engines side by
// side never hand out each other's. The remembered instance is a weak handle: a destroyed manager
// reads as none and the next look-up searches the scenes again.
template <class T>
class SceneSingleton : public Behaviour {
public:
    // The manager, or null after logging "<T> is nothing.".
    static T* Instance() {
        T* found = FindInstance();
        if (!found) {
            Log::Error(ShortTypeName<T>() + " is nothing.");
        }
        return found;
    }

    // Whether there is a manager; logs nothing.
    static bool ExistsInstance() { return FindInstance() != nullptr; }

    // The remembered manager; when there is none, searches the loaded scenes and remembers what it finds.
    static T* FindInstance() {
        Engine* engine = Engine::TryCurrent();
        if (!engine) {
            return nullptr;
        }
        Ref<T>& instance = engine->Subsystem<Remembered>().instance;
        if (!instance) {
            instance = engine->FindObjectOfType<T>();
        }
        return instance.Get();
    }

    // For managers that allow only one of themselves: call first thing in Awake and skip the rest of
    // the set-up when it returns true. A duplicate removes its own component at once, so none of its
    // other hooks (OnEnable, Start, Update) runs; its object and the first manager stay.
    bool CheckInstance() {
        if (Instance() == Self()) {
            return false;
        }
        DestroyImmediate(*this);
        return true;
    }

    // Managers that override this need not call it: the weak handle forgets a destroyed manager anyway.
    void OnDestroy() override {
        Remembered* remembered = engine().template FindSubsystem<Remembered>();
        if (remembered && remembered->instance.Get() == Self()) {
            remembered->instance.Reset();
        }
    }

protected:
    SceneSingleton() = default;

private:
    // One engine's manager of type T.
    struct Remembered {
        Ref<T> instance;
    };

    T* Self() { return static_cast<T*>(this); }
};

} // namespace pelto
