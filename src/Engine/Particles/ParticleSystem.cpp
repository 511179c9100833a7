/*
 * Simulates particles on the CPU: while enabled, the system is stepped once a frame through
 * Advance, which moves and ages particles, ends the expired ones, then emits new ones along the
 * duration. All births pass through Spawn, which applies the particle limit and fires birth
 * sub-emitters. `emitting_` means the system's own timeline is producing particles, while
 * `playing_` lasts until the last particle and fading trail are gone. A system used as a
 * sub-emitter has no timeline of its own; its parents drive it through EmitAt. `subEmitterOf_`
 * counts the entries that name it.
 */
#include "Engine/Particles/ParticleSystem.h"

#include "Engine/Core/ComponentFrameList.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Render/DrawableRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pelto {

namespace {

// Shorter durations count as this, so a looping pass is never empty.
constexpr double kMinDuration = 0.05;
constexpr float kGravity = 9.81f;

} // namespace

// --- sub-emitters ----------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::SubEmittersModule::GetSubEmitterSystem(int index) const {
    // A negative index turns into a huge one in the cast, so at() throws std::out_of_range for it
    // too.
    return entries_.at(static_cast<size_t>(index)).system.Get();
}

ParticleSystemSubEmitterType ParticleSystem::SubEmittersModule::GetSubEmitterType(int index) const {
    return entries_.at(static_cast<size_t>(index)).type;
}

void ParticleSystem::SubEmittersModule::AddSubEmitter(ParticleSystem& system,
                                                      ParticleSystemSubEmitterType type) {
    // Refusing every entry that would close a loop keeps the graph free of cycles. Without that, a
    // birth could trigger births without end, and the recursion in ReachesBack might not finish.
    if (&system == owner_ || system.ReachesBack(*owner_, 0)) {
        throw std::invalid_argument("particle system \"" + system.name() + "\" would emit back into \"" +
                                    owner_->name() + "\"");
    }
    entries_.push_back({Ref<ParticleSystem>(system), type});
    // Counted per entry, so a system added twice must be removed twice before it can emit by
    // itself again.
    ++system.subEmitterOf_;
    system.emitting_ = false;
}

void ParticleSystem::SubEmittersModule::RemoveSubEmitter(int index) {
    Entry& e = entries_.at(static_cast<size_t>(index));
    if (ParticleSystem* s = e.system.Get()) {
        --s->subEmitterOf_;
    }
    entries_.erase(entries_.begin() + index);
}

// Searches depth first through the sub-emitters below this system; entries whose system is gone
// are skipped.
bool ParticleSystem::ReachesBack(const ParticleSystem& target, int depth) const {
    for (const auto& e : subEmitters.entries_) {
        const ParticleSystem* s = e.system.Get();
        if (s && (s == &target || s->ReachesBack(target, depth + 1))) {
            return true;
        }
    }
    return false;
}

// --- the system ------------------------------------------------------------------------------------

ParticleSystem::ParticleSystem() {
    subEmitters.owner_ = this;
}

ParticleSystem::~ParticleSystem() {
    for (auto& e : subEmitters.entries_) {
        // Gives back the counts taken in AddSubEmitter, so surviving systems can play by
        // themselves again.
        if (ParticleSystem* s = e.system.Get()) {
            --s->subEmitterOf_;
        }
    }
}

void ParticleSystem::StepFrame(ParticleSystem& system) {
    system.Advance(Time::DeltaTime());
}

void ParticleSystem::OnEnable() {
    ComponentFrameList<ParticleSystem>::Add(*this, FramePhase::Particles, &ParticleSystem::StepFrame);
    DrawableRegistry::Enter(*this, DrawableKind::Particles);
    // A sub-emitter stays quiet until a parent triggers it.
    if (main.playOnAwake && subEmitterOf_ == 0) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    ComponentFrameList<ParticleSystem>::Remove(*this);
    DrawableRegistry::Leave(*this);
    Stop(true);
}

