/*
 * Keeps a queue of timed positions, oldest first, and turns it into a ribbon. The frame list calls
 * StepFrame, and Record then drops expired points before it adds one. AppendRibbon reads the queue
 * without changing it, joins on the node's present position and sets widths and colours.
 */
#include "Engine/Render/TrailRenderer.h"

#include "Engine/Core/ComponentFrameList.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

#include <stdexcept>
#include <string>

namespace pelto {

void TrailRenderer::Awake() {
    // After the late updates and the cameras, so the trail sees where everything ended up this frame.
    ComponentFrameList<TrailRenderer>::Add(*this, FramePhase::Cameras, &TrailRenderer::StepFrame);
}

void TrailRenderer::OnDestroy() {
    ComponentFrameList<TrailRenderer>::Remove(*this);
}

void TrailRenderer::StepFrame(TrailRenderer& trail) {
    if (trail.isActiveAndEnabled()) {
        trail.Record();
    }
}

void TrailRenderer::Record() {
    const double now = engine().time().time;
    // With time 5 and now 12, a point from 7 stays and one from 6.9 goes. The negated test also
    // drops points when time is NaN.
    while (!points_.empty() && !(now - points_.front().time <= static_cast<double>(time))) {
        points_.pop_front();
    }
    if (!emitting) {
        return;
    }
    const Vector3 at = transform().position();
    if (!hasLast_ || Vector3::Distance(at, last_) >= minVertexDistance) {
        points_.push_back({at, now});
        last_ = at;
        hasLast_ = true;
    }
}

void TrailRenderer::Clear() {
    points_.clear();
    // Makes the next emitting Record place a point however little the node has moved.
    hasLast_ = false;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        throw std::out_of_range("TrailRenderer::GetPosition: index " + std::to_string(index) +
                                " outside the " + std::to_string(positionCount()) + " points");
    }
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::AppendRibbon(std::vector<RibbonPoint>& out) const {
    const size_t first = out.size();
    for (const Point& p : points_) {
        out.push_back({p.position, 0, {}, 0});
    }
    // The strip runs on to the node while it follows it.
    if (emitting && !points_.empty()) {
        const Vector3 at = transform().position();
        // A node resting on its newest point would otherwise add a segment of no length.
        if (Vector3::Distance(at, points_.back().position) > 1e-5f) {
            out.push_back({at, 0, {}, 0});
        }
    }
    // One point makes no strip; entries the caller already had in `out` stay.
    if (out.size() - first < 2) {
        out.resize(first);
        return;
    }
    const std::span<RibbonPoint> strip(out.data() + first, out.size() - first);
    MeasureRibbon(strip);
    for (RibbonPoint& p : strip) {
        // Start values at the node, end values at the oldest point.
        const float t = 1.0f - p.along;
        p.width = startWidth + (endWidth - startWidth) * t;
        p.color = Color::LerpUnclamped(startColor, endColor, t);
    }
}

} // namespace pelto
