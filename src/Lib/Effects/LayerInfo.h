#pragma once

namespace pelto {

// Where one animator layer was: the full-path hash of its state and the normalised time in it.
struct LayerInfo {
    int nameHash = 0;
    float time = 0;
};

} // namespace pelto
