/*
 * Builds a complete runner stage in code: animator controllers, templates for the player, arrows,
 * obstacles and goal, and the scene objects around them. The RunnerTestStage constructor creates
 * sound, effects, interface, floor and chest first, then a StageManager that is handed references
 * to them together with the templates and the values from the options. Player and enemies share
 * one way of attacking: an animation event on the model reaches a receiver, which calls back into
 * the fighter. Collision layers are looked up by name and defined on first use, so building
 * several stages takes no extra layers. An optional title panel keeps the manager inactive until
 * it is tapped.
 */
#include "Game/Runner/RunnerTestStage.h"

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationEvent.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorConditionMode.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Animation/AnimatorControllerParameterType.h"
#include "Engine/Animation/AnimatorState.h"
#include "Engine/Animation/AnimatorStateTransition.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SkinnedMeshRenderer.h"
#include "Engine/Render/TrailRenderer.h"
#include "Engine/Render/WorldText.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/IPointerClickHandler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Runner/AnimationEventReceiverForWarrior.h"
#include "Game/Runner/Arrow.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ObstacleAfterGoal.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/ObstacleGroup.h"
#include "Game/Runner/ObstacleGroupS.h"
#include "Game/Runner/ObstacleSingle.h"
#include "Game/Runner/ObstacleWall.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/StageScaler.h"
#include "Game/Runner/WeaponBtn.h"
#include "Game/Stage/StageProgression.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Sound/SoundManager.h"

#include <algorithm>
#include <cstddef>

