/*
 * Runs a snowball stage from the first press to the result. ChangeState does the one-time work of
 * entering a state and installs the action that Update calls each frame. RunningAction turns the
 * finger's drag into a side offset, moves the ball along the road and feeds the camera rig and the
 * progress display; a true return from the ball's mesh update ends it in Fail. The ball's callback
 * leads to Goal, where GoalAction watches the shot until the first knock-down report swaps in
 * SettleAction. The pins' rest report or a time limit then brings Result.
 */
#include "Game/Snowball/GameManager.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/PointerEventData.h"
#include "Engine/UI/Text.h"
#include "Game/Common/StageProgress.h"
#include "Game/Snowball/CameraPivot.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Stage/StageProgression.h"
#include "Lib/Scene/GameScenes.h"
#include "Lib/Scene/TransitionManager.h"
#include "Lib/Sound/SoundManager.h"

#include <string>

namespace pelto {

namespace {

void SetActiveAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const Ref<SceneObject>& ref : objects) {
        if (SceneObject* object = ref.Get()) {
            object->SetActive(active);
        }
    }
}

void PlaySE(const std::string& name) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySE(name, 0, 1.0f, 1.0f);
    }
}

} // namespace

bool GameManager::CheckTap(Vector2 position) {
    // The answer is read from this member list, so hits from an earlier press are dropped first.
    raycastResults.clear();
    const EventSystem* eventSystem = EventSystem::current();
    if (!eventSystem) {
        // No event system, no interface to hit.
        return true;
    }
    PointerEventData eventData(eventSystem);
    eventData.position = position;
    eventSystem->RaycastAll(eventData, raycastResults);
    return raycastResults.empty();
}

void GameManager::OnReset() {
    if (TransitionManager* transitions = TransitionManager::Instance()) {
        transitions->LoadScene(GameScenes::Main);
    }
}

void GameManager::Awake() {
    if (StageProgress* progress = stageProgress.Get()) {
        progress->Initialize(stage);
    }
}

void GameManager::Start() {
    if (RoadManager* road = roadManager.Get()) {
        // Which course this stage built, for whoever reads the log of a run.
        std::string course;
        for (const Ref<Road>& segment : road->roadList) {
            if (segment) {
                course += (course.empty() ? "" : ", ") + segment->gameObject().name;
            }
        }
        Log::Infof("[GameManager] stage {}: {}", stage, course);
    }
    // gameState starts as None, so the same-state check in ChangeState lets this first change
    // through.
    ChangeState(GameState::Title);
}

void GameManager::Update() {
    // Copied first: a state entered during the action installs its own.
    std::function<void()> action = updateAction;
    action();
}

void GameManager::ChangeState(GameState nextState) {
    // Entering the current state again does nothing. A rest report that arrives after a time limit
    // has already brought Result therefore cannot advance the stage a second time.
    if (nextState == gameState) {
        return;
    }
    gameState = nextState;
    Log::Infof("[GameManager] {}", ToString(nextState));
    switch (nextState) {
    case GameState::Title:
        updateAction = [this] { TitleAction(); };
        break;
    case GameState::Running:
        moveSpeed = moveSpeedDefault;
        SetActiveAll(titleObjectArray, false);
        SetActiveAll(stagePlayObjectArray, true);
        if (SnowBall* ball = snowBall.Get()) {
            // Goal is entered through this callback; RunningAction itself never asks for it.
            ball->BeginMove([this] { ChangeState(GameState::Goal); });
        }
        updateAction = [this] { RunningAction(); };
        break;
    case GameState::Fail:
        SetActiveAll(stagePlayObjectArray, false);
        SetActiveAll(failObjectArray, true);
        if (SnowBall* ball = snowBall.Get()) {
            ball->Fail();
        }
        updateAction = ActionExtensions::EmptyAction();
        break;
    case GameState::Goal:
        SetActiveAll(stagePlayObjectArray, false);
        // Looked up before the rig and the callbacks below, which both need it.
        pinsChecker = roadManager ? roadManager->GetPinsChecker() : nullptr;
        if (CameraPivot* rig = cameraPivot.Get()) {
            rig->LookAtTarget(pinsChecker ? &pinsChecker->transform() : nullptr);
            if (pelto::Animator* animator = rig->Animator()) {
                animator->SetTrigger("Shoot");
            }
        }
        if (PinsChecker* pins = pinsChecker.Get()) {
            pins->Initialize([this](int count) { OnKnockdown(count); }, [this] { OnAllStop(); });
        }
        // The pins' callbacks and this action are in place before Shoot, so even an immediate
        // knock-down report is received, and the SettleAction it installs is not overwritten.
        updateAction = [this] { GoalAction(); };
        if (SnowBall* ball = snowBall.Get()) {
            // The size the run gathered decides the knock-downs: worth a line when tuning.
            Log::Infof("[GameManager] shot at radius {:.2f}", ball->Radius());
            ball->Shoot();
        }
        break;
    // No new action is installed here. After a miss GoalAction goes on turning the camera toward
    // the ball, while SettleAction returns at once.
    case GameState::Result: {
        if (SceneObject* panel = resultPanel.Get()) {
            panel->SetActive(true);
        }
        if (CameraPivot* rig = cameraPivot.Get()) {
            if (pelto::Animator* animator = rig->Animator()) {
                animator->SetTrigger("Result");
            }
        }
        if (SnowBall* ball = snowBall.Get()) {
            ball->Result(pinsChecker && pinsChecker->IsStrike());
        }
        if (RoadManager* road = roadManager.Get()) {
            road->Result();
        }
        if (stageProgression) {
            stageProgression->Advance();
        } else {
            Log::Warning("[GameManager] no stage progression: the result is not saved");
        }
        break;
    }
    case GameState::None:
    case GameState::Continue:
        break;
    }
}

