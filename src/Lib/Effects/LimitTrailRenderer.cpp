/*
 * Keeps a queue of aged world positions and rebuilds the drawn line from it each late update.
 * LateUpdate ages the points, appends the current one, drops the expired, then hands a
 * newest-first copy to CutToLength, whose result goes to each line renderer that still exists.
 */
#include "Lib/Effects/LimitTrailRenderer.h"

#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"

namespace pelto {

void LimitTrailRenderer::InsertPosition(Vector3 position, float deltaTime) {
    worldList.push_back({deltaTime, position});
}

void LimitTrailRenderer::AddPosition(Vector3 value) {
    for (TimedPosition& p : worldList) {
        p.position += value;
    }
}

void LimitTrailRenderer::CutToLength(std::span<const Vector3> newestFirst, float length,
                                     std::vector<Vector3>& out) {
    out.clear();
    if (newestFirst.empty()) {
        return;
    }
    out.push_back(newestFirst[0]);
    float left = length;
    for (size_t i = 1; i < newestFirst.size(); ++i) {
        if (!(left > 0)) {
            break;
        }
        const Vector3 from = newestFirst[i - 1];
        const Vector3 to = newestFirst[i];
        const float segment = Vector3::Distance(from, to);
        // With 4 left and a segment of 10, the end point lands 0.4 of the way along. The divisor
        // is above zero here, because it exceeds a positive remainder.
        if (segment > left) {
            out.push_back(from + (to - from) * (left / segment));
            break;
        }
        out.push_back(to);
        left -= segment;
    }
}

// Old points would otherwise be joined by a straight line to wherever the node is now.
void LimitTrailRenderer::OnEnable() {
    worldList.clear();
}

void LimitTrailRenderer::LateUpdate() {
    const float dt = Time::DeltaTime();
    for (TimedPosition& p : worldList) {
        p.age += dt;
    }
    InsertPosition(transform().position(), 0);
    // Tests the second oldest point, so the front one goes only when its successor has expired
    // too. With time 1 and ages 1.4, 1.1, 0.5 and 0, the 1.4 point goes and the 1.1 point stays.
    while (worldList.size() >= 3 && worldList[1].age > time) {
        worldList.pop_front();
    }
    std::vector<Vector3> newestFirst;
    newestFirst.reserve(worldList.size());
    for (auto it = worldList.rbegin(); it != worldList.rend(); ++it) {
        newestFirst.push_back(it->position);
    }
    CutToLength(newestFirst, length, localList);
    for (const Ref<LineRenderer>& line : lineRendererArray) {
        if (LineRenderer* l = line.Get()) {
            l->SetPositions(localList);
        }
    }
}

} // namespace pelto
