#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Core/FramePhase.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace pelto {

// The enabled components of one kind that a subsystem steps once a frame (animators, particle
// systems). The first Add in an engine installs one frame hook that steps every listed component in
// the order they were added; the hook owns the list, so it goes with its engine. Components removed
// or added while the list is being stepped are skipped or wait for the next frame.
template <class T>
class ComponentFrameList {
public:
    using Step = void (*)(T&);

    static void Add(T& component, FramePhase phase, Step step) {
        std::shared_ptr<List> list = current_.lock();
        Engine& engine = component.engine();
        if (!list || list->engine != &engine) {
            list = std::make_shared<List>();
            list->engine = &engine;
            current_ = list;
            engine.AddHook(phase, [list, step] { Run(*list, step); });
        }
        list->items.push_back(&component);
    }

    static void Remove(T& component) {
        std::shared_ptr<List> list = current_.lock();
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

    static int Count() {
        std::shared_ptr<List> list = current_.lock();
        if (!list) {
            return 0;
        }
        return static_cast<int>(
            std::count_if(list->items.begin(), list->items.end(), [](T* c) { return c != nullptr; }));
    }

private:
    struct List {
        Engine* engine = nullptr;
        std::vector<T*> items;
        int depth = 0;
        bool holes = false;
    };

    static void Run(List& list, Step step) {
        ++list.depth;
        const size_t count = list.items.size();
        for (size_t i = 0; i < count; ++i) {
            if (T* c = list.items[i]) {
                try {
                    step(*c);
                } catch (const std::exception& e) {
                    Log::Errorf("stepping \"{}\" failed: {}", c->name(), e.what());
                }
            }
        }
        if (--list.depth == 0 && list.holes) {
            std::erase(list.items, nullptr);
            list.holes = false;
        }
    }

    static inline std::weak_ptr<List> current_;
};

} // namespace pelto
