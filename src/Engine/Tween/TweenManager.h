#pragma once

#include <memory>
#include <vector>

namespace pelto {

class Engine;
class TweenState;

// The live tweens of one engine, advanced once a frame in its Tweens step. Made on first use and
// owned by the engine (a subsystem), so it dies with its engine. Tweens made during the pass start next
// frame; killed tweens leave the list at the start of the next pass, never under a running callback.
class TweenManager {
public:
    static TweenManager& Of(Engine& engine);
    static TweenManager& Current();
    static TweenManager* Find(const Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Add(const std::shared_ptr<TweenState>& tween);
    // Advances every tween: scaled time, or unscaled for tweens that asked for it.
    void Update(double scaledSeconds, double unscaledSeconds);

    int Kill(const void* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const void* target) const;
    // Live top-level tweens (sequences count once).
    int ActiveCount() const;

private:
    TweenManager() = default;
    void Compact();
    std::vector<std::shared_ptr<TweenState>> Snapshot() const;

    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> pending_;
    bool updating_ = false;
};

} // namespace pelto
