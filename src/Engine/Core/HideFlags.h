#pragma once

#include <cstdint>

namespace pelto {

// How an asset made at run time is treated by the tools and by scenes: hidden from the hierarchy, not
// saved, not unloaded with unused assets. Materials made for an effect's own use carry HideAndDontSave:
// their maker owns them.
enum class HideFlags : uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61
};

constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAll(HideFlags flags, HideFlags wanted) {
    return (static_cast<uint32_t>(flags) & static_cast<uint32_t>(wanted)) == static_cast<uint32_t>(wanted);
}

} // namespace pelto
