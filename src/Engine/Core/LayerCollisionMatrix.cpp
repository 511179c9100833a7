/*
 * Stores the relation as one 32-bit mask per layer. Writes update both halves of a pair and
 * advance a counter, while reads test one bit or return a whole row.
 */
#include "Engine/Core/LayerCollisionMatrix.h"

#include <stdexcept>
#include <string>

namespace pelto {

namespace {

void RequireLayer(int index) {
    if (index < 0 || index >= LayerCollisionMatrix::Count) {
        throw std::out_of_range("layer " + std::to_string(index) + " does not exist; layers are 0..31");
    }
}

} // namespace

void LayerCollisionMatrix::Set(int a, int b, bool collide) {
    RequireLayer(a);
    RequireLayer(b);
    // Set(3, 8, false) clears bit 8 in masks_[3] and bit 3 in masks_[8]; updating only one would
    // make Collides depend on the order of its arguments.
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (collide) {
        masks_[static_cast<size_t>(a)] |= bitB;
        masks_[static_cast<size_t>(b)] |= bitA;
    } else {
        masks_[static_cast<size_t>(a)] &= ~bitB;
        masks_[static_cast<size_t>(b)] &= ~bitA;
    }
    ++version_;
}

bool LayerCollisionMatrix::Collides(int a, int b) const {
    if (a < 0 || a >= Count || b < 0 || b >= Count) {
        return false;
    }
    return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t LayerCollisionMatrix::Mask(int layer) const {
    if (layer < 0 || layer >= Count) {
        return 0;
    }
    return masks_[static_cast<size_t>(layer)];
}

void LayerCollisionMatrix::Reset() {
    masks_.fill(~0u);
    ++version_;
}

} // namespace pelto
