/*
 * Swings the goal's two wings open in opposite directions and prints the multipliers on its
 * labels; an unset hinge or label is skipped.
 */
#include "Game/Runner/ObstacleGoal.h"

#include "Engine/Core/Transform.h"
#include "Engine/Render/WorldText.h"
#include "Engine/Text/NumberFormat.h"
#include "Engine/Tween/TransformTween.h"

namespace pelto {

std::string ObstacleGoal::RateText(float rate) {
    return "\u00d7" + NumberFormat::ToString(rate, "N1");
}

void ObstacleGoal::OpenDoor() {
    if (Transform* right = hingeR.Get()) {
        TransformTween::LocalRotate(*right, Vector3(0, 90, 0), 0.4f);
    }
    if (Transform* left = hingeL.Get()) {
        TransformTween::LocalRotate(*left, Vector3(0, -90, 0), 0.4f);
    }
}

void ObstacleGoal::SetRate(float start, float interval) {
    for (size_t k = 0; k < rateTMPs.size(); ++k) {
        if (WorldText* label = rateTMPs[k].Get()) {
            // With start 1 and interval 0.2, labels 0, 1 and 2 read ×1.0, ×1.2 and ×1.4.
            label->text = RateText(static_cast<float>(k) * interval + start);
        }
    }
}

} // namespace pelto
