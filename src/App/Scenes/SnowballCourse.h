#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Mesh;
class RoadManager;

// The snowball course's templates, built in code: the start segment, the random segments (down-hill
// runs, bends, a banked turn, an up-hill climb, with bare patches in some), the last segment with
// the bowling lane, the pins and the lights, the obstacles the course drops across the road, and the
// scenery beside it. Every segment's spline starts at its origin heading along +z, level and
// unbanked, and ends level and unbanked, so any two join without a kink.
class SnowballCourse {
public:
    // Road geometry, in world units.
    static constexpr float RoadWidth = 12;
    // Where the lane starts (snow-free from here on), where the head pin stands and where the back
    // cushion is, as parameters of the last segment. Progress reaches 1 at 0.6.
    // The last segment is level from LevelFrom on.
    static constexpr float LevelFrom = 0.52f;
    static constexpr float LaneStart = 0.62f;
    static constexpr float HeadPinAt = 0.84f;
    static constexpr float CushionAt = 0.965f;
    // Scenery is placed this far to the side of the road (the course keeps it clear of colliders).
    static constexpr float SceneryDistanceMin = 75;
    static constexpr float SceneryDistanceMax = 105;

    // Hands the course's templates to a RoadManager that has not woken yet, with the scenery
    // distances these templates are made for.
    static void Register(RoadManager& roadManager);

    static TemplateRef StartRoadTemplate();
    static TemplateRef LastRoadTemplate();
    // The random segments, each of its own name.
    static const std::vector<TemplateRef>& RoadTemplates();
    // Each rooted in an Obstacle, with a bare patch in the snow around it.
    static const std::vector<TemplateRef>& ObstacleTemplates();
    static TemplateRef SceneryTemplate();

    // The node of the last segment that the pins stand on, "Lane/PinSpot".
    static constexpr const char* PinSpotPath = "Lane/PinSpot";
};

} // namespace pelto
