/*
 * Builds a shader program on the first request for its pair of program and feature bits, and
 * returns that same object from then on.
 */
#include "Engine/Render/Backend/GlProgramSet.h"

namespace pelto {

const GlProgram& GlProgramSet::Get(ShaderSources::Program program, unsigned features) {
    // If building throws, the slot stays null and the next request tries again.
    std::unique_ptr<GlProgram>& slot = programs_[{program, features}];
    if (!slot) {
        slot = std::make_unique<GlProgram>(ShaderSources::Vertex(program, dialect_),
                                           ShaderSources::Fragment(program, dialect_, features));
    }
    return *slot;
}

} // namespace pelto
