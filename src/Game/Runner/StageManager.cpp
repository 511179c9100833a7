/*
 * Runs a stage from its layout to its payout. Awake binds the buttons, and Start shows the coins
 * and calls StartGame, which spawns the player and then lines up the obstacles and the goal along
 * the forward axis. From there calls from outside drive it: weapon presses and damage during the
 * run, then OnFailure or OnGameClear at its end, each starting a routine that spans many frames
 * and finishes in ShowResult. The clearing routine also takes its taps through attackFlag, moves
 * the stage on and pays the coins.
 */
#include "Game/Runner/StageManager.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/WorldText.h"
#include "Engine/Text/NumberFormat.h"
#include "Engine/Tween/TransformTween.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Data/GameData.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ObstacleAfterGoal.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/StageScaler.h"
#include "Game/Runner/WeaponBtn.h"
#include "Game/Stage/StageProgression.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Sound/SoundManager.h"

#include <cmath>
#include <limits>
#include <string>

namespace pelto {

namespace {

// The floor reaches this far past the goal: the rainbow road (its last target at +65) and the chest.
constexpr float RunPastGoal = 67;
constexpr int AfterGoalCount = 10;
// Target k of the road stands 11 + 6k past the goal: 11 for the first, 17 for the second and 65
// for the tenth.
constexpr float AfterGoalStart = 11;
constexpr float AfterGoalSpacing = 6;

const Quaternion& Facing() {
    // Obstacles face the oncoming player.
    static const Quaternion turned = Quaternion::Euler(0, 180, 0);
    return turned;
}

void PlaySe(const char* name) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySE(name, 0, 1.0f, 1.0f);
    }
}

VibrationManager* Vibration() {
    return VibrationManager::Instance();
}

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) {
        t->text = text;
    }
}

} // namespace

void StageManager::Awake() {
    weaponBtns.clear();
    if (SceneObject* container = weaponBtnContainer.Get()) {
        for (WeaponBtn* button : container->GetComponentsInChildren<WeaponBtn>(true)) {
            weaponBtns.emplace_back(button);
        }
    }
    // A button's place in this list is its weapon: i is captured by value and later cast to
    // WeaponType, so the order of the buttons in the container must match the enum. A button
    // skipped below keeps its index, so the ones after it do not shift.
    for (size_t i = 0; i < weaponBtns.size(); ++i) {
        WeaponBtn* button = weaponBtns[i].Get();
        // Its own Awake may not have run yet.
        Button* clickable = button->_btn ? button->_btn.Get() : button->GetComponent<Button>();
        if (!clickable) {
            Log::Errorf("[StageManager] the weapon button \"{}\" has no button to click",
                        button->gameObject().name);
            continue;
        }
        clickable->onClick.AddListener([this, i] { OnWeaponBtnPressed(static_cast<int>(i), true); });
    }
    if (Button* attack = attackBtn.Get()) {
        // The tap is only noted here; DoRainbowRoad waits for the flag and lowers it. Since it is
        // a bool, several taps made before it is read count as one.
        attack->onClick.AddListener([this] { attackFlag = true; });
    }
    if (Button* restart = restartBtn.Get()) {
        restart->onClick.AddListener([this] { RestartGame(); });
    }
}

void StageManager::Start() {
    UpdateCoinTMP();
    StartGame();
}

void StageManager::Update() {
    const Player* p = player.Get();
    Slider* bar = attackBar.Get();
    if (!p || !bar) {
        return;
    }
    // The maximum goes first, so that the timer is set against the attackSpd the player has now,
    // which a weapon change can alter.
    bar->SetMaxValue(p->attackSpd);
    bar->SetValue(p->attackTimer);
}

// Callers get a reference and may write through it. Without a stageProgression the coins go to
// memoryRecord_, which lasts no longer than this object.
GameData& StageManager::Record() {
    return stageProgression ? stageProgression->Record() : memoryRecord_;
}

// Stage numbers count from 1 and wrap round the table. With 3 entries, stage 3 gives index 2 and
// stage 4 gives 0; stage 0 gives -1 % 3 = -1, which the last line lifts to 2. An empty table gives
// -1, which StartGame checks for.
int StageManager::StageIndex(int s, int count) {
    if (count <= 0) {
        return -1;
    }
    const int index = (s - 1) % count;
    return index < 0 ? index + count : index;
}

