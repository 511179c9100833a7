#include "Engine/UI/Graphic.h"

namespace pelto {

bool Graphic::Raycast(Vector2 screenPosition) const {
    return raycastTarget && isActiveAndEnabled() && screenRect.Contains(screenPosition);
}

} // namespace pelto
