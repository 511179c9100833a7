#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Streams/StreamSubscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace pelto {

class Component;
class Engine;

// Samples every per-frame stream of an engine once a frame, in the Streams step: after Update, the
// routines waiting for the next frame and the tweens, before LateUpdate. A value set in Update is
// seen the same frame, one set in LateUpdate the next. Streams added while sampling wait for the next
// frame. Each engine has its own pump (a subsystem of the engine).
class StreamPump {
public:
    // Adds a sampler owned by `owner`: it runs once per frame until disposed or until the owner is
    // destroyed (or about to be).
    static StreamSubscription Add(Component& owner, std::function<void()> sample);
    // Live subscriptions of this engine, or of the current one.
    static int Count(const Engine& engine);
    static int Count();

private:
    struct Entry {
        Ref<Component> owner;
        std::function<void()> sample;
        std::shared_ptr<StreamSubscription::Token> token;
    };
    struct Pump {
        std::vector<Entry> entries;
    };

    static bool Ended(const Entry& e);
    static void Run(Pump& pump);
};

} // namespace pelto