void GameManager::TitleAction() {
    if (!Input::GetMouseButtonDown(0)) {
        return;
    }
    const Vector3 pointer = Input::MousePosition();
    if (!CheckTap(pointer)) {
        return;
    }
    ChangeState(GameState::Running);
    // The press that starts the run also begins the first drag.
    isTapping = true;
    // firstTapSidePosition needs no write here: it and sidePosition both start at 0 and first
    // change in RunningAction.
    firstTapPositionX = pointer.x;
}

// One frame of the run: steer, advance along the road, pose the ball, handle the snow, then turn
// the camera. The speed is adjusted last, so a slope met in this frame changes the distance
// covered in the next.
void GameManager::RunningAction() {
    SnowBall* ball = snowBall.Get();
    RoadManager* road = roadManager.Get();
    if (!ball || !road) {
        return;
    }
    const float dt = Time::DeltaTime();
    const Vector3 pointer = Input::MousePosition();
    // This velocity is in the course's own frame: z is speed along the road, x the rate of the
    // side offset. The world pose comes from the road sample further down.
    Vector3 velocity = Vector3::Forward() * moveSpeed;

    if (Input::GetMouseButtonDown(0) && CheckTap(pointer)) {
        isTapping = true;
        firstTapPositionX = pointer.x;
        // Anchoring at the current offset keeps the ball from being pulled aside when the finger
        // lands somewhere new.
        firstTapSidePosition = sidePosition;
    }
    if (isTapping && Input::GetMouseButton(0)) {
        const float screenWidth = static_cast<float>(Screen::Width());
        // A drag across the whole screen moves the target across the whole steering range.
        const float target = firstTapSidePosition + SideOffsetOfDrag(pointer.x - firstTapPositionX,
                                                                     screenWidth, sideMoveMagnification);
        // The ball closes on the target at a rate set by the gap. On a 750-pixel screen a drag of
        // 150 asks for 2 units; from the centre that gives 2 * 0.5 = 1 unit per second, falling as
        // the gap shrinks. With no finger down, x stays 0 and the offset is kept.
        velocity.x = (target - sidePosition) * sideFollowMagnification;
        sidePosition += velocity.x * dt;
        // At an edge the drag is anchored there again, so a move back leaves the edge at once.
        if (sidePosition > SideLimit) {
            sidePosition = SideLimit;
            firstTapSidePosition = SideLimit;
            // The finger's distance from the screen's edge now sets the target: at pixel 600 of
            // 750 it is 5 - 2 = 3, with a magnification of 1.
            firstTapPositionX = screenWidth;
        } else if (sidePosition < -SideLimit) {
            sidePosition = -SideLimit;
            firstTapSidePosition = -SideLimit;
            firstTapPositionX = 0;
        }
    }
    if (Input::GetMouseButtonUp(0)) {
        isTapping = false;
    }

    const RoadSample sample = road->AddZ(velocity.z * dt);
    Transform& node = ball->transform();
    // The offset runs along the road's own right, so it stays across the road through bends and
    // banks.
    const Vector3 ballPosition = sample.position + (sample.rotation * Vector3::Right()) * sidePosition;
    node.SetPositionAndRotation(ballPosition, sample.rotation);
    ball->Move(velocity, sample.up, moveSpeed / moveSpeedDefault);
    if (pelto::MeshCollider* collider = ball->meshCollider.Get()) {
        road->CollisionSnowBall(ball->Radius(), *collider, [ball](Vector3 p) { ball->CollisionSnow(p); });
    }
    if (ball->UpdateMesh()) {
        // The rest of this method still runs for this frame; the next Update gets the empty
        // action.
        ChangeState(GameState::Fail);
    }

    if (CameraPivot* rig = cameraPivot.Get()) {
        rig->UpdatePosition(sample.position, ballPosition);
        Transform& rigNode = rig->transform();
        // The rig turns toward the sample taken at futureDistance, not the ball's own. Each frame
        // closes part of the remaining angle: 0.5 * 0.02 s is 1 percent.
        rigNode.SetRotation(Quaternion::Slerp(rigNode.rotation(), road->GetSample(futureDistance).rotation,
                                              cameraFollowMagnification * dt));
    }

    const float slope = node.forward().y;
    if (!Mathf::Approximately(slope, 0)) {
        const float magnification = road->IsLastRoad() ? lastSlopeSpeedMagnification : 1.0f;
        // Downhill the forward y is negative, and so is gravity's, so the product adds speed: -0.1
        // * -10 * 0.02 s gives +0.02, or +0.04 on the last road with its default factor of 2.
        // Uphill it takes speed away.
        moveSpeed += slope * Physics::gravity().y * dt * magnification;
        // The floor keeps a long climb from stopping the ball or sending it backward.
        moveSpeed = Mathf::Max(moveSpeed, moveSpeedMin);
    } else if (!Mathf::Approximately(moveSpeed, moveSpeedDefault)) {
        // On level road the speed drifts back to the default from either side: at 7 with a default
        // of 5, a 0.02 s frame changes it by -2 * 0.5 * 0.02 = -0.02.
        moveSpeed += (moveSpeedDefault - moveSpeed) * defaultSpeedMagnification * dt;
    }

    if (StageProgress* progress = stageProgress.Get()) {
        progress->UpdateProgress(road->Progress());
    }
}

