#pragma once

namespace pelto {

// Which component of a target object receives a loaded sprite.
enum class TargetAssetType : int {
    Image = 0,
    SpriteRenderer = 1,
};

} // namespace pelto