namespace pelto::test {

namespace {

// Returns the layer of that name, or gives the name to the first unnamed slot from FirstGameLayer
// upwards. The loop is skipped when the name is known and ends as soon as a slot is taken, so
// repeated calls return the same index. With no slot left the result is negative.
int DefineLayer(const char* name) {
    int layer = Layers::IndexOf(name);
    for (int i = Layers::FirstGameLayer; layer < 0 && i < Layers::Count; ++i) {
        if (Layers::Name(i).empty()) {
            Layers::Define(i, name);
            layer = i;
        }
    }
    return layer;
}

TemplateRef WeaponTemplate(const std::string& name) {
    return ObjectTemplate::Make(name, [](SceneObject& root) {
        root.AddComponent<MeshRenderer>();
        // The collider is off and the body kinematic without gravity, so a weapon moves with the
        // hand it is parented to and neither falls nor touches anything until other code changes
        // that.
        root.AddComponent<BoxCollider>().SetEnabled(false);
        Rigidbody& body = root.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
    });
}

// A ragdoll of one part below the fighter's root.
void AddRagdollPart(SceneObject& root, int layer) {
    SceneObject& hips = SceneObject::Create("Hips", &root.transform());
    // The layer decides whether arrows can touch this part: the player passes its body layer,
    // enemies pass 0.
    hips.layer = layer;
    hips.transform().SetLocalPosition(Vector3(0, 1, 0));
    // Only gravity is switched off here; unlike the weapons, this body is not made kinematic.
    hips.AddComponent<Rigidbody>().SetUseGravity(false);
    hips.AddComponent<BoxCollider>().SetSize(Vector3(0.4f, 0.6f, 0.4f));
}

// Adds the animated child that fighters need. hitEvent is the function name carried by the event
// in the attack clip. The child must keep the name "Model", because the callers find it by that
// name to add the event receiver next to the animator. Each call makes its own controller, so
// fighters share no animator data.
Animator& AddModel(SceneObject& root, const std::string& hitEvent) {
    SceneObject& model = SceneObject::Create("Model", &root.transform());
    Animator& animator = model.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(FighterController(hitEvent));
    return animator;
}

// Builds one enemy below the obstacle's root at a local position. Every reference that Enemy needs
// is filled in here, from collider and renderer to weapons and arrow, whatever the type; the type
// mainly chooses which event the attack clip sends.
void BuildEnemy(SceneObject& parent, EnemyType type, Vector3 local, float attackSpd = 2) {
    SceneObject& root = SceneObject::Create("Enemy", &parent.transform());
    root.transform().SetLocalPosition(local);
    Enemy& enemy = root.AddComponent<Enemy>();
    enemy.enemyType = type;
    enemy.attackSpd = attackSpd;
    BoxCollider& own = root.AddComponent<BoxCollider>();
    // A height of 1.8 with the centre at 0.9 makes the box reach from 0 to 1.8, so the root's
    // origin is at the feet.
    own.SetSize(Vector3(0.6f, 1.8f, 0.6f));
    own.SetCenter(Vector3(0, 0.9f, 0));
    enemy.actorCollider = &own;
    // An archer's clip sends Shoot and the others send Hit. Both listeners are connected below for
    // every type, so this name alone decides whether an attack ends in OnShoot() or OnHit().
    AddModel(root, type == EnemyType::Archer ? "Shoot" : "Hit");
    auto& receiver =
        root.transform().Find("Model")->gameObject().AddComponent<AnimationEventReceiverForWarrior>();
    // The listeners hold a Ref and test it on each call, so an event that arrives after the enemy
    // is gone does nothing.
    Ref<Enemy> self(enemy);
    receiver.OnHit.AddListener([self] {
        if (Enemy* e = self.Get()) {
            e->OnHit();
        }
    });
    receiver.OnShoot.AddListener([self] {
        if (Enemy* e = self.Get()) {
            e->OnShoot();
        }
    });
    enemy._skinnedMeshRenderer =
        &SceneObject::Create("Body", &root.transform()).AddComponent<SkinnedMeshRenderer>();
    // Layer 0 is not the player's body layer, so arrows pass through enemy parts.
    AddRagdollPart(root, 0);
    SceneObject& hand = SceneObject::Create("Hand", &root.transform());
    hand.transform().SetLocalPosition(Vector3(0.3f, 1, 0.2f));
    // All three weapons are placed in the hand for every type, always in this order, since the
    // list holds no other key than the position.
    for (const char* name : {"EnemyFist", "EnemySpear", "EnemyBowgun"}) {
        enemy.weapons.emplace_back(Instantiate(WeaponTemplate(name), &hand.transform()));
    }
    SceneObject& shootPos = SceneObject::Create("ShootPos", &root.transform());
    // The point lies 0.5 ahead of the root, beyond the 0.3 half depth of the enemy's own box, so
    // an arrow starts outside it.
    shootPos.transform().SetLocalPosition(Vector3(0, 1.5f, 0.5f));
    enemy.arrowShootPos = &shootPos.transform();
    enemy.arrowTemplate = ArrowTemplate();
}

// Gives an obstacle the zone that notices the runner: 4 wide, 2 high with its base on the ground,
// and 0.25 deep to each side of the root. As a trigger it reports contact without blocking.
BoxCollider& AddTrigger(SceneObject& root) {
    BoxCollider& trigger = root.AddComponent<BoxCollider>();
    trigger.SetSize(Vector3(4, 2, 0.5f));
    trigger.SetCenter(Vector3(0, 1, 0));
    trigger.SetIsTrigger(true);
    return trigger;
}

// An object with nothing but its name, which is enough where tests only count the copies made of
// an effect.
TemplateRef Marker(const std::string& name) {
    return ObjectTemplate::Make(name, [](SceneObject&) {});
}

Text& Label(const char* name) {
    return SceneObject::Create(name).AddComponent<Text>();
}

// A rectangle on the canvas, anchored at a fraction of the screen, `size` canvas units large.
RectTransform& Place(SceneObject& object, Vector2 anchor, Vector2 size) {
    RectTransform& rect = object.AddComponent<RectTransform>();
    // Equal minimum and maximum anchors make a single point, so sizeDelta is the full size and not
    // a margin added to a stretched area.
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    return rect;
}

// The title: the first tap on the panel itself (not on a control of it) hides it and wakes the stage.
class TapToStart : public Behaviour, public IPointerClickHandler {
public:
    Ref<SceneObject> stageObject;
    void OnPointerClick(PointerEventData&) override {
        // The panel goes first, so it can take no second tap. Waking the stage object afterwards
        // lets the manager on it begin; if that object is gone, the panel is still hidden.
        gameObject().SetActive(false);
        if (SceneObject* stage = stageObject.Get()) {
            stage->SetActive(true);
        }
    }
};

} // namespace

int PlayerBodyLayer() {
    return DefineLayer("PlayerBody");
}

// Returns the arrow layer after rewriting its whole collision row, so arrows meet the player's
// body and nothing else, not even each other. The body layer is defined first because the loop
// compares against its index. Calling it again sets the same values.
int ArrowLayer() {
    const int arrow = DefineLayer("Arrow");
    const int body = PlayerBodyLayer();
    for (int i = 0; i < Layers::Count; ++i) {
        Layers::SetCollision(arrow, i, i == body);
    }
    return arrow;
}

// Makes the state machine used by both player and enemies: Idle, and an Attack that any state can
// enter and that returns by itself. The clip carries one event named hitEvent, which is the moment
// a blow or shot counts.
std::shared_ptr<AnimatorController> FighterController(const std::string& hitEvent) {
    auto controller = std::make_shared<AnimatorController>("Fighter");
    controller->AddParameter("RunFlag", AnimatorControllerParameterType::Bool);
    controller->AddParameter("Weapon", AnimatorControllerParameterType::Int);
    // Speed multiplies the playback of the Attack state, so it starts at 1; at 0 the clip would
    // stand still and its event would never come. At 2 both the hit and the end come in half the
    // time.
    controller->AddParameter("Speed", AnimatorControllerParameterType::Float).defaultFloat = 1;
    // Game code can set all of these triggers, but only Attack leads to a transition here; the
    // others are accepted and change no state.
    for (const char* trigger : {"Attack", "Idle", "Down", "Kick", "OpenChest", "Glad", "Deflect", "Block"}) {
        controller->AddParameter(trigger, AnimatorControllerParameterType::Trigger);
    }
    auto clip = std::make_shared<AnimationClip>("Attack");
    clip->SetLength(AttackClipSeconds);
    AnimationEvent hit;
    // The time is in seconds from the start of the clip at normal speed, so it must lie within
    // AttackClipSeconds.
    hit.time = AttackHitSeconds;
    hit.functionName = hitEvent;
    clip->AddEvent(hit);
    AnimatorState& idle = controller->AddState("Idle");
    AnimatorState& attack = controller->AddState("Attack", clip);
    attack.speedParameter = "Speed";
    controller->AddAnyStateTransition(attack).AddCondition(AnimatorConditionMode::If, 0, "Attack");
    AnimatorStateTransition& back = attack.AddTransition(idle);
    // The way back has no condition, only an exit time of 1, which stands for the full length of
    // the clip. The attack therefore plays to its end, past the hit event, unless another Attack
    // trigger interrupts it.
    back.hasExitTime = true;
    back.exitTime = 1;
    return controller;
}

TemplateRef PlayerTemplate() {
    return ObjectTemplate::Make("Player", [](SceneObject& root) {
        // The root and the ragdoll part below both use this layer, as it is the only one arrows
        // collide with.
        root.layer = PlayerBodyLayer();
        Player& player = root.AddComponent<Player>();
        BoxCollider& own = root.AddComponent<BoxCollider>();
        own.SetSize(Vector3(0.6f, 1.8f, 0.6f));
        own.SetCenter(Vector3(0, 0.9f, 0));
        player.actorCollider = &own;
        Rigidbody& body = root.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        AddModel(root, "Hit");
        auto& receiver =
            root.transform().Find("Model")->gameObject().AddComponent<AnimationEventReceiverForWarrior>();
        // As with the enemies, the Ref is tested on each call, so a late event cannot reach a
        // destroyed player.
        receiver.OnHit.AddListener([self = Ref<Player>(player)] {
            if (Player* p = self.Get()) {
                p->OnHit();
            }
        });
        player._skinnedMeshRenderer =
            &SceneObject::Create("Body", &root.transform()).AddComponent<SkinnedMeshRenderer>();
        AddRagdollPart(root, PlayerBodyLayer());
        SceneObject& hand = SceneObject::Create("Hand", &root.transform());
        hand.transform().SetLocalPosition(Vector3(0.3f, 1, 0.2f));
        // The order gives each weapon its index, and it has to agree with the order of the weapon
        // buttons: button 3 selects the spear, which is at index 3 here.
        for (const char* name : {"Fist", "Sword", "Hammer", "Spear", "Bowgun"}) {
            player.weapons.emplace_back(Instantiate(WeaponTemplate(name), &hand.transform()));
        }
        for (const char* name : {"VcamMain", "VcamGoal"}) {
            // The conditional below chooses which member receives the camera: VcamMain goes to
            // vcam_main and the other name to vcam_goal.
            SceneObject& cam = SceneObject::Create(name, &root.transform());
            (std::string(name) == "VcamMain" ? player.vcam_main : player.vcam_goal) =
                &cam.AddComponent<VirtualCamera>();
            // With no amplitude the camera does not shake until something raises the gain.
            cam.AddComponent<CameraNoise>().amplitudeGain = 0;
        }
        // Has to follow the loop, which sets vcam_goal. With the goal camera off, the main one is
        // the only one active at the start.
        player.vcam_goal->gameObject().SetActive(false);
    });
}

TemplateRef ArrowTemplate() {
    return ObjectTemplate::Make("Arrow", [](SceneObject& root) {
        root.layer = ArrowLayer();
        Arrow& arrow = root.AddComponent<Arrow>();
        SphereCollider& tip = root.AddComponent<SphereCollider>();
        tip.SetRadius(0.05f);
        // A trigger reports what the tip meets without pushing it away.
        tip.SetIsTrigger(true);
        arrow._collider = &tip;
        arrow._trail = &root.AddComponent<TrailRenderer>();
    });
}

// Builds any of the four enemy obstacles: kind 0 is a single, 1 a group, 2 a group S and every
// other value a wall. Enemies are added to all kinds, while wallPieces has an effect only for a
// wall.
TemplateRef ObstacleTemplate(const std::string& name, int kind, const std::vector<EnemySpec>& enemies,
                             int wallPieces) {
    // The enemy list is copied into the builder, so the template does not depend on the caller's
    // vector, which may be a local one.
    return ObjectTemplate::Make(name, [kind, enemies, wallPieces](SceneObject& root) {
        ObstacleWall* wall = nullptr;
        switch (kind) {
        case 0:
            root.AddComponent<ObstacleSingle>();
            break;
        case 1:
            root.AddComponent<ObstacleGroup>();
            break;
        case 2:
            root.AddComponent<ObstacleGroupS>();
            break;
        default:
            wall = &root.AddComponent<ObstacleWall>();
            break;
        }
        AddTrigger(root);
        for (size_t i = 0; i < enemies.size(); ++i) {
            // Spreads the enemies 1.2 apart and centred on the root: two stand at -0.6 and 0.6,
            // three at -1.2, 0 and 1.2. An empty list never gets here, so the subtraction from
            // size() cannot wrap.
            const float x = (static_cast<float>(i) - static_cast<float>(enemies.size() - 1) * 0.5f) * 1.2f;
            BuildEnemy(root, enemies[i].type, Vector3(x, 0, -1.5f), enemies[i].attackSpd);
        }
        // For the other kinds wall is still null, which ends the loop before its first round.
        for (int i = 0; wall && i < wallPieces; ++i) {
            SceneObject& piece = SceneObject::Create("Piece", &root.transform());
            // Three pieces stand at x -1, 0 and 1. Each is 0.9 wide, so a gap of 0.1 keeps
            // neighbours from touching. The row is centred only for three pieces.
            piece.transform().SetLocalPosition(Vector3(static_cast<float>(i) - 1, 1, -0.5f));
            piece.AddComponent<BoxCollider>().SetSize(Vector3(0.9f, 2, 0.3f));
            Rigidbody& body = piece.AddComponent<Rigidbody>();
            // Kinematic bodies hold the wall upright until other code releases them.
            body.SetIsKinematic(true);
            body.SetUseGravity(false);
            wall->walls.emplace_back(body);
        }
    });
}

TemplateRef GoalTemplate() {
    return ObjectTemplate::Make("Goal", [](SceneObject& root) {
        ObstacleGoal& goal = root.AddComponent<ObstacleGoal>();
        AddTrigger(root);
        goal.hingeR = &SceneObject::Create("HingeR", &root.transform()).transform();
        goal.hingeL = &SceneObject::Create("HingeL", &root.transform()).transform();
        // The ten labels share one name and one place, so only their position in rateTMPs tells
        // them apart.
        for (int k = 0; k < 10; ++k) {
            goal.rateTMPs.emplace_back(
                SceneObject::Create("Rate", &root.transform()).AddComponent<WorldText>());
        }
    });
}

TemplateRef AfterGoalTemplate() {
    return ObjectTemplate::Make("AfterGoal", [](SceneObject& root) {
        root.AddComponent<ObstacleAfterGoal>();
        AddTrigger(root);
        // The enemy stands just in front of the trigger's depth of 0.25 and attacks at
        // BuildEnemy's default speed of 2.
        BuildEnemy(root, EnemyType::Fist, Vector3(0, 0, -0.5f));
    });
}

// Needs a current engine. Pointers to the objects made here are kept in members for the tests, and
// the manager comes after the objects it is given.
RunnerTestStage::RunnerTestStage(Options options) {
    Engine& engine = Engine::Current();
    // The scope lasts until the constructor returns, so it covers every object created below.
    ConstructionScope construction(engine);
    if (options.progression) {
        progression = std::make_shared<StageProgression>("runner", "RunnerGameData");
    }

    SceneObject& soundObject = SceneObject::Create("SoundManager");
    sound = &soundObject.AddComponent<SoundManager>();
    SceneObject::Create("VibrationManager").AddComponent<VibrationManager>();

    SceneObject& fxObject = SceneObject::Create("FxManager");
    fx = &fxObject.AddComponent<FxManager>();
    fx->particleContainer = &SceneObject::Create("Particles").transform();
    // Every effect name gets a template, so a lookup by name finds it and no missing effect is
    // logged.
    for (const std::string& name : RunnerEffectNames()) {
        fx->particles.push_back(Marker(name));
    }

    SceneObject& barObject = SceneObject::Create("HpBar");
    barObject.AddComponent<RectTransform>();
    barObject.AddComponent<CanvasGroup>();
    hpBar = &barObject.AddComponent<HpBar>();
    hpBar->slider = &SceneObject::Create("Slider", &barObject.transform()).AddComponent<Slider>();
    hpBar->movePos = Vector2(0, -300);

    SceneObject& panel = SceneObject::Create("ResultPnl");
    resultPnl = &panel.AddComponent<ResultPnl>();
    // Same order as the Result values, because Show() chooses by position. The captions are off
    // before the panel is, so opening the panel reveals only what Show() turns on.
    for (const char* name : {"Clear", "Great", "Perfect", "Failure"}) {
        SceneObject& caption = SceneObject::Create(name, &panel.transform());
        caption.SetActive(false);
        captions.push_back(&caption);
        resultPnl->textImages.emplace_back(caption);
    }
    panel.SetActive(false);

    buttonContainer = &SceneObject::Create("WeaponButtons");
    for (int i = 0; i < options.weaponButtons; ++i) {
        SceneObject& b = SceneObject::Create("WeaponBtn", &buttonContainer->transform());
        b.AddComponent<Button>();
        WeaponBtn& weaponBtn = b.AddComponent<WeaponBtn>();
        weaponBtn.btnImg = &b.AddComponent<Image>();
        buttons.push_back(&weaponBtn);
    }
    SceneObject& attackObject = SceneObject::Create("AttackBtn");
    attackButton = &attackObject.AddComponent<Button>();
    attackObject.SetActive(false);
    restartButton = &SceneObject::Create("RestartBtn").AddComponent<Button>();
    coinText = &Label("Coins");
    attackSpdText = &Label("AttackSpd");
    walkSpdText = &Label("WalkSpd");

    SceneObject& floor = SceneObject::Create("Floor");
    // The renderer and the floorMaterial member share one material, so a change made through
    // either is seen through both.
    floorMaterial = std::make_shared<Material>();
    floor.AddComponent<MeshRenderer>().SetSharedMaterial(floorMaterial);
    scaler = &floor.AddComponent<StageScaler>();
    SceneObject& chestObject = SceneObject::Create("Chest");
    chestObject.transform().SetLocalPosition(Vector3(0.5f, 0.25f, 0));
    chest = &chestObject.transform();
    chestAnimator = &chestObject.AddComponent<Animator>();
    auto chestController = std::make_shared<AnimatorController>("Chest");
    // The Open trigger can be set, but no transition uses it, so the chest stays in Closed.
    chestController->AddParameter("Open", AnimatorControllerParameterType::Trigger);
    chestController->AddState("Closed");
    chestAnimator->SetRuntimeAnimatorController(chestController);
    scaler->chest = chest;
    chestText = &SceneObject::Create("ChestRate").AddComponent<WorldText>();

    // Without a canvas the buttons have no screen position and are used through their click
    // events. With one, the same objects are moved below it and given rectangles.
    if (options.canvas) {
        canvas = &SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        // Laid out for a taller phone than the screen, as the game's own canvases are: the buttons'
        // screen spots are scaled.
        canvas->AddComponent<CanvasScaler>().referenceResolution = Vector2(750, 1334);
        canvas->AddComponent<RectTransform>();
        eventSystem = &SceneObject::Create("EventSystem").AddComponent<EventSystem>();
        Transform* root = &canvas->transform();
        buttonContainer->transform().SetParent(root, false);
        RectTransform& row = buttonContainer->AddComponent<RectTransform>();
        // The row covers the full width and the lowest 15 percent of the canvas; a sizeDelta of 0
        // makes it fill exactly that area.
        row.anchorMin = Vector2(0, 0);
        row.anchorMax = Vector2(1, 0.15f);
        row.sizeDelta = Vector2(0, 0);
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Puts each button in the middle of an equal share of the row: five buttons sit at
            // 0.1, 0.3, 0.5, 0.7 and 0.9 of its width.
            const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(buttons.size());
            Place(buttons[i]->gameObject(), Vector2(x, 0.5f), Vector2(90, 90));
        }
        attackObject.transform().SetParent(root, false);
        Place(attackObject, Vector2(0.5f, 0.3f), Vector2(300, 120));
        attackObject.AddComponent<Image>();
        restartButton->transform().SetParent(root, false);
        Place(restartButton->gameObject(), Vector2(0.5f, 0.5f), Vector2(300, 120));
        restartButton->gameObject().AddComponent<Image>();
        // Only the result shows the restart button.
        restartButton->gameObject().SetActive(false);
    }

