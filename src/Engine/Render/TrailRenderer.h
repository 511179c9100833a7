#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Render/Renderer.h"

namespace pelto {

// A ribbon left behind a moving node.
class TrailRenderer : public Renderer {
public:
    float time = 5;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() {}
    int positionCount() const { return 0; }
};

} // namespace pelto
