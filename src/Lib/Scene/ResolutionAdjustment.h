#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Routine.h"

namespace pelto {

// Measures the frame rate a little after start-up and, when the game runs slowly, lowers the
// rendering resolution by 20 % when this component goes (at the next scene change), for the rest of
// the run and for later runs. Never below half of the first screen size seen in the run. A load-only
// instance measures nothing and applies the saved rate when it goes.
class ResolutionAdjustment : public Behaviour {
public:
    bool isLoadOnly = false;
    // Seconds of game time after the splash screen before measuring.
    float offsetTime = 2;
    int measurementFrameCount = 90;
    bool downResolution = false;

    // Whether the saved rate has been applied in this run.
    static inline bool isLoadedRate = false;

    static constexpr const char* SavedRateKey = "SavedRate";
    static constexpr const char* DefaultScreenHalfWidthKey = "DefaultScreenHalfWidth";
    static constexpr const char* DefaultScreenHalfHeightKey = "DefaultScreenHalfHeight";
    // Under this median frame rate the game counts as slow.
    static constexpr float SlowFrameRate = 50;
    static constexpr float ReductionRate = 0.8f;

    // Applies the stored rate, at most once per run.
    void LoadAndChangeResolution();
    // Asks for the current size times the rate, each side at least half the first-seen size.
    // Throws std::invalid_argument for a rate that is not a finite number.
    void ChangeResolution(float rate);
    Routine Measurement();

    void Start() override;
    void OnDestroy() override;
};

} // namespace pelto
