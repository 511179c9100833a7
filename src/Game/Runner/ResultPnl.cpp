/*
 * Turns on the result's caption, then the panel; a missing or empty caption is logged and the
 * panel still opens.
 */
#include "Game/Runner/ResultPnl.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

namespace pelto {

void ResultPnl::Show(Result result) {
    const auto index = static_cast<size_t>(result);
    if (index < textImages.size() && textImages[index]) {
        textImages[index]->SetActive(true);
    } else {
        Log::Errorf("[ResultPnl] no caption for {}", ToString(result));
    }
    gameObject().SetActive(true);
}

} // namespace pelto
