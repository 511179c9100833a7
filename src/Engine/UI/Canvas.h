#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector2.h"

namespace pelto {

// The root of a piece of interface drawn over the cameras' picture. On a root object (or the top-most
// canvas of a tree) its rectangle covers the whole screen in canvas units: screen pixels divided by
// the scale factor of the CanvasScaler on the same object (1 without one). Canvases are drawn by
// `sortingOrder`, lowest first, and in load order among equals; a disabled canvas hides its tree.
// A canvas below another canvas is laid out and drawn as part of the outer one.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The screen in canvas units.
    Vector2 size() const;
    // Whether no canvas lies above this one.
    bool isRootCanvas() const;
};

} // namespace pelto
