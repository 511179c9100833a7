/*
 * Maps each pipeline stage to a fixed text label; a value outside the enum yields "?" rather than
 * null.
 */
#include "Engine/Cameras/PipelineStage.h"

namespace pelto {

const char* PipelineStageName(PipelineStage stage) {
    switch (stage) {
    case PipelineStage::Body:
        return "Body";
    case PipelineStage::Aim:
        return "Aim";
    case PipelineStage::Noise:
        return "Noise";
    case PipelineStage::Finalize:
        return "Finalize";
    }
    return "?";
}

} // namespace pelto