void ParticleSystem::RecycleTrail(std::vector<ParticleTrailPoint>& trail) {
    // Kept with its room, so the next particle's trail needs no allocation.
    if (trail.capacity() > 0) {
        trail.clear();
        spareTrails_.push_back(std::move(trail));
        // Puts the moved-from vector into a known empty state, as the caller may go on using it.
        trail = {};
    }
}

// A xorshift generator: the state must never be 0, which would map to itself forever. The top 24
// bits divided by 2^24 fit a float exactly, so the result reaches 0 but stays below 1.
float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // A system that has finished emitting but still has live particles passes this check and
    // restarts its timeline, keeping those particles.
    if (playing_ && (emitting_ || subEmitterOf_ > 0)) {
        return;
    }
    uint32_t seed = useAutoRandomSeed
                        ? static_cast<uint32_t>(Random::Range(1, std::numeric_limits<int>::max()))
                        : randomSeed;
    // Zero would leave Random01 stuck, so it is swapped for a fixed nonzero state.
    rng_ = seed != 0 ? seed : 0x9E3779B9u;
    time_ = 0;
    delayLeft_ = std::max(0.0f, main.startDelay);
    emitDebt_ = 0;
    burstsAtStartDone_ = false;
    emitting_ = subEmitterOf_ == 0;
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) {
        Clear();
    }
    // With particles or trails left, `playing_` stays on and Advance turns it off once they are
    // gone.
    if (particles_.empty() && fadingTrails_.empty()) {
        playing_ = false;
    }
}

void ParticleSystem::Clear() {
    for (Particle& p : particles_) {
        // Trails are handed back before the lists are cleared, or their buffers would be freed
        // instead of reused.
        RecycleTrail(p.trail);
    }
    for (auto& trail : fadingTrails_) {
        RecycleTrail(trail);
    }
    particles_.clear();
    fadingTrails_.clear();
    if (!emitting_) {
        playing_ = false;
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) {
        return;
    }
    // Works without Play: `emitting_` stays as it is, and Advance ends playing when these
    // particles are gone.
    playing_ = true;
    // Curves take time as a fraction of the duration, so 2.5 seconds into 5 is passed as 0.5.
    EmitFromShape(count, time_ / std::max(kMinDuration, static_cast<double>(main.duration)));
}

Vector3 ParticleSystem::ToWorld(Vector3 p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? p : transform().TransformPoint(p);
}

Vector3 ParticleSystem::FromWorld(Vector3 p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World
               ? p
               : transform().InverseTransformPoint(p);
}

