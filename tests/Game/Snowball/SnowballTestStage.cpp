/*
 * Builds a small playable snowball level in code and wires its parts together: course, ball,
 * camera rig, panels and game manager, with a goal trigger if asked for. The static helpers make
 * what the constructor needs, such as road templates, a sphere mesh, trigger-only animator
 * controllers and the ball's layer. The constructor works from the parts that stand alone to the
 * game manager that refers to them, all within one construction scope. The course and the game
 * share one stage number, and the accessors for the last road, its pins and its lights read
 * through the course.
 */
#include "Game/Snowball/SnowballTestStage.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Spline/Spline.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Snowball/CameraPivot.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/GoalTrigger.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Common/StageProgress.h"
#include "Game/Stage/StageProgression.h"
#include "Lib/Data/Const.h"
#include "Lib/Device/VibrationManager.h"

#include <cmath>

namespace pelto::test {

// The controller has the named triggers but a single state and no transitions, so game code can
// fire them while the animator stays in Idle.
std::shared_ptr<const AnimatorController> SnowballTestStage::Triggers(const std::vector<std::string>& names) {
    auto controller = std::make_shared<AnimatorController>("Test");
    for (const std::string& name : names) {
        controller->AddParameter(name, AnimatorControllerParameterType::Trigger);
    }
    controller->AddState("Idle");
    return controller;
}

TemplateRef SnowballTestStage::RoadTemplate(const RoadShape& shape, bool last) {
    // The lambda holds copies of shape and last, because it runs whenever the template is
    // instantiated, which may be after the caller's shape is gone.
    return ObjectTemplate::Make(shape.name, [shape, last](SceneObject& root) {
        Road* road = nullptr;
        if (last) {
            LastRoad& lastRoad = root.AddComponent<LastRoad>();
            SceneObject& pins = SceneObject::Create("Pins", &root.transform());
            // The pins stand at nine tenths of the length: a road of 50 has them at z = 45.
            pins.transform().SetLocalPosition(Vector3(0, 0, shape.length * 0.9f));
            lastRoad.pinsChecker = &pins.AddComponent<PinsChecker>();
            SceneObject& effect = SceneObject::Create("ResultEffect", &root.transform());
            effect.SetActive(false);
            lastRoad.resultEffect = &effect;
            SceneObject& lights = SceneObject::Create("Lights", &root.transform());
            Animator& animator = lights.AddComponent<Animator>();
            animator.SetRuntimeAnimatorController(Triggers({"Strike"}));
            lastRoad.lightAnimator = &animator;
            road = &lastRoad;
        } else {
            road = &root.AddComponent<Road>();
        }
        Spline& spline = root.AddComponent<Spline>();
        const float a = shape.slopeDegrees * Mathf::Deg2Rad;
        // Two points make a straight road, and a positive slope runs downhill. With length 100 and
        // slope 30 the end is at (0, -50, 86.6), still 100 from the start.
        spline.SetPoints({SplinePoint(Vector3(0, 0, 0)),
                          SplinePoint(Vector3(0, -std::sin(a) * shape.length, std::cos(a) * shape.length))});
        road->roadSpline = &spline;
    });
}

// Builds one top vertex, rings - 1 circles of `segments` vertices and one bottom vertex: 8 rings
// and 12 segments give 2 + 7 * 12 = 86. It needs at least 2 rings and 3 segments to enclose a
// volume.
std::shared_ptr<Mesh> SnowballTestStage::Sphere(float radius, int rings, int segments) {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    vertices.emplace_back(0, radius, 0);
    for (int r = 1; r < rings; ++r) {
        const float theta = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            const float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            vertices.emplace_back(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                                  radius * std::sin(theta) * std::sin(phi));
        }
    }
    vertices.emplace_back(0, -radius, 0);
    const int bottom = static_cast<int>(vertices.size()) - 1;
    // Ring 1 starts at index 1, after the top vertex. The remainder joins the last segment to the
    // first: with 12 segments, at(2, 12) is 13, the same as at(2, 0).
    auto at = [segments](int ring, int s) { return 1 + (ring - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) {
        // Triangles at the caps and between rings are all wound the same way, with the cross
        // product of their first two edges pointing outward. Swapping two indices would turn that
        // face inside out.
        triangles.insert(triangles.end(), {0, at(1, s + 1), at(1, s)});
        triangles.insert(triangles.end(), {bottom, at(rings - 1, s), at(rings - 1, s + 1)});
        // Each pair of neighbouring rings is joined by two triangles per segment; with only 2
        // rings the loop does not run and the caps meet directly.
        for (int r = 1; r + 1 < rings; ++r) {
            triangles.insert(triangles.end(), {at(r, s), at(r, s + 1), at(r + 1, s)});
            triangles.insert(triangles.end(), {at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
        }
    }
    auto mesh = std::make_shared<Mesh>("Sphere");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

// Reuses the layer if it is already defined, so building several stages does not use up more
// layers. Otherwise it names the first unnamed game layer, and if none is left it returns the
// negative index.
int SnowballTestStage::SnowballLayer() {
    int layer = Layers::IndexOf("Snowball");
    for (int i = Layers::FirstGameLayer; layer < 0 && i < Layers::Count; ++i) {
        if (Layers::Name(i).empty()) {
            Layers::Define(i, "Snowball");
            layer = i;
        }
    }
    return layer;
}

LastRoad* SnowballTestStage::Last() const {
    return course->lastRoad.Get();
}

PinsChecker* SnowballTestStage::Pins() const {
    // Null while the course has no last road, so callers must check before use; Lights follows the
    // same rule.
    return Last() ? Last()->pinsChecker.Get() : nullptr;
}

Animator* SnowballTestStage::Lights() const {
    return Last() ? Last()->lightAnimator.Get() : nullptr;
}

SnowballTestStage::SnowballTestStage(Options options) {
    Engine& engine = Engine::Current();
    // Stays open until the constructor ends, so every reference below is assigned within it.
    // Components added early, such as the course, get their fields only after they have been
    // added.
    ConstructionScope construction(engine);
    // The stage the snowball's record holds, advanced and saved at the result, as the game's scene does.
    progression = std::make_shared<StageProgression>("snowball", Const::GameDataTag);
    // Read once and given to both the course and the game, so the two cannot disagree about the
    // stage.
    const int stage = progression->Stage();

    // An avatar already registered at the path is kept. Otherwise this adds one with only an
    // animator, whose triggers cover pushing, failing, kicking and both results.
    if (!Resources::Exists(SnowBall::AvatarResourcePath)) {
        Resources::Register(SnowBall::AvatarResourcePath,
                            ObjectTemplate::Make("Stickman2", [](SceneObject& root) {
                                root.AddComponent<Animator>().SetRuntimeAnimatorController(
                                    Triggers({"Push", "Fail", "Kick", "Strike", "NotStrike"}));
                            }));
    }

    SceneObject::Create("VibrationManager").AddComponent<VibrationManager>();
    SceneObject& courseObject = SceneObject::Create("RoadManager");
    course = &courseObject.AddComponent<RoadManager>();
    course->roadCount = options.roadCount;
    course->stage = stage;
    course->startRoadTemplate = RoadTemplate(options.start, false);
    course->lastRoadTemplate = RoadTemplate(options.last, true);
    for (const RoadShape& shape : options.roads) {
        course->roadTemplateArray.push_back(RoadTemplate(shape, false));
    }
    // The obstacle carries only its component and the tree is an empty object, so neither brings a
    // collider into the ball's way.
    course->obstacleTemplateArray.push_back(
        ObjectTemplate::Make("Marker", [](SceneObject& root) { root.AddComponent<Obstacle>(); }));
    course->backgroundObjectTemplate = ObjectTemplate::Make("Tree", [](SceneObject&) {});
    course->roadsParent = &SceneObject::Create("Roads").transform();

    SceneObject& ballRoot = SceneObject::Create("SnowBall");
    ball = &ballRoot.AddComponent<SnowBall>();
    Rigidbody& body = ballRoot.AddComponent<Rigidbody>();
    // The body starts kinematic and without gravity because the ball is moved by its own code
    // until the shot hands it to physics.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    // The rolling node is a child of the root, so it can turn and be lifted without turning the
    // body or the avatar pivot beside it.
    SceneObject& ballNode = SceneObject::Create("Ball", &ballRoot.transform());
    ballNode.layer = SnowballLayer();
    ball->ball = &ballNode.transform();
    ball->meshFilter = &ballNode.AddComponent<MeshFilter>();
    MeshCollider& collider = ballNode.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    ball->meshCollider = &collider;
    SphereCollider& sphere = ballNode.AddComponent<SphereCollider>();
    // The sphere is off during the run, when the convex mesh collider stands for the ball; the
    // shot switches it on.
    sphere.SetEnabled(false);
    ball->sphereCollider = &sphere;
    ball->_rigidbody = &body;
    ball->avatarPivot = &SceneObject::Create("AvatarPivot", &ballRoot.transform()).transform();
    // Both shapes have radius 0.5, but the collision one has only 20 vertices against 86, so its
    // faces lie further inside the round surface.
    ball->snowBallMeshOrigin = Sphere(0.5f, 8, 12);
    ball->collisionMeshOrigin = Sphere(0.5f, 4, 6);
    ball->failRadius = options.failRadius;

    SceneObject& rigObject = SceneObject::Create("CameraPivot");
    rig = &rigObject.AddComponent<CameraPivot>();
    Animator& rigAnimator = rigObject.AddComponent<Animator>();
    rigAnimator.SetRuntimeAnimatorController(Triggers({"Shoot", "Result"}));
    rig->animator = &rigAnimator;
    SceneObject& lookAt = SceneObject::Create("LookAt", &rigObject.transform());
    rig->lookAtTransform = &lookAt.transform();
    SceneObject& cameraObject = SceneObject::Create("Camera", &lookAt.transform());
    // The camera hangs 8 above and 13 behind the look-at point, about 15.3 away, and keeps that
    // offset as the rig or the look-at point turns.
    cameraObject.transform().SetLocalPosition(Vector3(0, 8, -13));
    rig->mainCamera = &cameraObject.AddComponent<Camera>();
    camera = &cameraObject.transform();

    eventSystem = &SceneObject::Create("EventSystem").AddComponent<EventSystem>();
    titlePanel = &SceneObject::Create("TitlePanel");
    if (options.titleButton) {
        SceneObject& button = SceneObject::Create("Button", &titlePanel->transform());
        titleButton = &button.AddComponent<Image>();
        titleButton->screenRect = Rect(0, 0, 200, 100);
    }
    playPanel = &SceneObject::Create("PlayPanel");
    progress = &playPanel->AddComponent<StageProgress>();
    progress->currentText = &SceneObject::Create("Stage", &playPanel->transform()).AddComponent<Text>();
    progress->progressSlider = &SceneObject::Create("Slider", &playPanel->transform()).AddComponent<Slider>();
    // Only the title panel starts visible. The play, fail and result panels and the count are
    // switched off once their children are in place.
    playPanel->SetActive(false);
    failPanel = &SceneObject::Create("FailPanel");
    failPanel->SetActive(false);
    resultPanel = &SceneObject::Create("ResultPanel");
    resultPanel->SetActive(false);
    countRoot = &SceneObject::Create("CountRoot");
    SceneObject& countObject = SceneObject::Create("Count", &countRoot->transform());
    countLabel = &countObject.AddComponent<Text>();
    countAnimator = &countObject.AddComponent<Animator>();
    countAnimator->SetRuntimeAnimatorController(Triggers({"Add"}));
    countRoot->SetActive(false);

    // Comes after the objects it refers to, since its fields take pointers to the ball, course,
    // rig and panels made above.
    SceneObject& gameObject = SceneObject::Create("GameManager");
    game = &gameObject.AddComponent<GameManager>();
    game->titleObjectArray = {titlePanel};
    game->stagePlayObjectArray = {playPanel};
    game->failObjectArray = {failPanel};
    game->resultPanel = resultPanel;
    game->knockdownCountText = countLabel;
    game->knockdownCountAnimator = countAnimator;
    game->stageProgress = progress;
    game->snowBall = ball;
    game->roadManager = course;
    game->cameraPivot = rig;
    game->cameraTransform = camera;
    game->stage = stage;
    // The same object the stage number was read from, shared by pointer, so an advance made by the
    // game is also seen through the stage's own copy.
    game->stageProgression = progression;

    if (options.goalTrigger) {
        SceneObject& goalObject = SceneObject::Create("Goal");
        BoxCollider& box = goalObject.AddComponent<BoxCollider>();
        box.SetIsTrigger(true);
        // A box 14 wide, 8 high and 1 deep that reports contact without blocking the ball.
        box.SetSize(Vector3(14, 8, 1));
        goal = &goalObject.AddComponent<GoalTrigger>();
        goal->roadManager = course;
    }
}

} // namespace pelto::test
