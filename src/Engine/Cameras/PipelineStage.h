#pragma once

namespace pelto {

// The steps a virtual camera runs each frame, in this order. Extensions are called after each one.
enum class PipelineStage {
    Body,     // places the camera (follow target)
    Aim,      // turns it (look-at target)
    Noise,    // shakes it
    Finalize, // last chance before the state is used
};

const char* PipelineStageName(PipelineStage stage);

} // namespace pelto
