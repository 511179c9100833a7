#pragma once

#include "Engine/Render/Backend/GlProgram.h"
#include "Engine/Render/Backend/ShaderSources.h"

#include <map>
#include <memory>
#include <utility>

namespace pelto {

// The variants of the renderer's programs, each compiled the first time a draw asks for it.
class GlProgramSet {
public:
    explicit GlProgramSet(ShaderSources::Dialect dialect) : dialect_(dialect) {}

    // The program with exactly these fragment features (ShaderSources::Feature bits). Throws
    // std::runtime_error when it does not compile, and std::invalid_argument for a lit program
    // without any source of normals.
    const GlProgram& Get(ShaderSources::Program program, unsigned features);

private:
    ShaderSources::Dialect dialect_;
    std::map<std::pair<ShaderSources::Program, unsigned>, std::unique_ptr<GlProgram>> programs_;
};

} // namespace pelto
