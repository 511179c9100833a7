#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/LineRenderer.h"

#include <deque>
#include <span>
#include <vector>

namespace pelto {

// Draws the recent path of its node through line renderers: every frame, after the late updates, the
// node's world position is stored with age 0 and the points older than `time` seconds are let go,
// all but one, which stays as the far end. The drawn line is cut at `length` units back from the
// newest point. A node standing still keeps its points on one spot, so nothing shows.
class LimitTrailRenderer : public Behaviour {
public:
    struct TimedPosition {
        float age;
        Vector3 position;
    };

    float time = 1;
    float length = 10;
    // Each is given the trail's points, newest first (its point count set to their number).
    std::vector<Ref<LineRenderer>> lineRendererArray;
    // Oldest first.
    std::deque<TimedPosition> worldList;
    // What the line renderers were last given, newest first.
    std::vector<Vector3> localList;

    // Appends a point of age `deltaTime` at the newest end.
    void InsertPosition(Vector3 position, float deltaTime);
    // Moves every stored point by `value` (ages unchanged), so the trail stays with a world that is
    // moved under it.
    void AddPosition(Vector3 value);

    // The points from `newestFirst[0]` back along the path for at most `length` units: the newest
    // always, the last one moved along its segment to where the length runs out. A length that is
    // not a number keeps the newest point alone.
    static void CutToLength(std::span<const Vector3> newestFirst, float length, std::vector<Vector3>& out);

    void OnEnable() override;
    void LateUpdate() override;
};

} // namespace pelto
