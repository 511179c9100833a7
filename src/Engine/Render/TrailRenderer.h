#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/RibbonPoint.h"

#include <deque>
#include <vector>

namespace pelto {

// Leaves a fading strip behind its node: while `emitting`, once a frame after the late updates, it
// records the node's world position whenever the node has moved `minVertexDistance` from the last one
// recorded, and the strip always runs on from the newest point to where the node is now. Points older
// than `time` seconds (scaled time) are dropped, so a node that stands still leaves nothing behind. Along
// the strip, width and colour go from startWidth / startColor at the node to endWidth / endColor at the
// oldest point. Drawn turned towards the camera with its material (vertex colours times the material's
// colour); with none it is drawn unlit and alpha blended. Widths are in world units.
class TrailRenderer : public Renderer {
public:
    TrailRenderer() : Renderer(DrawableKind::Trail) {}

    float time = 5;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float minVertexDistance = 0.1f;
    // Off: no new points and the strip stops following the node; the recorded ones still age out.
    bool emitting = true;

    // Drops every point; the trail starts again from where the node is.
    void Clear();
    // The recorded points (not the moving end at the node).
    int positionCount() const { return static_cast<int>(points_.size()); }
    // A recorded point in the world, oldest first. Throws std::out_of_range outside [0, positionCount).
    Vector3 GetPosition(int index) const;

    // The strip to draw, from the oldest point to the node, appended to `out`; fewer than two points
    // draw nothing.
    void AppendRibbon(std::vector<RibbonPoint>& out) const;

    void Awake() override;
    void OnDestroy() override;

private:
    struct Point {
        Vector3 position;
        double time;
    };

    static void StepFrame(TrailRenderer& trail);
    void Record();

    std::deque<Point> points_;
    // The last position recorded, kept after it ages out so a still node adds no new point.
    Vector3 last_;
    bool hasLast_ = false;
};

} // namespace pelto
