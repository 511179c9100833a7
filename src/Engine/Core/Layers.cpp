/*
 * Keeps the layer names in one static table and forwards collision calls to the current engine's
 * matrix. Define uses the same linear scan as look-ups by name to refuse duplicates. Collision
 * writes go through Subsystem and need an engine, whereas reads only look for a matrix and
 * otherwise answer as a fresh one would.
 */
#include "Engine/Core/Layers.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/LayerCollisionMatrix.h"

#include <array>
#include <stdexcept>

namespace pelto {

namespace {

std::array<std::string, Layers::Count>& Table() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

} // namespace

void Layers::Define(int index, std::string_view name) {
    if (index < FirstGameLayer || index >= Count) {
        throw std::out_of_range("layer " + std::to_string(index) + " cannot be named; game layers are 8..31");
    }
    auto& names = Table();
    const int existing = IndexOf(name);
    // Giving a layer the name it already has passes, because existing equals index.
    if (!name.empty() && existing >= 0 && existing != index) {
        throw std::invalid_argument("layer name \"" + std::string(name) + "\" is already layer " +
                                    std::to_string(existing));
    }
    names[static_cast<size_t>(index)] = std::string(name);
}

const std::string& Layers::Name(int index) {
    static const std::string none;
    if (index < 0 || index >= Count) {
        return none;
    }
    return Table()[static_cast<size_t>(index)];
}

int Layers::IndexOf(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Table();
    for (int i = 0; i < Count; ++i) {
        if (names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

namespace {

// The matrix lives in the engine, made on its first change; until then every pair meets.
const LayerCollisionMatrix* CurrentMatrix() {
    const Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindSubsystem<LayerCollisionMatrix>() : nullptr;
}

bool IsLayer(int index) {
    return index >= 0 && index < Layers::Count;
}

} // namespace

void Layers::SetCollision(int a, int b, bool collide) {
    Engine::Current().Subsystem<LayerCollisionMatrix>().Set(a, b, collide);
}

bool Layers::Collides(int a, int b) {
    const LayerCollisionMatrix* matrix = CurrentMatrix();
    // The range rule holds without a matrix too: (0, 31) gives true and (0, 32) gives false.
    return matrix ? matrix->Collides(a, b) : IsLayer(a) && IsLayer(b);
}

uint32_t Layers::CollisionMask(int layer) {
    const LayerCollisionMatrix* matrix = CurrentMatrix();
    return matrix ? matrix->Mask(layer) : IsLayer(layer) ? ~0u : 0u;
}

void Layers::ResetCollisionMatrix() {
    Engine::Current().Subsystem<LayerCollisionMatrix>().Reset();
}

uint64_t Layers::CollisionMatrixVersion() {
    const LayerCollisionMatrix* matrix = CurrentMatrix();
    // A new matrix also starts at version 0, so only a real Set or Reset shows up as a change.
    return matrix ? matrix->version() : 0;
}

} // namespace pelto