// Turns hit points into rainbow-road targets, one for each tenth of the maximum. With a maximum of
// 100, 25 points make 2.5 and so 2 targets, while 75 make 7.5 and so 8.
int StageManager::BonusCount(int hp, int maxHp) {
    if (maxHp <= 0) {
        return 0;
    }
    const float tenths = static_cast<float>(hp) / static_cast<float>(maxHp) * 10.0f;
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    return static_cast<int>(std::nearbyint(tenths));
}

// Null stands both for a kind outside the enum and for a template left unset; StartGame skips
// either one.
TemplateRef StageManager::TemplateOf(ObstacleType type) const {
    switch (type) {
    case ObstacleType::Single:
        return obstacle_single;
    case ObstacleType::Group:
        return obstacle_group;
    case ObstacleType::GroupS:
        return obstacle_groupS;
    case ObstacleType::Wall:
        return obstacle_wall;
    }
    return nullptr;
}

// The order matters: the player must exist before a weapon can be put in its hand, and its hit
// points must be filled before the bar reads them. The Run state and IsPlaying come last, once the
// course is laid out.
void StageManager::StartGame() {
    const int s = stage;
    const int n = static_cast<int>(stages.size());
    if (!actor_player) {
        Log::Error("[StageManager] there is no player template; the stage cannot start");
        return;
    }
    SceneObject& made = Instantiate(actor_player, playerContainer.Get());
    player = made.GetComponent<Player>();
    if (!player) {
        Log::Errorf("[StageManager] the player template \"{}\" has no Player", actor_player->name());
        return;
    }
    OnWeaponBtnPressed(0, false);
    player->crntHP = playerMaxHP;
    UpdatePlayerHpBar();
    if (HpBar* bar = hpBar.Get()) {
        bar->Hide();
    }

    // Slots count from 1, so the first obstacle stands one obstacleInterval ahead and not at zero.
    // Three usable entries fill slots 1 to 3 and put the goal at 4 intervals.
    obstacleIndex = 1;
    Transform* parent = obstacleContainer.Get();
    const int entry = StageIndex(s, n);
    if (entry < 0) {
        Log::Error("[StageManager] the stage table is empty; the run goes straight to the goal");
    } else {
        for (const ObstacleType type : stages[static_cast<size_t>(entry)].obstacles) {
            const TemplateRef made = TemplateOf(type);
            if (!made) {
                // An unknown kind, or one the scene has no template for, takes no slot.
                Log::Errorf("[StageManager] no obstacle template for kind {}", static_cast<int>(type));
                continue;
            }
            Instantiate(made, Vector3::Forward() * (obstacleInterval * static_cast<float>(obstacleIndex)),
                        Facing(), parent);
            obstacleIndex += 1;
        }
    }

    if (!obstacle_goal) {
        Log::Error("[StageManager] there is no goal template; the stage has no end");
    } else {
        SceneObject& door = Instantiate(
            obstacle_goal, Vector3::Forward() * (obstacleInterval * static_cast<float>(obstacleIndex)),
            Facing(), parent);
        obstacleIndex += 1;
        goal = door;
        // The length is taken from the door's real position, because skipped entries bring the
        // goal nearer than the table alone would suggest.
        if (StageScaler* scaler = stageScaler.Get()) {
            scaler->SetStageScale(door.transform().position().z + RunPastGoal);
        }
        if (ObstacleGoal* goalDoor = door.GetComponent<ObstacleGoal>()) {
            goalDoor->SetRate(startRate, rateInterval);
        }
    }
    if (WorldText* chestLabel = chestRateTMP.Get()) {
        // The chest shows the rate ten steps above the start: a startRate of 1 with a rateInterval
        // of 0.5 gives the text for 6.
        chestLabel->text = ObstacleGoal::RateText(startRate + rateInterval * 10);
    }
    player->SetState(ActorState::Run);
    IsPlaying = true;
}

