#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Engine/Particles/MinMaxCurve.h"
#include "Engine/Particles/Particle.h"
#include "Engine/Particles/ParticleSystemShapeType.h"
#include "Engine/Particles/ParticleSystemSimulationSpace.h"
#include "Engine/Particles/ParticleSystemSubEmitterType.h"

#include <cstdint>
#include <vector>

namespace pelto {

// A small particle system: it emits particles from its node over `main.duration` (by rate and in
// bursts), moves them by their speed and gravity, ends them after their lifetime, lays trails behind
// them and lets sub-emitters burst at their births and deaths. It is stepped once a frame in the
// frame's Particles step, after the animators (so it sees this frame's pose), on scaled time; the
// renderer draws `particles()`.
class ParticleSystem final : public Behaviour {
public:
    struct MainModule {
        // Seconds of one pass of emission (passes shorter than 0.05 s are simulated as 0.05 s).
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        Color startColor = Color::White();
        float gravityModifier = 0;
        int maxParticles = 1000;
        bool playOnAwake = true;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    };

    struct Burst {
        float time = 0;
        int count = 30;
    };

    struct EmissionModule {
        bool enabled = true;
        // Particles per second, along the duration.
        MinMaxCurve rateOverTime{10.0f};
        std::vector<Burst> bursts;
    };

    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25; // degrees
        float radius = 1;
    };

    struct TrailModule {
        bool enabled = false;
        // Seconds each trail point lasts.
        MinMaxCurve lifetime{1.0f};
        float minVertexDistance = 0.2f;
        // Otherwise a trail fades out on its own after its particle has ended.
        bool dieWithParticles = true;
    };

    // Systems that emit at the births or deaths of this one's particles (a burst of their bursts'
    // total count, or one particle when they have none), in their own settings. A system used as a
    // sub-emitter does not emit by itself.
    class SubEmittersModule {
    public:
        bool enabled = false;

        int subEmittersCount() const { return static_cast<int>(entries_.size()); }
        // Null once that system has been destroyed. Both throw std::out_of_range.
        ParticleSystem* GetSubEmitterSystem(int index) const;
        ParticleSystemSubEmitterType GetSubEmitterType(int index) const;
        // Throws std::invalid_argument when the system is this one or would emit back into it.
        void AddSubEmitter(ParticleSystem& system, ParticleSystemSubEmitterType type);
        void RemoveSubEmitter(int index);

    private:
        friend class ParticleSystem;
        struct Entry {
            Ref<ParticleSystem> system;
            ParticleSystemSubEmitterType type;
        };
        ParticleSystem* owner_ = nullptr;
        std::vector<Entry> entries_;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    TrailModule trails;
    SubEmittersModule subEmitters;

    // Seeds the system's own random source at each Play; auto draws a seed from the engine's.
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    // Starts emitting from the beginning of the duration; nothing if already playing.
    void Play();
    // Stops emitting; the particles alive play out unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles at once from the shape.
    void Emit(int count);

    // Playing from Play until it has stopped emitting and its last particle and trail are gone.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_; }
    // Seconds into the current pass of the duration.
    float time() const { return static_cast<float>(time_); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Trails of ended particles still fading (when they do not die with their particles).
    const std::vector<std::vector<ParticleTrailPoint>>& fadingTrails() const { return fadingTrails_; }

    // One step of deltaTime seconds (the frame calls it with the scaled frame delta).
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    static void StepFrame(ParticleSystem& system);

    float Random01();
    void EmitFromShape(int count, double atTime);
    void EmitAt(Vector3 worldPosition, int count);
    void Spawn(Vector3 position, Vector3 direction, double atTime);
    void TriggerSubEmitters(ParticleSystemSubEmitterType type, Vector3 position);
    int BurstTotal() const;
    bool ReachesBack(const ParticleSystem& target, int depth) const;
    Vector3 ToWorld(Vector3 p) const;
    Vector3 FromWorld(Vector3 p) const;
    void RecycleTrail(std::vector<ParticleTrailPoint>& trail);

    std::vector<Particle> particles_;
    std::vector<std::vector<ParticleTrailPoint>> fadingTrails_;
    // Emptied trails with their room kept, handed to new particles.
    std::vector<std::vector<ParticleTrailPoint>> spareTrails_;
    // Where this step's particles ended, kept between steps.
    std::vector<Vector3> deaths_;
    double time_ = 0;
    double delayLeft_ = 0;
    double emitDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstsAtStartDone_ = false;
    int subEmitterOf_ = 0;
    uint32_t rng_ = 1;
};

} // namespace pelto
