#pragma once

namespace pelto {

// What the director tells a clip's behaviour about the evaluation in progress.
struct FrameData {
    enum class EvaluationType { Evaluate, Playback };

    // Seconds the timeline moved in this evaluation (0 for the first one and for a manual evaluation).
    double deltaTime = 0;
    float weight = 1;
    EvaluationType evaluationType = EvaluationType::Playback;
    // The time jumped (SetTime, or a loop back to the start) since the last evaluation.
    bool seekOccurred = false;
};

} // namespace pelto
