#pragma once

#include <memory>
#include <vector>

namespace pelto {

class Animator;
class AnimatorController;
class AreaProgressManager;
class Button;
class Camera;
class CameraPivot;
class EventSystem;
class Scene;
class SceneObject;
class StageProgress;
class Sprite;
class Slider;
class Text;
class Transform;

// The snowball stage's camera rig and interface: what the stage controller shows, hides, feeds and
// animates. The interface is one canvas laid out on the 750 x 1334 portrait it was designed for,
// scaled to the screen (by width on screens taller than 16:9), its top rows kept in the safe area.
// Only the buttons take taps; a tap anywhere else goes to the stage.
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
        // The in-run progress bar: shows progress, takes no taps.
        Slider& progressSlider;
        // The controls that reload the stage, on the fail and result panels; the scene builder wires
        // their clicks.
        Button& retryButton;
        Button& nextButton;
    };

    // Builds everything into `scene`, which must be the scene being built (or the one new objects go
    // to); throws std::logic_error otherwise.
    static Parts Build(Scene& scene);

    // The rig's animator: "Run" until the trigger "Shoot" turns the rig to the road's middle and its
    // look toward the target; "Result" swings part of the way back toward where the ball left.
    static std::shared_ptr<const AnimatorController> CameraController();
    // The count label's: "Show" pops it in when first shown; the trigger "Add" bumps it.
    static std::shared_ptr<const AnimatorController> CountController();
    // The title badge's: a slow breathing pulse, so the screen says it waits for a tap.
    static std::shared_ptr<const AnimatorController> PulseController();

    // What the interface says.
    static constexpr const char* TitleText = "tap to start";
    static constexpr const char* FailText = "Failed...";
    static constexpr const char* RetryText = "Retry";
    static constexpr const char* ResultText = "Clear!";
    static constexpr const char* NextText = "Next";

    // The area row's marker pictures.
    static const std::shared_ptr<Sprite>& NodeSprite();
    static const std::shared_ptr<Sprite>& CurrentNodeSprite();
    static const std::shared_ptr<Sprite>& ClearedNodeSprite();

    static constexpr int AreaNodeCount = 5;
    // The canvas's reference screen and its width/height match where the screen is not narrow.
    static constexpr float ReferenceWidth = 750;
    static constexpr float ReferenceHeight = 1334;
    static constexpr float Match = 0.5f;
    // The camera's place behind and above the rig, and its downward tilt (degrees).
    static constexpr float CameraHeight = 8.0f;
    static constexpr float CameraDistance = 13.0f;
    static constexpr float CameraPitch = 22.0f;
};

} // namespace pelto
