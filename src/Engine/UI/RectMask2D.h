#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Cuts the graphics below its object (not its own) to its object's rectangle: nothing of them is drawn
// outside it, and taps outside it do not reach them. A scroll view's viewport carries one so the content
// shows only through it. Nested masks cut to their common part. Needs a RectTransform on its object;
// without one it cuts nothing.
class RectMask2D : public Behaviour {};

} // namespace pelto
