/*
 * Runs the per-frame samplers of an engine from one hook in its Streams phase. Add creates the
 * engine's pump and the hook on first use, then stores the sampler with its owner and a token
 * shared with the returned handle. Disposing the handle or losing the owner only marks an entry as
 * ended; Run skips it and removes it after its pass.
 */
#include "Engine/Streams/StreamPump.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FailurePolicy.h"

#include <memory>
#include <stdexcept>

namespace pelto {

StreamSubscription StreamPump::Add(Component& owner, std::function<void()> sample) {
    if (!sample) {
        throw std::invalid_argument("a per-frame stream needs a sampler, got an empty one");
    }
    Engine& engine = owner.engine();
    Pump* pump = engine.FindSubsystem<Pump>();
    if (!pump) {
        // The engine owns the pump, so the streams go with their engine.
        pump = &engine.AddSubsystem(std::make_unique<Pump>());
        engine.AddHook(FramePhase::Streams, [pump] { Run(*pump); });
    }
    // After Add returns, the entry holds the only strong reference, so removing the entry also
    // makes the handle report disposed.
    auto token = std::make_shared<StreamSubscription::Token>();
    pump->entries.push_back({Ref<Component>(owner), std::move(sample), token});
    return StreamSubscription(token);
}

int StreamPump::Count() {
    const Engine* engine = Engine::TryCurrent();
    return engine ? Count(*engine) : 0;
}

int StreamPump::Count(const Engine& engine) {
    const Pump* pump = engine.FindSubsystem<Pump>();
    if (!pump) {
        return 0;
    }
    int n = 0;
    for (const Entry& e : pump->entries) {
        // Ended entries stay listed until the next Run, so the list's size would count too many.
        n += !Ended(e);
    }
    return n;
}

bool StreamPump::Ended(const Entry& e) {
    const Component* owner = e.owner.Get();
    return !owner || owner->IsDestroyPending() || e.token->disposed;
}

void StreamPump::Run(Pump& pump) {
    // Entries are only appended during the pass, so index i still names the same entry when a
    // failure is described.
    const size_t count = pump.entries.size();
    for (size_t i = 0; i < count; ++i) {
        // By index and copied: a callback may add streams, which can move the list.
        if (Ended(pump.entries[i])) {
            continue;
        }
        std::function<void()> sample = pump.entries[i].sample;
        FailurePolicy::Run(sample, [&pump, i](const char* reason) {
            const Component* owner = pump.entries[i].owner.Get();
            return fmt::format("a per-frame stream of \"{}\" failed: {}", owner ? owner->name() : "?",
                               reason);
        });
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
