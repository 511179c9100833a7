/*
 * Lays a chain of road segments, then carries a position along it and presses the snow around the
 * ball. Awake builds the chain, and the other methods rely on it. The front of roadList is the
 * segment under the ball; currentPosition is measured within that segment, totalPosition over the
 * run. AddZ moves both and drops a segment once it is passed, while placedCourse keeps a record of
 * what was laid.
 */
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/LastRoad.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Game/Snowball/PinsChecker.h"
#include "Lib/Extensions/ListExtensions.h"

#include <stdexcept>

namespace pelto {

void RoadManager::Awake() {
    // Segments and obstacles draw from this generator, seeded by the stage, while scenery distance
    // and turn use the shared Random and so leave the course's sequence alone.
    random = std::make_unique<SystemRandom>(stage);
    if (!startRoadTemplate || !lastRoadTemplate) {
        throw std::invalid_argument("the course needs a start and a last segment template");
    }
    if (roadCount > 0 && obstacleTemplateArray.empty()) {
        throw std::invalid_argument("the course needs an obstacle template for its random segments");
    }

    Road& start = InstantiateRoad(startRoadTemplate, Vector3::Zero(), Quaternion::Identity());
    // The ball starts at the middle of the start segment.
    start.transform().SetPosition(-start.GetSampleWorld(0.5f).position);
    // Only the half ahead of the ball counts: a start segment 40 long adds 20 to the total and
    // puts the ball at 20 within it.
    const float half = start.Length() * 0.5f;
    totalLength += half;
    currentPosition = half;
    roadList.emplace_back(start);
    placedCourse.push_back({startRoadTemplate->name(), start.Length(), {}});

    AddRoad();
}

Road& RoadManager::InstantiateRoad(const TemplateRef& original, Vector3 position, Quaternion rotation) {
    SceneObject& object = Instantiate(original, position, rotation, roadsParent.Get());
    Road* road = object.GetComponent<Road>();
    if (!road) {
        DestroyImmediate(object);
        throw std::invalid_argument("the segment template \"" + original->name() + "\" has no Road");
    }
    // Runs before scenery and obstacles are attached, because it presses the snow under every
    // trigger volume it finds among the segment's children.
    road->Initialize(snowSizeX, snowDensity, snowHeightMin, snowHeightMax);

    for (const BackgroundSlot& slot : backgroundObjectPositionArray) {
        const RoadSample s = road->GetSampleWorld(slot.t);
        const Vector3 candidate =
            s.position + (s.rotation * slot.side) *
                             Random::Range(backgroundObjectDistanceMin, backgroundObjectDistanceMax);
        // A spot that is already occupied is skipped, not retried, so a segment can have fewer
        // objects than slots.
        if (!backgroundObjectTemplate || Physics::CheckSphere(candidate, SceneryClearance)) {
            continue;
        }
        const Quaternion turn = Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0);
        Instantiate(backgroundObjectTemplate, Vector3(candidate.x, 0, candidate.z), turn, &road->transform());
    }
    return *road;
}

// Draws again until the name differs from the last segment's, so the same template never follows
// itself. Each rejected draw also advances the seeded generator.
const TemplateRef& RoadManager::RandomChooseRoadTemplate() {
    const std::string& lastName = roadList.back()->gameObject().name;
    bool anyOther = false;
    for (const TemplateRef& t : roadTemplateArray) {
        anyOther = anyOther || (t && t->name() != lastName);
    }
    // Without a template of another name the draw below would never end.
    if (!anyOther) {
        throw std::invalid_argument("the course needs a segment template named other than \"" + lastName +
                                    "\"");
    }
    for (;;) {
        const TemplateRef& candidate = ListExtensions::RandomChoose(roadTemplateArray, *random);
        if (candidate && candidate->name() != lastName) {
            return candidate;
        }
    }
}

