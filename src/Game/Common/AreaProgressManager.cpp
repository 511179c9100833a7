/*
 * Numbers a row of stage markers once, in Awake, and passes each node its stage and state.
 */
#include "Game/Common/AreaProgressManager.h"

#include "Game/Common/AreaProgressNode.h"

namespace pelto {

void AreaProgressManager::Awake() {
    const int n = static_cast<int>(nodeArray.size());
    if (n == 0) {
        return;
    }
    // With 5 markers and stage 7 the offset is 1, so the row shows stages 6 to 10 and the marker
    // at index 1 is current.
    const int offset = (stage - 1) % n;
    for (int i = 0; i < n; ++i) {
        const int shown = stage + i - offset;
        if (AreaProgressNode* node = nodeArray[static_cast<size_t>(i)].Get()) {
            node->Initialize(shown, shown < stage, i == offset);
        }
    }
}

} // namespace pelto
