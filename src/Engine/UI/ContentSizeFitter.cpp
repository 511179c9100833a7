#include "Engine/UI/ContentSizeFitter.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/GridLayoutGroup.h"
#include "Engine/UI/RectTransform.h"

namespace pelto {

void ContentSizeFitter::SetLayout() {
    RectTransform* rt = GetComponent<RectTransform>();
    const GridLayoutGroup* grid = GetComponent<GridLayoutGroup>();
    if (!rt || !grid) {
        return;
    }
    const Vector2 size = grid->PreferredSize();
    // The anchors' own span counts in the size: the delta is what is left to add.
    const Rect parent = rt->rect();
    const float spanX = parent.width - rt->sizeDelta.x;
    const float spanY = parent.height - rt->sizeDelta.y;
    if (horizontalFit == FitMode::PreferredSize) {
        rt->sizeDelta.x = size.x - spanX;
    }
    if (verticalFit == FitMode::PreferredSize) {
        rt->sizeDelta.y = size.y - spanY;
    }
}

} // namespace pelto
