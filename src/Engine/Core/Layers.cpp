#include "Engine/Core/Layers.h"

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

struct CollisionMatrix {
    std::array<uint32_t, Layers::Count> masks;
    uint64_t version = 0;
    CollisionMatrix() { masks.fill(~0u); }
};

CollisionMatrix& Matrix() {
    static CollisionMatrix matrix;
    return matrix;
}

void RequireLayer(int index) {
    if (index < 0 || index >= Layers::Count) {
        throw std::out_of_range("layer " + std::to_string(index) + " does not exist; layers are 0..31");
    }
}

} // namespace

void Layers::Define(int index, std::string_view name) {
    if (index < FirstGameLayer || index >= Count) {
        throw std::out_of_range("layer " + std::to_string(index) + " cannot be named; game layers are 8..31");
    }
    auto& names = Table();
    const int existing = IndexOf(name);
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

void Layers::SetCollision(int a, int b, bool collide) {
    RequireLayer(a);
    RequireLayer(b);
    auto& m = Matrix();
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (collide) {
        m.masks[static_cast<size_t>(a)] |= bitB;
        m.masks[static_cast<size_t>(b)] |= bitA;
    } else {
        m.masks[static_cast<size_t>(a)] &= ~bitB;
        m.masks[static_cast<size_t>(b)] &= ~bitA;
    }
    ++m.version;
}

bool Layers::Collides(int a, int b) {
    if (a < 0 || a >= Count || b < 0 || b >= Count) {
        return false;
    }
    return (Matrix().masks[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t Layers::CollisionMask(int layer) {
    if (layer < 0 || layer >= Count) {
        return 0;
    }
    return Matrix().masks[static_cast<size_t>(layer)];
}

void Layers::ResetCollisionMatrix() {
    auto& m = Matrix();
    m.masks.fill(~0u);
    ++m.version;
}

uint64_t Layers::CollisionMatrixVersion() {
    return Matrix().version;
}

} // namespace pelto
