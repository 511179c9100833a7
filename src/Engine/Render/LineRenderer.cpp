/*
 * Holds the points of a line and turns them into ribbon points on request. The setters only change
 * the stored points; AppendRibbon places them in the world, closes a loop, has MeasureRibbon
 * measure the strip, then sets width and colour from each point's `along`.
 */
#include "Engine/Render/LineRenderer.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

#include <stdexcept>
#include <string>

namespace pelto {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        throw std::invalid_argument("LineRenderer::SetPositionCount: a line cannot have " +
                                    std::to_string(count) + " points");
    }
    // Shrinking keeps the leading points.
    positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::CheckIndex(int index) const {
    if (index < 0 || index >= positionCount()) {
        throw std::out_of_range("LineRenderer: index " + std::to_string(index) + " outside the " +
                                std::to_string(positionCount()) + " points");
    }
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    CheckIndex(index);
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index);
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    // Replaces the number of points too, so SetPositionCount() need not come first.
    positions_.assign(positions.begin(), positions.end());
}

void LineRenderer::AppendRibbon(std::vector<RibbonPoint>& out) const {
    if (positions_.size() < 2) {
        return;
    }
    // `out` may already hold other ribbons; only points from here on are touched.
    const size_t first = out.size();
    const Matrix4x4* toWorld = useWorldSpace ? nullptr : &transform().localToWorldMatrix();
    for (const Vector3& p : positions_) {
        out.push_back({toWorld ? toWorld->MultiplyPoint3x4(p) : p, 0, {}, 0});
    }
    // A loop of two points would only run back over itself.
    if (loop && positions_.size() > 2) {
        out.push_back(out[first]);
    }
    // Taken after the last push_back, since growing `out` could move its points and leave the span
    // dangling.
    const std::span<RibbonPoint> strip(out.data() + first, out.size() - first);
    MeasureRibbon(strip);
    for (RibbonPoint& p : strip) {
        // Widths 0.2 to 0.6 give 0.3 where `along` is 0.25.
        p.width = startWidth + (endWidth - startWidth) * p.along;
        p.color = Color::LerpUnclamped(startColor, endColor, p.along);
    }
}

} // namespace pelto
