#include "Engine/Streams/StreamPump.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"

#include <exception>
#include <stdexcept>

namespace pelto {

StreamSubscription StreamPump::Add(Component& owner, std::function<void()> sample) {
    if (!sample) {
        throw std::invalid_argument("a per-frame stream needs a sampler, got an empty one");
    }
    Engine& engine = owner.engine();
    std::shared_ptr<Pump> pump = current_.lock();
    if (!pump || pump->engine != &engine) {
        pump = std::make_shared<Pump>();
        pump->engine = &engine;
        current_ = pump;
        // The hook owns the pump, so the streams go with their engine.
        engine.AddHook(FramePhase::Tweens, [pump] { Run(*pump); });
    }
    auto token = std::make_shared<StreamSubscription::Token>();
    pump->entries.push_back({Ref<Component>(owner), std::move(sample), token});
    return StreamSubscription(token);
}

int StreamPump::Count() {
    std::shared_ptr<Pump> pump = current_.lock();
    if (!pump) {
        return 0;
    }
    int n = 0;
    for (const Entry& e : pump->entries) {
        n += !Ended(e);
    }
    return n;
}

bool StreamPump::Ended(const Entry& e) {
    const Component* owner = e.owner.Get();
    return !owner || owner->IsDestroyPending() || e.token->disposed;
}

void StreamPump::Run(Pump& pump) {
    const size_t count = pump.entries.size();
    for (size_t i = 0; i < count; ++i) {
        // By index and copied: a callback may add streams, which can move the list.
        if (Ended(pump.entries[i])) {
            continue;
        }
        std::function<void()> sample = pump.entries[i].sample;
        try {
            sample();
        } catch (const std::exception& e) {
            const Component* owner = pump.entries[i].owner.Get();
            Log::Errorf("a per-frame stream of \"{}\" failed: {}", owner ? owner->name() : "?", e.what());
        }
    }
    std::erase_if(pump.entries, [](const Entry& e) {
        if (Ended(e)) {
            e.token->disposed = true;
            return true;
        }
        return false;
    });
}

} // namespace pelto