// Serves the buttons as well as StartGame, which passes withFx as false for the opening weapon.
// The range check must stay ahead of the cast to WeaponType below.
void StageManager::OnWeaponBtnPressed(int index, bool withFx) {
    if (index < 0 || index >= WeaponTypeCount) {
        Log::Errorf("[StageManager] there is no weapon {}", index);
        return;
    }
    for (size_t i = 0; i < weaponBtns.size(); ++i) {
        if (WeaponBtn* button = weaponBtns[i].Get()) {
            button->SetHighlight(static_cast<int>(i) == index, withFx);
        }
    }
    if (Player* p = player.Get()) {
        p->ChangeWeapon(static_cast<WeaponType>(index), withFx);
        SetText(debugAttackSpdTMP, "attackSpd : " + NumberFormat::ToString(p->attackSpd));
        SetText(debugWalkSpdTMP, "walkSpd : " + NumberFormat::ToString(p->walkSpd));
    }
    if (VibrationManager* vibration = Vibration()) {
        vibration->PlayVibrationOnce();
    }
}

void StageManager::DamageToPlayer(int num) {
    Player* p = player.Get();
    if (!p) {
        return;
    }
    // The damage comes first because the bar and the isAlive check below read what it leaves
    // behind.
    p->TakeDamage(num);
    UpdatePlayerHpBar();
    if (VibrationManager* vibration = Vibration()) {
        vibration->PlayVibrationOnceWeak();
    }
    PlaySe("se_enemy_attack");
    if (!p->isAlive) {
        // A blow or arrow already on its way after the death repeats the ending, as the first did.
        IsPlaying = false;
        StartRoutine(DoFailure());
    }
}

void StageManager::OnGameClear() {
    StartRoutine(DoRainbowRoad());
}

void StageManager::OnFailure() {
    IsPlaying = false;
    StartRoutine(DoFailure());
}

void StageManager::UpdatePlayerHpBar() {
    if (const Player* p = player.Get()) {
        OverwritePlayerHpBar(static_cast<float>(p->crntHP));
    }
}

void StageManager::OverwritePlayerHpBar(float crnt) {
    if (HpBar* bar = hpBar.Get()) {
        bar->SetHpBar(crnt, static_cast<float>(playerMaxHP));
    }
}

void StageManager::AddCoin(int num) {
    GameData& record = Record();
    // The old count is kept so that the label can climb from it; the record itself takes the whole
    // sum at once and does not wait for the animation.
    const int from = record.coin;
    // A record can hold any count (an imported one too): the sum stops at the largest int, never wraps.
    record.coin = num > 0 && record.coin > std::numeric_limits<int>::max() - num
                      ? std::numeric_limits<int>::max()
                      : record.coin + num;
    if (stageProgression) {
        stageProgression->Save();
    } else {
        Log::Warning("[StageManager] no stage progression: the coins are not saved");
    }
    CountUpCoinTMP(from, record.coin);
}

void StageManager::UpdateCoinTMP() {
    SetText(coinTMP, NumberFormat::ToString(Record().coin));
}

// Only the label is animated, over one second. OnComplete writes the number once more, so the text
// ends exactly on `to`.
void StageManager::CountUpCoinTMP(int from, int to) {
    Tween::To([from] { return from; }, [this](int v) { SetText(coinTMP, NumberFormat::ToString(v)); }, to,
              1.0f)
        .OnComplete([this, to] { SetText(coinTMP, NumberFormat::ToString(to)); })
        .SetTarget(*this);
}

void StageManager::RestartGame() {
    SceneManager::LoadScene("Main");
}

void StageManager::ShowResult(Result shown) {
    // Stored before the panel is looked up, so the result is set even when there is no panel to
    // show it.
    result = shown;
    if (ResultPnl* panel = resultPnl.Get()) {
        panel->Show(shown);
    }
}

// The weapon buttons go at once, so none can be pressed in the second before the result appears.
Routine StageManager::DoFailure() {
    if (SceneObject* container = weaponBtnContainer.Get()) {
        container->SetActive(false);
    }
    co_await WaitSeconds(1);
    ShowResult(Result::Failure);
}