// Builds positions and directions in the node's space and converts them only for world simulation.
// With the shape off, particles start at the node's origin and head forward. A count of zero or
// less spawns nothing.
void ParticleSystem::EmitFromShape(int count, double atTime) {
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    for (int n = 0; n < count; ++n) {
        Vector3 position;
        Vector3 direction = Vector3::Forward();
        if (shape.enabled && shape.shapeType == ParticleSystemShapeType::Sphere) {
            Vector3 p;
            // Draws from the cube until a point falls inside the unit ball, which spreads points
            // evenly through the volume.
            do {
                p = Vector3(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
            } while (p.SqrMagnitude() > 1);
            position = p * shape.radius;
            // Too close to the centre there is no usable outward direction, so up stands in.
            direction = p.SqrMagnitude() > 1e-8f ? p.Normalized() : Vector3::Up();
        } else if (shape.enabled) {
            // The root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
            // and that inner disc holds a quarter of the area. Without it they would crowd the
            // centre.
            const float r = shape.radius * std::sqrt(Random01());
            const float around = Random01() * 2 * Mathf::PI;
            position = Vector3(r * std::cos(around), r * std::sin(around), 0);
            const float cosMax = std::cos(std::clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad);
            // Picking the cosine evenly spreads directions evenly over the cone's cap. At 60
            // degrees `cosMax` is 0.5, so a draw of 0.5 gives 0.75, about 41 degrees off the axis.
            const float cosT = 1 - Random01() * (1 - cosMax);
            const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            const float phi = Random01() * 2 * Mathf::PI;
            direction = Vector3(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
        }
        if (world) {
            position = transform().TransformPoint(position);
            direction = transform().TransformDirection(direction);
        }
        Spawn(position, direction, atTime);
    }
}

// Takes a world position whatever the simulation space. An enabled shape only means a random
// direction here; its type, radius and angle play no part.
void ParticleSystem::EmitAt(Vector3 worldPosition, int count) {
    playing_ = true;
    const double at = time_ / std::max(kMinDuration, static_cast<double>(main.duration));
    for (int n = 0; n < count; ++n) {
        Vector3 direction = Vector3::Forward();
        if (shape.enabled) {
            Vector3 p;
            do {
                p = Vector3(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
            } while (p.SqrMagnitude() > 1 || p.SqrMagnitude() < 1e-8f);
            direction = p.Normalized();
        }
        if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
            direction = transform().TransformDirection(direction);
        }
        Spawn(FromWorld(worldPosition), direction, at);
    }
}

void ParticleSystem::Spawn(Vector3 position, Vector3 direction, double atTime) {
    // At the limit new particles are dropped, not queued, and no birth sub-emitter fires for them.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) {
        return;
    }
    const float t = static_cast<float>(atTime);
    const float lifetime = main.startLifetime.Evaluate(t, Random01());
    // Written as a negation so that a NaN lifetime is refused along with zero and negative ones.
    if (!(lifetime > 0)) {
        return;
    }
    Particle p;
    p.position = position;
    p.velocity = direction * main.startSpeed.Evaluate(t, Random01());
    p.startLifetime = lifetime;
    p.remainingLifetime = lifetime;
    p.startSize = main.startSize.Evaluate(t, Random01());
    p.startColor = main.startColor;
    if (trails.enabled) {
        if (!spareTrails_.empty()) {
            // Recycled trails were cleared when stored, so the particle starts with spare room but
            // no old points.
            p.trail = std::move(spareTrails_.back());
            spareTrails_.pop_back();
        }
        p.trail.push_back({position, 0});
    }
    particles_.push_back(std::move(p));
    TriggerSubEmitters(ParticleSystemSubEmitterType::Birth, ToWorld(position));
}

// How many particles one trigger from a parent releases: bursts of 10, -3 and 5 give 15, and with
// no positive count it is 1. Burst times are ignored.
int ParticleSystem::BurstTotal() const {
    int total = 0;
    for (const Burst& b : emission.bursts) {
        total += std::max(0, b.count);
    }
    return total > 0 ? total : 1;
}

void ParticleSystem::TriggerSubEmitters(ParticleSystemSubEmitterType type, Vector3 position) {
    if (!subEmitters.enabled) {
        return;
    }
    // A copy: a sub-emitter's own births may reach other systems, never this one.
    const auto entries = subEmitters.entries_;
    for (const auto& e : entries) {
        if (ParticleSystem* s = e.system.Get(); s && e.type == type && s->isActiveAndEnabled()) {
            s->EmitAt(position, s->BurstTotal());
        }
    }
}

// Ageing comes before emission, so expired particles free their places under the limit first and
// new ones do not move until the next step.
void ParticleSystem::Advance(float deltaTime) {
    const double dt = std::max(0.0f, deltaTime);
    const float step = static_cast<float>(dt);

    // Move what is alive and end what has lived out its time.
    Vector3 gravity = Vector3(0, -kGravity * main.gravityModifier, 0);
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local) {
        // Gravity points down in the world, so it is turned into the node's space to keep doing so
        // when the node is rotated.
        gravity = transform().InverseTransformDirection(gravity);
    }
    // One lifetime serves all trails: the curve's start, and the upper end of a random pair.
    const float trailLife = trails.enabled ? trails.lifetime.Evaluate(0, 1) : 0.0f;
    std::vector<Vector3>& deaths = deaths_;
    deaths.clear();
    for (Particle& p : particles_) {
        // Velocity changes first and the position uses the new value: from rest with gravity -9.81
        // and a step of 0.1, velocity becomes -0.981 and the particle falls 0.0981.
        p.velocity += gravity * step;
        p.position += p.velocity * step;
        p.remainingLifetime -= step;
        if (trails.enabled) {
            for (ParticleTrailPoint& tp : p.trail) {
                tp.age += step;
            }
            std::erase_if(p.trail, [&](const ParticleTrailPoint& tp) { return tp.age > trailLife; });
            // New points go at the end, so back() is the newest. Moving 0.06 a step with a minimum
            // distance of 0.1 adds a point every second step.
            if (p.trail.empty() || (p.position - p.trail.back().position).SqrMagnitude() >=
                                       trails.minVertexDistance * trails.minVertexDistance) {
                p.trail.push_back({p.position, 0});
            }
        }
        if (p.remainingLifetime <= 0) {
            deaths.push_back(ToWorld(p.position));
            if (trails.enabled && !trails.dieWithParticles && !p.trail.empty()) {
                // The trail outlives its particle here and is aged by the loop below until its
                // last point expires.
                fadingTrails_.push_back(std::move(p.trail));
                p.trail = {};
            } else {
                RecycleTrail(p.trail);
            }
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    for (auto& trail : fadingTrails_) {
        for (ParticleTrailPoint& tp : trail) {
            tp.age += step;
        }
        std::erase_if(trail, [&](const ParticleTrailPoint& tp) { return tp.age > trailLife; });
    }
    std::erase_if(fadingTrails_, [&](auto& trail) {
        if (!trail.empty()) {
            return false;
        }
        RecycleTrail(trail);
        return true;
    });
    // Fired after the sweep, from positions saved in world space, since the dead particles have
    // already been erased.
    for (Vector3 at : deaths) {
        TriggerSubEmitters(ParticleSystemSubEmitterType::Death, at);
    }

    // Emit along the duration, pass by pass when it loops.
    if (emitting_ && subEmitterOf_ > 0) {
        emitting_ = false;
    }
    if (emitting_) {
        double left = dt;
        if (delayLeft_ > 0) {
            // A delay ending within the frame passes on the rest: 0.03 left of it in a 0.05 frame
            // leaves 0.02 to emit in.
            const double used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        const double duration = std::max(kMinDuration, static_cast<double>(main.duration));
        // Lets a pass open even with no time left, so a burst at 0 fires in the very step that
        // uses up the delay.
        bool firstSlice = delayLeft_ <= 0 && !burstsAtStartDone_;
        // Each turn covers one slice, at most to the end of the pass: duration 1, time 0.9 and a
        // frame of 0.3 give 0.9 to 1, then 0 to 0.2 when looping.
        while (emitting_ && delayLeft_ <= 0 && (left > 0 || firstSlice)) {
            const double from = time_;
            const double to = std::min(duration, time_ + left);
            const bool passStart = !burstsAtStartDone_;
            burstsAtStartDone_ = true;
            firstSlice = false;
            if (emission.enabled) {
                const float rate =
                    emission.rateOverTime.Evaluate(static_cast<float>(from / duration), Random01());
                // Fractions carry over so that low rates still emit: at 10 a second, a slice of
                // 0.25 owes 2.5, emits 2 and keeps 0.5, and the next such slice emits 3.
                emitDebt_ += std::max(0.0f, rate) * (to - from);
                const int count = static_cast<int>(std::floor(emitDebt_));
                emitDebt_ -= count;
                EmitFromShape(count, from / duration);
                for (const Burst& b : emission.bursts) {
                    // The slice's start counts only when a pass opens. A burst at 0.5 therefore
                    // fires in the slice 0 to 0.5 and not again in 0.5 to 1.
                    const bool after = passStart ? b.time >= from : b.time > from;
                    if (after && b.time <= to && b.time <= duration) {
                        EmitFromShape(b.count, b.time / duration);
                    }
                }
            }
            left -= to - from;
            time_ = to;
            if (time_ >= duration) {
                if (main.loop) {
                    time_ = 0;
                    burstsAtStartDone_ = false;
                    // If the frame ends exactly with the pass, the next pass opens in the
                    // following step.
                    firstSlice = left > 0;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty() && fadingTrails_.empty()) {
        playing_ = false;
    }
}

} // namespace pelto
