/*
 * Maps shader kinds to their text names and back by searching one small table, so both directions
 * use the same pairs.
 */
#include "Engine/Render/Shader.h"

#include <array>
#include <utility>

namespace pelto {

namespace {

constexpr std::array<std::pair<ShaderKind, std::string_view>, 5> kNames{{
    {ShaderKind::Lit, "Lit"},
    {ShaderKind::Unlit, "Unlit"},
    {ShaderKind::Transparent, "Transparent"},
    {ShaderKind::TexBlend, "TexBlend"},
    {ShaderKind::Particle, "Particle"},
}};

} // namespace

// The match is exact, case included: "lit" finds nothing.
std::optional<ShaderKind> Shader::Find(std::string_view name) {
    for (const auto& [kind, text] : kNames) {
        if (text == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view Shader::Name(ShaderKind kind) {
    for (const auto& [k, text] : kNames) {
        if (k == kind) {
            return text;
        }
    }
    // Reached only for a kind without a row in the table.
    return {};
}

} // namespace pelto