// Expects the goal to be the player's crntObstacle when it starts, since the goal's position
// places both the targets and the walk to the door.
Routine StageManager::DoRainbowRoad() {
    if (SceneObject* container = weaponBtnContainer.Get()) {
        container->SetActive(false);
    }
    Player* p = player.Get();
    if (!p) {
        co_return;
    }
    // This goes straight to the player, without the highlights and debug labels that
    // OnWeaponBtnPressed would update.
    p->ChangeWeapon(WeaponType::Sword, true);
    Obstacle* goalObstacle = p->crntObstacle.Get();
    if (!goalObstacle) {
        co_return;
    }
    const Vector3 goalPosition = goalObstacle->transform().position();
    if (VirtualCamera* cam = p->vcam_goal.Get()) {
        cam->gameObject().SetActive(true);
        cam->SetEnabled(true);
    }
    if (HpBar* bar = hpBar.Get()) {
        bar->Show();
        bar->Move();
    }
    // Counted once, before the road starts to lower the bar; this number fixes both how many blows
    // are asked for and which result is shown.
    const int count = BonusCount(p->crntHP, playerMaxHP);
    Log::Info("敵を倒せる数 : " + std::to_string(count));

    std::vector<Ref<ObstacleAfterGoal>> afterGoals;
    for (int k = 0; k < AfterGoalCount; ++k) {
        if (!obstacle_afterGoal) {
            Log::Error("[StageManager] there is no rainbow-road template");
            break;
        }
        const Vector3 at = goalPosition + Vector3::Forward() * AfterGoalStart +
                           Vector3::Forward() * (AfterGoalSpacing * static_cast<float>(k));
        SceneObject& made = Instantiate(obstacle_afterGoal, at, Facing(), obstacleContainer.Get());
        afterGoals.emplace_back(made.GetComponent<ObstacleAfterGoal>());
    }

    Tween walkIn = TransformTween::MoveZ(p->transform(), goalPosition.z + 2.5f, 1.0f).SetEase(Ease::Linear);
    co_await WaitFor(walkIn);
    // The player may be destroyed while the routine is suspended, which would leave the raw
    // pointer dangling. It is therefore fetched again from its Ref, and the routine ends if
    // nothing is there.
    if (!(p = player.Get())) {
        co_return;
    }
    p->isActive = false;
    pelto::Animator* anim = p->animator.Get();
    if (anim) {
        anim->SetBool("RunFlag", false);
        anim->SetTrigger("Kick");
    }
    // The sound, the shake, the opening door and the effect follow the Kick trigger by this delay
    // instead of coming with the first frame of the kick.
    co_await WaitSeconds(0.4f);
    if (!(p = player.Get())) {
        co_return;
    }
    anim = p->animator.Get();
    if (VibrationManager* vibration = Vibration()) {
        vibration->PlayVibrationOnceStrong();
    }
    PlaySe("se_gate_kick");
    p->ShakeCam();
    if (auto* door = dynamic_cast<ObstacleGoal*>(goalObstacle)) {
        door->OpenDoor();
    }
    if (FxManager* fx = FxManager::Instance()) {
        fx->CreateFx("pt_Kick", p->transform().position() + Vector3(0, 0.5f, 0.75f));
    }
    co_await WaitSeconds(0.4f);

    // With a count of 0 the loop below does not run, and the button is shown and hidden again with
    // no wait in between.
    if (Button* attack = attackBtn.Get()) {
        attack->gameObject().SetActive(true);
    }
    float playerHP = static_cast<float>(p->crntHP);
    const float damage = static_cast<float>(playerMaxHP) / 10.0f;
    // Each pass is one tap, one blow and one target. The second bound protects the indexing when a
    // missing template has left the list shorter than count.
    for (int i = 0; i < count && i < static_cast<int>(afterGoals.size()); ++i) {
        auto tapped = [this] { return attackFlag; };
        co_await WaitUntil(tapped);
        // Lowered at once, so that the next pass needs a tap of its own. A tap made while this
        // blow is still under way is kept and counts for the next target.
        attackFlag = false;
        if (!(p = player.Get())) {
            co_return;
        }
        anim = p->animator.Get();
        ObstacleAfterGoal* target = afterGoals[static_cast<size_t>(i)].Get();
        // Each blow is quicker than the one before: 1.0 for the first and 1.9 for the tenth, which
        // cuts the dash to the target from 0.3 seconds to about 0.16.
        const float speed = 1.0f + 0.1f * static_cast<float>(i);
        if (anim) {
            anim->SetFloat("Speed", speed);
            anim->SetTrigger("Attack");
        }
        if (target) {
            target->DoAttackMotion(speed);
            TransformTween::Move(p->transform(), target->transform().position() + Vector3::Back(),
                                 0.3f / speed)
                .SetEase(Ease::OutCubic);
        }
        // Cleared before the wait, or a hit left over from an earlier blow would end it at once.
        // The condition also holds when the player is gone, so the routine wakes and leaves
        // instead of waiting for a hit that cannot come.
        p->hitFlag = false;
        auto hit = [this] {
            const Player* q = player.Get();
            return !q || q->hitFlag;
        };
        co_await WaitUntil(hit);
        if (!(p = player.Get())) {
            co_return;
        }
        // Only this local copy and the bar go down; crntHP stays whole, because the coins are paid
        // from it at the end.
        playerHP -= damage;
        OverwritePlayerHpBar(playerHP);
        p->FlashBody(Color::Red(), 1);
        // The force for the final blow must be in place before the TakeDamage call that ends this
        // pass.
        if (count == i + 1) {
            knockBackforce = lastKBForce;
        }
        if ((target = afterGoals[static_cast<size_t>(i)].Get())) {
            target->TakeDamage(WeaponType::Sword);
        }
    }
    if (Button* attack = attackBtn.Get()) {
        attack->gameObject().SetActive(false);
    }

    // Counts of 0 to 4 give Clear, 5 to 9 Great and 10 Perfect. With a maximum of 100, 45 points
    // round to 4 and give Clear, while 60 make 6 and give Great.
    Result shown = count >= 5 ? Result::Great : Result::Clear;
    if (count == AfterGoalCount) {
        shown = Result::Perfect;
        anim = p->animator.Get();
        if (anim) {
            anim->SetTrigger("Idle");
            anim->SetBool("RunFlag", true);
        }
        StageScaler* scaler = stageScaler.Get();
        const Transform* chest = scaler ? scaler->chest.Get() : nullptr;
        // Without a scaler or a chest only the walk is skipped; the rest of the ending still
        // plays.
        if (chest) {
            Tween toChest =
                TransformTween::MoveZ(p->transform(), chest->position().z - 1, 1.0f).SetEase(Ease::Linear);
            co_await WaitFor(toChest);
        }
        if (!(p = player.Get())) {
            co_return;
        }
        if ((anim = p->animator.Get())) {
            anim->SetBool("RunFlag", false);
            anim->SetTrigger("OpenChest");
        }
        co_await WaitSeconds(0.2f);
        scaler = stageScaler.Get();
        if (Transform* box = scaler ? scaler->chest.Get() : nullptr) {
            if (auto* chestAnimator = box->gameObject().GetComponentInChildren<pelto::Animator>()) {
                chestAnimator->SetTrigger("Open");
            }
        }
        if (VibrationManager* vibration = Vibration()) {
            vibration->PlayVibrationTriple();
        }
        PlaySe("se_chest");
        co_await WaitSeconds(0.2f);
        PlaySe("se_coin_long");
        co_await WaitSeconds(0.8f);
    } else {
        // Rounding can leave the bar off zero: 25 points of 100 pay for 2 blows and leave 5, while
        // 75 pay for 8 and end at -5. Setting it to 0 empties it either way.
        OverwritePlayerHpBar(0);
        co_await WaitSeconds(0.5f);
    }
    if (!(p = player.Get())) {
        co_return;
    }
    if ((anim = p->animator.Get())) {
        anim->SetTrigger("Glad");
    }
    co_await WaitSeconds(1);
    if (!(p = player.Get())) {
        co_return;
    }
    ShowResult(shown);
    // The local number moves on even without a stageProgression. The progression is advanced
    // before AddCoin, so the save made there comes after both the new stage and the new coins.
    stage = GameData::NextStage(stage);
    if (stageProgression) {
        stageProgression->MoveToNextStage();
    }
    // The coins are the hit points the player really had at the goal; the road only spent them on show.
    AddCoin(p->crntHP);
}

} // namespace pelto