// Lays all remaining segments in one call, each starting at the end pose of the one before. The
// last segment takes roadCounter one past roadCount, so later calls from AddZ do nothing.
void RoadManager::AddRoad() {
    while (roadCounter < roadCount) {
        const RoadSample end = roadList.back()->GetSampleWorld(1);
        const TemplateRef& original = RandomChooseRoadTemplate();
        Road& road = InstantiateRoad(original, end.position, end.rotation);
        // The next draw compares names, so the copy goes by its template's.
        road.gameObject().name = original->name();
        totalLength += road.Length();
        PlacedRoad placed{original->name(), road.Length(), {}};

        // a lies from 2 up to 6 and need not be whole: 4.3 gives k = 0 to 4, so five obstacles at
        // t = 0, 0.23, 0.47, 0.70 and 0.93. The order of the draws from here on is part of the
        // layout; changing it changes the course of every stage.
        const double a = 4 * random->NextDouble() + 2;
        for (int k = 0; k < a; ++k) {
            const float t = static_cast<float>(k / a);
            const RoadSample s = road.GetSampleWorld(t);
            // Keeps obstacles within 87% of the half width: with snowSizeX 10 the offset stays
            // within 4.35 of the centre line, and a draw of 0.5 gives 0.
            const float offset = (2 * static_cast<float>(random->NextDouble()) - 1) * 0.87f *
                                 static_cast<float>(snowSizeX) / 2;
            const TemplateRef& obstacle = ListExtensions::RandomChoose(obstacleTemplateArray, *random);
            const float angle = static_cast<float>(random->NextDouble()) * 360;
            const Vector3 position = s.position + (s.rotation * Vector3::Right()) * offset;
            Instantiate(obstacle, position, s.rotation * Quaternion::AngleAxis(angle, Vector3::Up()),
                        &road.transform());
            placed.obstacles.push_back({obstacle->name(), t, offset, angle, position});
        }
        roadList.emplace_back(road);
        placedCourse.push_back(std::move(placed));
        ++roadCounter;
    }
    if (roadCounter == roadCount) {
        const RoadSample end = roadList.back()->GetSampleWorld(1);
        Road& road = InstantiateRoad(lastRoadTemplate, end.position, end.rotation);
        auto* last = dynamic_cast<LastRoad*>(&road);
        if (!last) {
            throw std::invalid_argument("the last segment template \"" + lastRoadTemplate->name() +
                                        "\" has no LastRoad");
        }
        lastRoad = last;
        // Counts the last segment only as far as the goal. With a start of 40, one segment of 60
        // and a last one of 50, the total is 20 + 60 + 30 = 110.
        totalLength += road.Length() * LastRoad::GoalLerp;
        roadList.emplace_back(road);
        placedCourse.push_back({lastRoadTemplate->name(), road.Length(), {}});
        ++roadCounter;
    }
}

Road& RoadManager::Front() const {
    Road* road = roadList.empty() ? nullptr : roadList.front().Get();
    if (!road) {
        throw std::logic_error("the course has no segment under the ball");
    }
    return *road;
}

// Moves on by at most one segment per call. On a segment 40 long, a position of 41 becomes 1 on
// the next.
RoadSample RoadManager::AddZ(float addZ) {
    currentPosition += addZ;
    totalPosition += addZ;
    // The last segment is never left: past its end the ball stays at its end.
    if (roadList.size() > 1 && currentPosition > Front().Length()) {
        if (Road* waiting = weitingDeleteRoad.Get()) {
            Destroy(waiting->gameObject());
        }
        // The segment just left stays alive until the next one is left, since the back of the ball
        // may still press its snow.
        weitingDeleteRoad = roadList.front();
        // Has to come before the erase, while Front() is still the segment being left.
        currentPosition -= Front().Length();
        roadList.erase(roadList.begin());
        AddRoad();
    }
    Road& road = Front();
    return road.GetSampleWorld(currentPosition / road.Length());
}

// Samples the road at an offset from the ball without moving it, looking no further than the
// segment after the front one.
RoadSample RoadManager::GetSample(float diffZ) const {
    float position = currentPosition + diffZ;
    const Road* road = &Front();
    if (position > road->Length() && roadList.size() > 1 && roadList[1]) {
        position -= road->Length();
        road = roadList[1].Get();
    }
    return road->GetSampleWorld(position / road->Length());
}

// Near a seam the ball reaches into a neighbour, which is pressed from its touching end: 1 for the
// segment behind, 0 for the one ahead. With radius 3 on a segment 40 long, the one behind is
// included up to position 3 and the one ahead from 37.
void RoadManager::CollisionSnowBall(float radius, const MeshCollider& snowBallCollider,
                                    const std::function<void(Vector3)>& collisionAction) {
    if (Road* waiting = weitingDeleteRoad.Get(); waiting && currentPosition - radius <= 0) {
        waiting->MoveBall(1, radius, snowBallCollider, collisionAction);
    }
    Road& road = Front();
    road.MoveBall(currentPosition / road.Length(), radius, snowBallCollider, collisionAction);
    if (road.Length() <= currentPosition + radius && roadList.size() > 1 && roadList[1]) {
        roadList[1]->MoveBall(0, radius, snowBallCollider, collisionAction);
    }
}

float RoadManager::Progress() const {
    // A course that could not be built has no length to measure against.
    return totalLength > 0 ? totalPosition / totalLength : 0;
}

bool RoadManager::IsLastRoad() const {
    // The counter shows that the last segment has been laid, the list size that no other is left
    // before it.
    return roadCounter > roadCount && roadList.size() < 2;
}

PinsChecker* RoadManager::GetPinsChecker() const {
    return lastRoad ? lastRoad->pinsChecker.Get() : nullptr;
}

void RoadManager::Result() {
    if (lastRoad && lastRoad->resultEffect) {
        lastRoad->resultEffect->SetActive(true);
    }
}

void RoadManager::Strike() {
    if (lastRoad && lastRoad->lightAnimator) {
        // The name has to match a trigger in the lights' animator.
        lastRoad->lightAnimator->SetTrigger("Strike");
    }
}

} // namespace pelto
