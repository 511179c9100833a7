#pragma once

#include "Engine/Core/ObjectTemplate.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Mesh;
class RoadManager;
struct SnowballContent;

// The snowball course's templates, built in code from the content's shapes and layout: the start
// segment, the random segments (down-hill runs, bends, a banked turn, an up-hill climb, with bare
// patches in some), the last segment with the bowling lane, the pins and the lights, the obstacles the
// course drops across the road, and the scenery beside it. Every segment's spline starts at its
// origin heading along +z, level and unbanked, and ends level and unbanked, so any two join without a
// kink. The last segment is level from course.levelFrom on; its lane starts (snow-free) at laneStart,
// beyond the goal, with the head pin at headPinAt and the cushion at cushionAt.
class SnowballCourse {
public:
    // Hands the course's templates to a RoadManager that has not woken yet, with the scenery
    // distances these templates are made for. The templates are made once per content.
    static void Register(RoadManager& roadManager, const std::shared_ptr<const SnowballContent>& content);

    static TemplateRef StartRoadTemplate(const std::shared_ptr<const SnowballContent>& content);
    static TemplateRef LastRoadTemplate(const std::shared_ptr<const SnowballContent>& content);
    // The random segments, each of its own name.
    static std::vector<TemplateRef> RoadTemplates(const std::shared_ptr<const SnowballContent>& content);
    // Each rooted in an Obstacle, with a bare patch in the snow around it.
    static std::vector<TemplateRef> ObstacleTemplates(const std::shared_ptr<const SnowballContent>& content);
    static TemplateRef SceneryTemplate(const std::shared_ptr<const SnowballContent>& content);

    // The node of the last segment that the pins stand on, "Lane/PinSpot".
    static constexpr const char* PinSpotPath = "Lane/PinSpot";
};

} // namespace pelto
