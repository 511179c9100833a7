#pragma once

#include <memory>
#include <vector>

namespace pelto {

class Animator;
class AnimatorController;
class AreaProgressManager;
class Camera;
class CameraPivot;
class EventSystem;
class Image;
class Scene;
class SceneObject;
class StageProgress;
class Sprite;
class Text;
class Transform;

// The snowball stage's camera rig and interface: what the stage controller shows, hides, feeds and
// animates. The interface is laid out for the screen size at build time (pixels from the
// bottom-left, on the 750 x 1334 portrait it was designed for, scaled).
class SnowballRig {
public:
    struct Parts {
        CameraPivot& cameraPivot;
        Transform& cameraTransform;
        Camera& camera;
        // Starts hidden under an inactive parent; the first knock-down shows the parent.
        Text& knockdownCountText;
        Animator& knockdownCountAnimator;
        StageProgress& stageProgress;
        AreaProgressManager& areaProgressManager;
        EventSystem& eventSystem;
        // Shown on the title screen, while running, and after a failure; the last two start hidden.
        std::vector<SceneObject*> titleObjectArray;
        std::vector<SceneObject*> stagePlayObjectArray;
        std::vector<SceneObject*> failObjectArray;
        SceneObject& resultPanel;
        // The controls that start the stage again, on the fail and result panels (taps on them are
        // taps on the interface).
        Image& retryButton;
        Image& nextButton;
    };

    // Builds everything into `scene`, which must be the scene being built (or the one new objects go
    // to); throws std::logic_error otherwise.
    static Parts Build(Scene& scene);

    // The rig's animator: "Run" until the trigger "Shoot" turns the rig to the road's middle and its
    // look toward the target; "Result" swings part of the way back toward where the ball left.
    static std::shared_ptr<const AnimatorController> CameraController();
    // The count label's: "Show" pops it in when first shown; the trigger "Add" bumps it.
    static std::shared_ptr<const AnimatorController> CountController();

    // The area row's marker pictures.
    static const std::shared_ptr<Sprite>& NodeSprite();
    static const std::shared_ptr<Sprite>& CurrentNodeSprite();
    static const std::shared_ptr<Sprite>& ClearedNodeSprite();

    static constexpr int AreaNodeCount = 5;
    // The camera's place behind and above the rig, and its downward tilt (degrees).
    static constexpr float CameraHeight = 8.0f;
    static constexpr float CameraDistance = 13.0f;
    static constexpr float CameraPitch = 22.0f;
};

} // namespace pelto
