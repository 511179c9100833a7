#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Streams/StreamSubscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace pelto {

class Component;
class Engine;

// Samples every per-frame stream of an engine once a frame, in the Tweens step: after Update and the
// routines waiting for the next frame, before LateUpdate. A value set in Update is seen the same
// frame, one set in LateUpdate the next. Streams added while sampling wait for the next frame.
class StreamPump {
public:
    // Adds a sampler owned by `owner`: it runs once per frame until disposed or until the owner is
    // destroyed (or about to be).
    static StreamSubscription Add(Component& owner, std::function<void()> sample);
    // Live subscriptions of the current engine.
    static int Count();

private:
    struct Entry {
        Ref<Component> owner;
        std::function<void()> sample;
        std::shared_ptr<StreamSubscription::Token> token;
    };
    struct Pump {
        Engine* engine = nullptr;
        std::vector<Entry> entries;
    };

    static bool Ended(const Entry& e);
    static void Run(Pump& pump);

    static inline std::weak_ptr<Pump> current_;
};

} // namespace pelto
