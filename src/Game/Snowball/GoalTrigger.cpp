/*
 * Puts the goal on the course and lets the ball's entry into it fire the goal callback. Start
 * reads the last segment, so the course must be laid by then.
 */
#include "Game/Snowball/GoalTrigger.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"

namespace pelto {

void GoalTrigger::Start() {
    RoadManager* course = roadManager.Get();
    LastRoad* last = course ? course->lastRoad.Get() : nullptr;
    if (!last) {
        Log::Error("[GoalTrigger] the course has no last segment: the run cannot reach its goal");
        return;
    }
    const RoadSample sample = last->GetSampleWorld(goalLerp);
    // The pose is in world space, so it is set after the new parent is in place.
    transform().SetParent(&last->transform());
    transform().SetPositionAndRotation(sample.position, sample.rotation);
}

void GoalTrigger::OnTriggerEnter(Collider& other) {
    if (isReached) {
        return;
    }
    SnowBall* ball = other.GetComponentInParent<SnowBall>();
    // Only the ball itself counts, not its avatar or anything it carries.
    if (!ball || (&other != ball->meshCollider.Get() && &other != ball->sphereCollider.Get())) {
        return;
    }
    // Set before the callback runs, so the ball's second collider cannot fire it again.
    isReached = true;
    ball->goalAction();
}

} // namespace pelto
