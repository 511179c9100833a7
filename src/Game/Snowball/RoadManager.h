#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/SystemRandom.h"
#include "Engine/Math/Vector3.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/Road.h"
#include "Game/Snowball/RoadSample.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Collider;
class MeshCollider;
class PinsChecker;
class Transform;

// Builds the stage's course when created: a start segment, roadCount segments drawn from the
// templates with obstacles across them, and the last segment with the pins, each joined to the end
// of the one before. The draws come from a generator seeded with the stage number, so a stage always
// has the same course. While the ball runs it tracks the ball's distance along the course and drops
// the segments left behind.
class RoadManager : public Behaviour {
public:
    // Scenery stays this far from every collider (roads, obstacles), so a course that bends back on
    // itself gets no trees on its road.
    static constexpr float SceneryClearance = 65;

    struct BackgroundSlot {
        float t;
        Vector3 side;
    };
    // What the course placed, kept for whatever describes or plays the course (`pelto course`, the
    // bot): nothing here reads it back.
    struct PlacedObstacle {
        std::string templateName;
        float t;      // parameter on its segment
        float offset; // sideways from the centre line, to the right
        float turn;   // degrees about the road's up
        Vector3 position;
    };
    struct PlacedRoad {
        std::string templateName;
        float length;
        std::vector<PlacedObstacle> obstacles;
    };

    float snowHeightMin = 0.2f;
    float snowHeightMax = 0.3f;
    int snowSizeX = 10;
    int snowDensity = 4;
    float backgroundObjectDistanceMin = 20;
    float backgroundObjectDistanceMax = 30;
    int roadCount = 3;
    TemplateRef backgroundObjectTemplate;
    // Each rooted in an Obstacle component.
    std::vector<TemplateRef> obstacleTemplateArray;
    // Rooted in a Road; the last one in a LastRoad.
    TemplateRef startRoadTemplate;
    TemplateRef lastRoadTemplate;
    std::vector<TemplateRef> roadTemplateArray;
    Ref<Transform> roadsParent;
    float currentPosition = 0;
    float totalPosition = 0;
    float totalLength = 0;
    std::vector<Ref<Road>> roadList;
    Ref<Road> weitingDeleteRoad;
    int roadCounter = 0;
    std::vector<BackgroundSlot> backgroundObjectPositionArray{
        {0.5f, Vector3::Left()}, {0.5f, Vector3::Right()}, {1.0f, Vector3::Left()}, {1.0f, Vector3::Right()}};
    Ref<LastRoad> lastRoad;
    std::unique_ptr<SystemRandom> random;
    std::vector<PlacedRoad> placedCourse;
    // The stage whose course is built, from the scene builder's stage context: it seeds the draws.
    int stage = 1;

    // Builds the course of `stage`.
    void Awake() override;

    // Advances the ball by addZ and returns the sample at its new distance.
    RoadSample AddZ(float addZ);
    // The sample diffZ ahead of the ball, on this segment or the next.
    RoadSample GetSample(float diffZ) const;
    void CollisionSnowBall(float radius, const MeshCollider& snowBallCollider,
                           const std::function<void(Vector3)>& collisionAction);

    // totalPosition / totalLength: 1 at 60 % of the last segment.
    float Progress() const;
    // Whether only the last segment is left ahead of the ball.
    bool IsLastRoad() const;
    PinsChecker* GetPinsChecker() const;
    void Result();
    void Strike();

private:
    Road& InstantiateRoad(const TemplateRef& original, Vector3 position, Quaternion rotation);
    void AddRoad();
    const TemplateRef& RandomChooseRoadTemplate();
    Road& Front() const;
};

} // namespace pelto
