/*
 * Fills in one stage marker, skipping a label or image that is missing.
 */
#include "Game/Common/AreaProgressNode.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

#include <string>

namespace pelto {

void AreaProgressNode::Initialize(int stage, bool isCleared, bool isCurrent) {
    if (Text* label = text.Get()) {
        label->text = std::to_string(stage);
    }
    Image* image = nodeImage.Get();
    if (!image) {
        return;
    }
    // Current is tested first, so it wins if both flags are set.
    if (isCurrent) {
        image->sprite = currentSprite;
    } else if (isCleared) {
        image->sprite = clearedSprite;
    }
}

} // namespace pelto
