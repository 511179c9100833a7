#pragma once

#include "App/Scenes/RunnerContent.h"
#include "Engine/Core/ObjectTemplate.h"

#include <array>
#include <memory>
#include <string>

namespace pelto {

class AnimatorController;
class Enemy;
class Material;
class Mesh;
class Transform;

// The runner's fighters: skinned figures with ragdolls, weapons in the right hand, keyframed bone
// clips under an animator controller that names every parameter the stage sets, and the events
// (hit, release, footfalls) the fights wait for.
class RunnerFighters {
public:
    // The attack clip of each weapon: its length and the moment the blow lands (or the bolt leaves),
    // both in seconds at speed 1.
    struct AttackTiming {
        float length;
        float hit;
    };
    static AttackTiming Attack(WeaponType weapon);

    // The layer of the player's body and its parts: the only thing arrows strike.
    static int PlayerBodyLayer();
    static int ArrowLayer();

    // A fighter's controller for a figure `height` tall. Every attack reports "Hit" at its blow; with
    // `archer` the bowgun's shot reports "Shoot" at its release instead.
    static std::shared_ptr<AnimatorController> Controller(float height, bool archer);

    // What every fighter of one content is made of, built once: the bodies' meshes and materials, the
    // controllers, the weapon and arrow templates.
    struct Kit {
        std::shared_ptr<const RunnerContent> content;
        std::shared_ptr<Mesh> playerMesh;
        std::array<std::shared_ptr<Mesh>, 3> enemyMesh;
        std::shared_ptr<AnimatorController> playerController;
        std::array<std::shared_ptr<AnimatorController>, 3> enemyController;
        // Shared by the enemies of a kind (the player gets its own, for its flashes).
        std::array<std::shared_ptr<Material>, 3> enemyBody;
        // By WeaponType: models held in the right hand (the grip at the hand), each with a disabled
        // collider, a kinematic body and a material of its own.
        std::array<TemplateRef, WeaponTypeCount> weapons;
        TemplateRef arrow;
    };
    static std::shared_ptr<const Kit> MakeKit(const std::shared_ptr<const RunnerContent>& content);

    static TemplateRef PlayerTemplate(const std::shared_ptr<const Kit>& kit);
    // An enemy of the spot's kind standing at the spot under `parent`.
    static Enemy& BuildEnemy(Transform& parent, const Kit& kit, const RunnerContent::EnemySpot& spot);
};

} // namespace pelto
