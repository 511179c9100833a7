#pragma once

#include "Lib/UI/ImageScroller.h"

namespace pelto {

// An ImageScroller on the unscaled clock: it keeps scrolling while the game is paused.
class ImageScrollerUnscaled : public ImageScroller {
protected:
    float FrameTime() const override;
};

} // namespace pelto
