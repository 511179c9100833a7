#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pelto {

// Layer names and bit masks over the engine's layer table (see Layers).
struct LayerMask {
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view layerName);
    // "" for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);

    // The mask with the bit of every named layer set. An unknown name adds nothing and logs a warning,
    // so a misspelt layer shows up instead of silently hitting nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    template <class... Names>
    static int GetMask(const Names&... layerNames) {
        return GetMask({std::string_view(layerNames)...});
    }
};

} // namespace pelto
