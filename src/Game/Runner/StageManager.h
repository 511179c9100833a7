#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/Ref.h"
#include "Game/Data/GameData.h"
#include "Game/Runner/Result.h"
#include "Game/Runner/Stage.h"
#include "Game/Runner/WeaponType.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace pelto {

class Button;
class HpBar;
class Material;
class Player;
class ResultPnl;
class SceneObject;
class Slider;
class StageProgression;
class StageScaler;
class Text;
class Transform;
class WeaponBtn;
class WorldText;

// The controller of a weapon-switch runner stage. At the start it wires the buttons, makes the player,
// lays the stage's obstacles out along +Z, sizes the floor and sets the player running; every fighter
// asks it for the shared tuning and for the player. During play it takes the player's damage, and it
// runs the two endings: the failure, and the rainbow road past the goal that pays out the hit points
// left as coins.
class StageManager : public SceneSingleton<StageManager> {
public:
    Ref<SceneObject> weaponBtnContainer;
    // Filled at start from the container's children, in hierarchy order.
    std::vector<Ref<WeaponBtn>> weaponBtns;
    Ref<ResultPnl> resultPnl;
    Ref<HpBar> hpBar;
    Ref<Slider> attackBar;
    Ref<Text> debugAttackSpdTMP;
    Ref<Text> debugWalkSpdTMP;
    Ref<Text> coinTMP;
    Ref<Button> restartBtn;
    Ref<Transform> playerContainer;
    Ref<Transform> obstacleContainer;
    TemplateRef actor_player;
    TemplateRef obstacle_single;
    TemplateRef obstacle_group;
    TemplateRef obstacle_groupS;
    TemplateRef obstacle_wall;
    TemplateRef obstacle_goal;
    TemplateRef obstacle_afterGoal;
    Ref<StageScaler> stageScaler;
    Ref<WorldText> chestRateTMP;
    // Set by the attack button, taken by the rainbow road.
    bool attackFlag = false;
    Ref<Button> attackBtn;
    Ref<Player> player;
    std::vector<Stage> stages;
    int playerMaxHP = 100;
    // Walk speed (units per second) and attack interval (seconds) for each weapon.
    std::array<float, WeaponTypeCount> walkSpd{};
    std::array<float, WeaponTypeCount> attackSpd{};
    // The explosion that throws killed enemies and wall pieces.
    float knockBackforce = 500;
    float radius = 50;
    float weaponDropforce = 100;
    float obstacleInterval = 5;
    int obstacleIndex = 0;
    bool useNavMesh = false;
    float startRate = 1;
    float rateInterval = 0.5f;
    float lastKBForce = 1000;
    // Multiplies every enemy's attack interval and first-blow delay: below 1 they strike sooner and more
    // often.
    float enemyAttackScale = 1;
    std::shared_ptr<Material> actor_dead;
    bool IsPlaying = true;
    Ref<SceneObject> goal;

    // The stage being played and the service that keeps the mode's record (its coins too) and saves it
    // at the result, both from the scene builder's stage context. Without a service the coins are
    // counted in memory only and nothing is saved.
    int stage = 1;
    std::shared_ptr<StageProgression> stageProgression;
    // The result shown last; none while the stage is being played.
    std::optional<Result> result;

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnWeaponBtnPressed(int index, bool withFx);
    void StartGame();
    void DamageToPlayer(int num);
    void OnGameClear();
    void OnFailure();
    void UpdatePlayerHpBar();
    void OverwritePlayerHpBar(float crnt);
    void AddCoin(int num);
    void UpdateCoinTMP();
    void CountUpCoinTMP(int from, int to);
    void RestartGame();

    // The record the coins are counted in.
    GameData& Record();
    // The stage-table entry stage `s` plays: the table repeats after its last entry. -1 for an empty table.
    static int StageIndex(int s, int count);
    // How many rainbow-road targets `hp` of `maxHp` pays for: a tenth each, rounded half to even.
    static int BonusCount(int hp, int maxHp);

    Routine DoFailure();
    Routine DoRainbowRoad();

private:
    TemplateRef TemplateOf(ObstacleType type) const;
    void ShowResult(Result shown);

    GameData memoryRecord_;
};

} // namespace pelto
