#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Math/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {
class Animator;
class AnimatorController;
class CameraPivot;
class EventSystem;
class Image;
class GameManager;
class GoalTrigger;
class LastRoad;
class Mesh;
class PinsChecker;
class RoadManager;
class SceneObject;
class SnowBall;
class StageProgress;
class StageProgression;
class Text;
class Transform;
} // namespace pelto

namespace pelto::test {

// A straight road segment: `length` units long, falling by `slopeDegrees` (negative climbs).
struct RoadShape {
    std::string name;
    float length = 20;
    float slopeDegrees = 0;
};

// A small snowball stage made by hand from the game's own components: straight roads, a ball of
// simple spheres, a stand-in avatar, and the interface pieces the stage controller shows and hides.
// Build it inside a scene builder or on its own; its components wake when the construction ends.
class SnowballTestStage {
public:
    struct Options {
        RoadShape start{"Start", 20, 0};
        std::vector<RoadShape> roads;
        int roadCount = 0;
        RoadShape last{"Last", 40, 0};
        float failRadius = 0.5f;
        bool goalTrigger = false;
        // A button-like picture that covers this part of the screen (pixels), on the title panel.
        bool titleButton = false;
    };

    explicit SnowballTestStage(Options options);
    SnowballTestStage() : SnowballTestStage(Options{}) {}

    GameManager* game = nullptr;
    RoadManager* course = nullptr;
    SnowBall* ball = nullptr;
    CameraPivot* rig = nullptr;
    Transform* camera = nullptr;
    Text* countLabel = nullptr;
    SceneObject* countRoot = nullptr;
    Animator* countAnimator = nullptr;
    StageProgress* progress = nullptr;
    SceneObject* titlePanel = nullptr;
    SceneObject* playPanel = nullptr;
    SceneObject* failPanel = nullptr;
    SceneObject* resultPanel = nullptr;
    EventSystem* eventSystem = nullptr;
    Image* titleButton = nullptr;
    GoalTrigger* goal = nullptr;
    std::shared_ptr<StageProgression> progression;

    // The last segment's pieces, once the course is built (after the construction ends).
    LastRoad* Last() const;
    PinsChecker* Pins() const;
    Animator* Lights() const;

    // A controller with these triggers and a single empty state.
    static std::shared_ptr<const AnimatorController> Triggers(const std::vector<std::string>& names);
    static TemplateRef RoadTemplate(const RoadShape& shape, bool last);
    static std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments);
    static int SnowballLayer();
};

} // namespace pelto::test
