#pragma once

#include "App/Scenes/TuningTable.h"

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Game/Runner/EnemyType.h"
#include "Game/Runner/Stage.h"
#include "Game/Runner/WeaponType.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class AssetNode;
struct RunnerInterfaceLayout;

// The runner stage's content, read from the mode's JSON asset (assets/runner.json): the tuning table,
// the stage table and the per-weapon speeds, how each obstacle kind is manned, the palette and the
// fighters' looks. The scene builders hold the mesh generators and the wiring.
struct RunnerContent {
    // One tunable of the stage that --tune may set: its default and its range.
    using Tunable = TuningTable::Tunable;

    // An enemy standing in an obstacle, at `at` in the obstacle's space. An obstacle is turned to face
    // the oncoming player, so a negative z stands further from the player than the trigger.
    struct EnemySpot {
        EnemyType type = EnemyType::Fist;
        Vector3 at;
    };

    struct Course {
        std::vector<Stage> stages;
        // Walk speed (units per second) and attack interval (seconds) by WeaponType.
        std::array<float, WeaponTypeCount> walkSpd{};
        std::array<float, WeaponTypeCount> attackSpd{};
        // Enemies' attack interval by EnemyType.
        std::array<float, 3> enemyAttackSpd{};
        std::vector<EnemySpot> single, group, groupS, wall, afterGoal;
        // The wall: columns x rows of breakable blocks, each `block` big, standing `wallAt` in front
        // of the wall's enemies.
        int wallColumns = 0, wallRows = 0;
        Vector3 block;
        float wallAt = 0;
        // Every obstacle's trigger (the goal's too): its size, its centre `triggerLift` up.
        Vector3 trigger;
        float triggerLift = 0;
        // The floor strip: its width and thickness, the extra length and the texture repeats.
        float floorWidth = 0, floorThickness = 0, margin = 0, textureTiling = 0, chestOffset = 0;
        // The rainbow road's tiles under its targets: width and length.
        Vector2 tile;
        float arrowLifeTime = 0;
    };

    // How one kind of fighter looks.
    struct Look {
        float height = 1.7f, bulk = 1, headSize = 1;
        Color skin, shirt, trousers, shoes, accent;
    };

    struct Palette {
        Color skyTop, skyHorizon, ambient, sunColor;
        float sunIntensity = 1;
        Vector3 sunRotation;
        Color floorLight, floorDark, floorEdge, ground, groundFar, dead;
        Color steel, wood, gold, glove, bowgun, arrow, trail;
        Color door, doorFrame, doorText, chest, chestTrim;
        Color wallBlock, wallMortar;
        std::vector<Color> rainbow;
        std::vector<Color> confetti;
        Color hit, spark, change, kick, dust;
    };

    struct Avatar {
        Look player;
        // By EnemyType.
        std::array<Look, 3> enemies;
        // The running camera: behind and above the player, looking ahead of it; the goal camera at
        // the side.
        Vector3 runCamera, runLookAhead, goalCamera, goalLookAt;
        float fieldOfView = 60;
        float noiseFrequency = 1;
    };

    std::filesystem::path file;
    // Tells one load from another.
    uint64_t serial = 0;
    std::vector<Tunable> tuning; // in the order RunnerTuning::Names() lists them
    Course course;
    Palette palette;
    Avatar avatar;
    // The interface's layout, read with the rest so a broken one stops the mode at load.
    std::shared_ptr<const RunnerInterfaceLayout> interface;
};

// Reads `assetsDir`/runner.json. Throws AssetError naming the file and the field when the file is
// missing, is not JSON, or a field is missing, of the wrong type, out of range or of the wrong length.
std::shared_ptr<const RunnerContent> LoadRunnerContent(const std::filesystem::path& assetsDir);

// The content in the build's own asset folder (PELTO_ASSETS_DIR), read once.
const std::shared_ptr<const RunnerContent>& BuiltInRunnerContent();

} // namespace pelto
