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
struct Sprite;
class Slider;
class Text;
class Transform;
struct SnowballContent;

// The snowball stage's camera rig and interface: what the stage controller shows, hides, feeds and
// animates. The interface is one canvas laid out on the portrait it was designed for (750 x 1334),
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
    // to), laid out by the content's interface section; throws std::logic_error otherwise.
    static Parts Build(Scene& scene, const SnowballContent& content);

    // The rig's animator: "Run" until the trigger "Shoot" turns the rig to the road's middle and its
    // look toward the target; "Result" swings part of the way back toward where the ball left.
    static std::shared_ptr<const AnimatorController> CameraController(const SnowballContent& content);
    // The count label's: "Show" pops it in when first shown; the trigger "Add" bumps it.
    static std::shared_ptr<const AnimatorController> CountController(const SnowballContent& content);
    // The title badge's: a slow breathing pulse, so the screen says it waits for a tap.
    static std::shared_ptr<const AnimatorController> PulseController(const SnowballContent& content);

    // The area row's marker pictures.
    static std::shared_ptr<Sprite> NodeSprite(const SnowballContent& content);
    static std::shared_ptr<Sprite> CurrentNodeSprite(const SnowballContent& content);
    static std::shared_ptr<Sprite> ClearedNodeSprite(const SnowballContent& content);
};

} // namespace pelto