    SceneObject& managerObject = SceneObject::Create("StageManager");
    manager = &managerObject.AddComponent<StageManager>();
    manager->weaponBtnContainer = buttonContainer;
    manager->resultPnl = resultPnl;
    manager->hpBar = hpBar;
    manager->attackBar = &SceneObject::Create("AttackBar").AddComponent<Slider>();
    manager->debugAttackSpdTMP = attackSpdText;
    manager->debugWalkSpdTMP = walkSpdText;
    manager->coinTMP = coinText;
    manager->restartBtn = restartButton;
    manager->playerContainer = &SceneObject::Create("PlayerContainer").transform();
    manager->obstacleContainer = &SceneObject::Create("Obstacles").transform();
    manager->actor_player = PlayerTemplate();
    // A single holds the first of the group's enemies (none when the group is empty).
    std::vector<EnemySpec> single(options.groupEnemies.begin(),
                                  options.groupEnemies.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                                     1, options.groupEnemies.size())));
    // The second argument must agree with the switch in ObstacleTemplate, where 3 falls to the
    // default case and makes a wall.
    manager->obstacle_single = ObstacleTemplate("Single", 0, single);
    manager->obstacle_group = ObstacleTemplate("Group", 1, options.groupEnemies);
    manager->obstacle_groupS = ObstacleTemplate("GroupS", 2, options.groupEnemies);
    manager->obstacle_wall = ObstacleTemplate("Wall", 3, options.wallEnemies, 3);
    manager->obstacle_goal = GoalTemplate();
    manager->obstacle_afterGoal = AfterGoalTemplate();
    manager->stageScaler = scaler;
    manager->chestRateTMP = chestText;
    manager->attackBtn = attackButton;
    manager->stages = options.stages;
    manager->walkSpd = options.walkSpd;
    manager->attackSpd = options.attackSpd;
    manager->obstacleInterval = options.obstacleInterval;
    deadMaterial = std::make_shared<Material>();
    manager->actor_dead = deadMaterial;
    manager->stageProgression = progression;
    // Without a progression the manager starts at stage 1; otherwise it continues at the stage the
    // progression reports.
    manager->stage = progression ? progression->Stage() : 1;

    if (options.title) {
        // Without a canvas the panel becomes a root object. With one it is the last child added,
        // after the buttons.
        titlePanel = &SceneObject::Create("TitlePanel", canvas ? &canvas->transform() : nullptr);
        titlePanel->AddComponent<RectTransform>().Stretch();
        titlePanel->AddComponent<Image>();
        // A control of the title: a tap on it must not start the stage.
        SceneObject& settings = SceneObject::Create("SettingsBtn", &titlePanel->transform());
        Place(settings, Vector2(0.5f, 0.35f), Vector2(200, 200));
        settings.AddComponent<Image>();
        settings.AddComponent<Button>();
        titlePanel->AddComponent<TapToStart>().stageObject = &managerObject;
        // Holds back the manager until TapToStart activates its object, so with a title the first
        // frame does not lay out the stage.
        managerObject.SetActive(false);
    }
}

} // namespace pelto::test
