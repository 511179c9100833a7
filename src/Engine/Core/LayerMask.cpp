/*
 * Translates between layer names and indices through the table in Layers, and folds a list of
 * names into one mask.
 */
#include "Engine/Core/LayerMask.h"

#include "Engine/Core/Layers.h"
#include "Engine/Core/Log.h"

namespace pelto {

int LayerMask::NameToLayer(std::string_view layerName) {
    return Layers::IndexOf(layerName);
}

std::string LayerMask::LayerToName(int layer) {
    return Layers::Name(layer);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    unsigned mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = Layers::IndexOf(name);
        if (layer < 0) {
            Log::Warningf("LayerMask.GetMask: there is no layer named \"{}\"", name);
            continue;
        }
        // "Default" and "UI" are layers 0 and 5, so together they give 1 | 32 = 33.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

} // namespace pelto
