#pragma once

#include <array>
#include <cstdint>

namespace pelto {

// Which of the 32 layers meet in one engine's physics world (contacts and triggers; queries filter by
// their own masks). Every pair meets until told otherwise, and the relation is symmetric. An engine
// subsystem: each engine has its own, read through Layers.
class LayerCollisionMatrix {
public:
    static constexpr int Count = 32;

    LayerCollisionMatrix() { masks_.fill(~0u); }

    // Throws std::out_of_range for an index outside 0..31.
    void Set(int a, int b, bool collide);
    // False for an index outside 0..31.
    bool Collides(int a, int b) const;
    // Bit i is set when `layer` meets layer i; 0 for an index outside 0..31.
    uint32_t Mask(int layer) const;
    // Every pair meets again.
    void Reset();
    // Moves on every change, so the physics world knows to refilter.
    uint64_t version() const { return version_; }

private:
    std::array<uint32_t, Count> masks_;
    uint64_t version_ = 0;
};

} // namespace pelto
