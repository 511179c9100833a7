/*
 * Feeds the scroller the engine's unscaled frame delta, narrowed to a float.
 */
#include "Lib/UI/ImageScrollerUnscaled.h"

#include "Engine/Core/Engine.h"

namespace pelto {

float ImageScrollerUnscaled::FrameTime() const {
    return static_cast<float>(engine().time().unscaledDelta);
}

} // namespace pelto
