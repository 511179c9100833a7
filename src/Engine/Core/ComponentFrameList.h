#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Core/FailurePolicy.h"
#include "Engine/Core/FramePhase.h"

#include <algorithm>
#include <vector>

namespace pelto {

// The enabled components of one kind that a subsystem steps once a frame (animators, particle
// systems). Each engine keeps its own list, made by the first Add in that engine, which installs one
// frame hook in the given phase that steps every listed component in the order they were added.
// Components removed or added while the list is being stepped are skipped or wait for the next frame.
template <class T>
class ComponentFrameList {
public:
    using Step = void (*)(T&);

    static void Add(T& component, FramePhase phase, Step step) {
        Engine& engine = component.engine();
        List* list = engine.FindSubsystem<List>();
        if (!list) {
            list = &engine.AddSubsystem<List>(std::make_unique<List>());
            list->step = step;
            engine.AddHook(phase, [list] { Run(*list); });
        }
        list->items.push_back(&component);
    }

    static void Remove(T& component) {
        Engine& engine = component.engine();
        List* list = engine.FindSubsystem<List>();
        if (!list) {
            return;
        }
        auto it = std::find(list->items.begin(), list->items.end(), &component);
        if (it == list->items.end()) {
            return;
        }
        if (list->depth > 0) {
            *it = nullptr;
            list->holes = true;
        } else {
            list->items.erase(it);
        }
    }

    // The listed components of this engine, or of the current one.
    static int Count(const Engine& engine) {
        const List* list = engine.FindSubsystem<List>();
        if (!list) {
            return 0;
        }
        return static_cast<int>(
            std::count_if(list->items.begin(), list->items.end(), [](T* c) { return c != nullptr; }));
    }
    static int Count() {
        const Engine* engine = Engine::TryCurrent();
        return engine ? Count(*engine) : 0;
    }

private:
    struct List {
        Step step = nullptr;
        std::vector<T*> items;
        int depth = 0;
        bool holes = false;
    };

    static void Run(List& list) {
        ++list.depth;
        const size_t count = list.items.size();
        for (size_t i = 0; i < count; ++i) {
            if (T* c = list.items[i]) {
                FailurePolicy::Run([&] { list.step(*c); },
                                   [c](const char* reason) {
                                       return fmt::format("stepping \"{}\" failed: {}", c->name(), reason);
                                   });
            }
        }
        if (--list.depth == 0 && list.holes) {
            std::erase(list.items, nullptr);
            list.holes = false;
        }
    }
};

} // namespace pelto
