#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/RibbonPoint.h"

#include <span>
#include <vector>

namespace pelto {

// A strip through the given points, drawn turned towards the camera. With `useWorldSpace` the points
// are in the world; without, in the node's own space, so the line moves with it. `loop` joins the last
// point back to the first. Width and colour go from startWidth / startColor at the first point to
// endWidth / endColor at the last (by length along the line); widths are in world units either way.
// Drawn with its material (vertex colours times the material's colour); with none it is drawn unlit
// and alpha blended.
class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(DrawableKind::Line) {}

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points are at the origin; a negative count throws std::invalid_argument.
    void SetPositionCount(int count);
    // Throw std::out_of_range outside [0, positionCount).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    // Replaces every point (and the count).
    void SetPositions(std::span<const Vector3> positions);

    // The strip to draw in the world, appended to `out` (a loop ends on its first point again); fewer
    // than two points draw nothing.
    void AppendRibbon(std::vector<RibbonPoint>& out) const;

private:
    void CheckIndex(int index) const;

    std::vector<Vector3> positions_;
};

} // namespace pelto