void GameManager::GoalAction() {
    // The state check matters because this action stays installed in Result after a miss.
    if (gameState == GameState::Goal && ShotMissed()) {
        Log::Info("[GameManager] the shot missed the pins");
        ChangeState(GameState::Result);
        return;
    }
    Transform* camera = cameraTransform.Get();
    SnowBall* ball = snowBall.Get();
    if (!camera || !ball) {
        return;
    }
    // Aims at the ball's inner node when there is one, else at the object that carries the
    // SnowBall.
    const Transform* ballNode = ball->ball ? ball->ball.Get() : &ball->transform();
    const Quaternion look =
        Quaternion::LookRotation(ballNode->position() - camera->position(), Vector3::Up());
    camera->SetRotation(
        Quaternion::Slerp(camera->rotation(), look, cameraFollowMagnification * Time::DeltaTime()));
}

// Replaces GoalAction from the first knock-down on. The clock starts there and later knock-downs
// do not restart it.
void GameManager::SettleAction() {
    if (gameState != GameState::Goal) {
        return;
    }
    settleSeconds_ += Time::DeltaTime();
    if (settleSeconds_ >= SettleTimeoutSeconds) {
        Log::Info("[GameManager] the pins did not come to rest");
        ChangeState(GameState::Result);
    }
}

// Also advances the shot's clocks, so it must be called no more than once a frame or the limits
// come early.
bool GameManager::ShotMissed() {
    const float dt = Time::DeltaTime();
    shotSeconds_ += dt;
    const PinsChecker* pins = pinsChecker.Get();
    const SnowBall* ball = snowBall.Get();
    const Rigidbody* body = ball ? ball->_rigidbody.Get() : nullptr;
    if (!pins || !body) {
        return false;
    }
    // This runs only until the first knock-down report; from there the pins report the end.
    if (pins->isMoving) {
        // They will report when they come to rest; the time limit is for pins that never do.
        slowSeconds_ = 0;
        return shotSeconds_ >= ShotTimeoutSeconds;
    }
    // Only unbroken slow time counts: 1.9 s of crawling followed by one frame at 0.6 starts again
    // from 0.
    slowSeconds_ = body->velocity().Magnitude() < MissSpeed ? slowSeconds_ + dt : 0;
    // With the pins at height 2, the ball counts as fallen below -3.
    const bool fallen = body->transform().position().y < pins->transform().position().y - MissDrop;
    return fallen || slowSeconds_ >= MissSeconds || shotSeconds_ >= ShotTimeoutSeconds;
}

// Nothing is added up here: the label and the sound take count as it is given.
void GameManager::OnKnockdown(int count) {
    Log::Infof("[GameManager] knock-down {}", count);
    Text* label = knockdownCountText.Get();
    // The label being visible doubles as the sign that an earlier knock-down was already shown.
    if (label && label->gameObject().activeInHierarchy()) {
        if (pelto::Animator* animator = knockdownCountAnimator.Get()) {
            animator->SetTrigger("Add");
        }
    } else {
        // The first knock-down shows the count and stops the camera turning toward the ball.
        if (label) {
            Transform* parent = label->transform().parent();
            (parent ? parent->gameObject() : label->gameObject()).SetActive(true);
        }
        // The camera no longer turns; only the wait for the pins' rest report goes on.
        if (!settling_) {
            // Without a label every report lands in this branch; the flag limits the switch of
            // action to the first.
            settling_ = true;
            updateAction = [this] { SettleAction(); };
        }
    }
    if (PinsChecker::IsStrikeCount(count)) {
        if (label) {
            label->text = "Strike!!";
        }
        PlaySE("se_scoreup_10");
        if (RoadManager* road = roadManager.Get()) {
            road->Strike();
        }
    } else {
        if (label) {
            label->text = std::to_string(count);
        }
        // The count picks the sound, so 3 plays "se_scoreup_3" and each count short of a strike
        // needs its own.
        PlaySE("se_scoreup_" + std::to_string(count));
    }
}

// The pins' normal end of the stage, handed to them in the Goal state.
void GameManager::OnAllStop() {
    Log::Info("[GameManager] pins at rest");
    ChangeState(GameState::Result);
}

} // namespace pelto
