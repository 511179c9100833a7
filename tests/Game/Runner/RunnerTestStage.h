#pragma once

#include "Engine/Core/ObjectTemplate.h"
#include "Game/Runner/EnemyType.h"
#include "Game/Runner/Stage.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pelto {
class AnimatorController;
class Animator;
class Button;
class Enemy;
class EventSystem;
class FxManager;
class HpBar;
class Material;
class ResultPnl;
class SceneObject;
class SoundManager;
class StageManager;
class StageProgression;
class StageScaler;
class Text;
class Transform;
class WeaponBtn;
class WorldText;
} // namespace pelto

namespace pelto::test {

// The moments of the fighters' attack clip: its length and the hit (or release) event.
inline constexpr float AttackClipSeconds = 0.5f;
inline constexpr float AttackHitSeconds = 0.25f;

// The effect names the stage asks its effect maker for.
inline const std::vector<std::string>& RunnerEffectNames() {
    static const std::vector<std::string> names = {"Pt_weaponChange", "Pt_Hit_player", "Pt_Hit_enemy",
                                                   "Pt_Hit_NotEffect", "pt_Kick"};
    return names;
}

// A fighter's animator controller: the parameters the stage sets, an idle state and an attack clip
// (reached from any state by the trigger "Attack") whose event `hitEvent` fires at AttackHitSeconds.
std::shared_ptr<AnimatorController> FighterController(const std::string& hitEvent = "Hit");

// The layer of the player's body parts, the only thing arrows strike.
int PlayerBodyLayer();
int ArrowLayer();

// What the templates are made of. An enemy stands in an obstacle 1.5 units behind its trigger.
struct EnemySpec {
    EnemyType type = EnemyType::Fist;
    // Seconds between its blows.
    float attackSpd = 2;
};
TemplateRef PlayerTemplate();
TemplateRef ArrowTemplate();
// An enemy group (ObstacleSingle, ObstacleGroup or ObstacleGroupS by `kind`, 0..2) or a wall (3).
TemplateRef ObstacleTemplate(const std::string& name, int kind, const std::vector<EnemySpec>& enemies,
                             int wallPieces = 0);
TemplateRef GoalTemplate();
TemplateRef AfterGoalTemplate();

// A whole runner stage made by hand from the game's own components: the controller with its templates,
// the effect maker, sound and vibration managers, and the interface pieces it drives. Build it inside a
// scene builder or on its own; its components wake when the construction ends.
class RunnerTestStage {
public:
    struct Options {
        std::vector<Stage> stages = {Stage{"One", {ObstacleType::Group}}};
        // Walk speed and attack interval by weapon.
        std::array<float, 5> walkSpd{4, 3, 2, 1, 1};
        std::array<float, 5> attackSpd{0.5f, 1, 1.5f, 1, 1};
        // Enemies in the group, single and group-S templates.
        std::vector<EnemySpec> groupEnemies{{}, {}, {}};
        std::vector<EnemySpec> wallEnemies{{}};
        bool progression = true;
        int weaponButtons = 5;
        float obstacleInterval = 5;
        // The buttons laid out on a canvas with an event system, so taps at their screen spots reach them.
        bool canvas = false;
        // A title panel over the whole screen (on the canvas); the first tap on it hides it and wakes the
        // controller, which is built inactive.
        bool title = false;
    };

    explicit RunnerTestStage(Options options);
    RunnerTestStage() : RunnerTestStage(Options{}) {}

    StageManager* manager = nullptr;
    FxManager* fx = nullptr;
    SoundManager* sound = nullptr;
    HpBar* hpBar = nullptr;
    ResultPnl* resultPnl = nullptr;
    std::vector<SceneObject*> captions;
    std::vector<WeaponBtn*> buttons;
    SceneObject* buttonContainer = nullptr;
    Button* attackButton = nullptr;
    Button* restartButton = nullptr;
    Text* coinText = nullptr;
    Text* attackSpdText = nullptr;
    Text* walkSpdText = nullptr;
    StageScaler* scaler = nullptr;
    std::shared_ptr<Material> floorMaterial;
    Transform* chest = nullptr;
    Animator* chestAnimator = nullptr;
    WorldText* chestText = nullptr;
    std::shared_ptr<Material> deadMaterial;
    std::shared_ptr<StageProgression> progression;
    EventSystem* eventSystem = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* titlePanel = nullptr;
};

} // namespace pelto::test
