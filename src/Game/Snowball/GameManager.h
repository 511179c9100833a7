#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/RaycastResult.h"
#include "Game/Snowball/GameState.h"
#include "Lib/Extensions/ActionExtensions.h"

#include <functional>
#include <memory>
#include <vector>

namespace pelto {

class Animator;
class CameraPivot;
class PinsChecker;
class RoadManager;
class SceneObject;
class SnowBall;
class StageProgression;
class StageProgress;
class Text;
class Transform;

// The controller of a snowball stage: its state machine, the finger that steers the ball while the
// course carries it forward, the slope's pull on the speed, the camera rig's inputs, and the end of
// the stage (the shot, the knock-down count, the result that advances and saves the stage number).
// Each state installs one per-frame action; Update only runs it.
class GameManager : public Behaviour {
public:
    // The steering range: the ball keeps within this distance of the road's centre line.
    static constexpr float SideLimit = 5;
    // A drag across the whole screen moves the target this many units (times sideMoveMagnification).
    static constexpr float DragRange = 10.0f;
    // The side offset a drag of `dragPixels` asks for, and the drag that asks for `sideOffset`.
    static float SideOffsetOfDrag(float dragPixels, float screenWidth, float magnification) {
        return magnification * (dragPixels / screenWidth * DragRange);
    }
    static float DragOfSideOffset(float sideOffset, float screenWidth, float magnification) {
        return sideOffset / (magnification * DragRange) * screenWidth;
    }

    float moveSpeedDefault = 5;
    float moveSpeedMin = 2.5f;
    float defaultSpeedMagnification = 0.5f;
    float lastSlopeSpeedMagnification = 2;
    float sideMoveMagnification = 1;
    float sideFollowMagnification = 0.5f;
    float cameraFollowMagnification = 0.5f;
    float futureDistance = 10;
    std::vector<Ref<SceneObject>> titleObjectArray;
    std::vector<Ref<SceneObject>> stagePlayObjectArray;
    std::vector<Ref<SceneObject>> failObjectArray;
    Ref<SceneObject> resultPanel;
    Ref<Text> knockdownCountText;
    Ref<pelto::Animator> knockdownCountAnimator;
    Ref<StageProgress> stageProgress;
    Ref<SnowBall> snowBall;
    Ref<RoadManager> roadManager;
    Ref<CameraPivot> cameraPivot;
    Ref<Transform> cameraTransform;
    std::vector<RaycastResult> raycastResults;
    bool isTapping = false;
    float firstTapPositionX = 0;
    float firstTapSidePosition = 0;
    GameState gameState = GameState::None;
    std::function<void()> updateAction = ActionExtensions::EmptyAction();
    float sidePosition = 0;
    float moveSpeed = 0;
    Ref<PinsChecker> pinsChecker;
    // The stage being played and the service that advances and saves it at the result, both from the
    // scene builder's stage context; without a service the result saves nothing.
    int stage = 1;
    std::shared_ptr<StageProgression> stageProgression;

    // True when no interface piece lies under the screen position (pixels from the bottom-left).
    bool CheckTap(Vector2 position);
    // For a button of the scene: loads the Main scene again, which starts over from Title with
    // whatever stage the progression now holds.
    void OnReset();

    void Awake() override;
    void Start() override;
    void Update() override;

    // A shot that moves no pin gets no report from the pins, which would leave the stage at its goal
    // for good. It ends at its result instead once the ball has fallen this far below the pins, has
    // crawled along slower than missSpeed for missSeconds, or after shotTimeoutSeconds.
    static constexpr float MissDrop = 5;
    static constexpr float MissSpeed = 0.5f;
    static constexpr float MissSeconds = 2;
    static constexpr float ShotTimeoutSeconds = 15;
    // Once pins were hit only their rest report ends the stage; a pin that never comes to rest
    // (rocking for good, or spinning on the lane's edge) would keep the stage at its goal with no
    // button, so it ends at its result this long after the first knock-down anyway.
    static constexpr float SettleTimeoutSeconds = 12;

private:
    void ChangeState(GameState nextState);
    bool ShotMissed();
    void TitleAction();
    void RunningAction();
    void GoalAction();
    void SettleAction();
    void OnKnockdown(int count);
    void OnAllStop();

    float shotSeconds_ = 0;
    float slowSeconds_ = 0;
    float settleSeconds_ = 0;
    bool settling_ = false;
};

} // namespace pelto
