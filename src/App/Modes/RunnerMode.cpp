/*
 * Describes the runner as a StageMode by filling a StagePlay with callbacks that build the stage,
 * load its content, check a tunable, add a bot, report the outcome and take a digest. The lambdas
 * capture nothing; what they need comes in through their arguments, chiefly the engine and the
 * content pointer. The report and the digest look up the StageManager anew on each call and cope
 * with finding none.
 */
#include "App/Modes/RunnerMode.h"

#include "App/Scenes/MainScene.h"
#include "App/Scenes/ModePicture.h"
#include "App/Scenes/RunnerContent.h"
#include "App/Scenes/RunnerTuning.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/Result.h"
#include "Game/Runner/RunnerBot.h"
#include "Game/Runner/RunnerTitle.h"
#include "Game/Runner/StageManager.h"

#include <utility>

namespace pelto {

namespace {

// The hit points the player reached the goal with (0 before it, and after a failure). The rainbow
// road only spends them on the bar: the player keeps them.
int64_t HpAtGoal(const StageManager* manager) {
    // No result yet is not a failure: the check below then decides whether the goal has been
    // reached.
    if (!manager || (manager->result && *manager->result == Result::Failure)) {
        return 0;
    }
    const Player* player = manager->player.Get();
    // The goal is recognised by the type of the player's current obstacle. A null obstacle fails
    // the cast as well, so it also gives 0.
    if (!player || !dynamic_cast<const ObstacleGoal*>(player->crntObstacle.Get())) {
        return 0;
    }
    return player->crntHP;
}

} // namespace

StageMode RunnerMode::Mode() {
    StagePlay play;
    play.buildScene = [](Scene& scene, const StageSetup& setup) -> SceneObject& {
        return BuildRunnerStage(scene, setup).gameObject();
    };
    play.tunableNames = RunnerTuning::Names();
    play.loadContent = [](const std::filesystem::path& assets) -> std::shared_ptr<const void> {
        return LoadRunnerContent(assets);
    };
    play.checkTunable = [](const std::string& text, const void* content) {
        RunnerTuning::Entry entry;
        // Without loaded content the text is parsed with no tuning table to hand; the parsed entry
        // is dropped either way.
        if (!content) {
            return RunnerTuning::Parse(text, entry);
        }
        // The cast from void is unchecked, so the content must be what this mode's own loadContent
        // returned.
        return RunnerTuning::Parse(text, entry, static_cast<const RunnerContent*>(content)->tuning);
    };
    play.addBot = [](SceneObject& controller) {
        RunnerBot& bot = SceneObject::Create("RunnerBot").AddComponent<RunnerBot>();
        // The bot sits on an object of its own and gets the manager from the controller it is to
        // play.
        bot.stageManager = controller.GetComponent<StageManager>();
        // Taps on a bare spot of the screen only count as the title's while it is shown.
        if (RunnerTitle* title = FindObjectOfType<RunnerTitle>()) {
            bot.titlePanel = title->titlePanel;
        }
    };
    play.picture = ModePicture::Runner;
    play.report = [](const Engine& engine) {
        // The controller may still be asleep behind the title.
        const StageManager* manager = engine.FindObjectOfType<StageManager>();
        StageReport report;
        report.state = manager && manager->result ? ToString(*manager->result) : "Playing";
        report.fields.push_back({"hp", HpAtGoal(manager)});
        return report;
    };
    play.digest = [](const Engine& engine) {
        const StageManager* manager = engine.FindObjectOfType<StageManager>();
        std::vector<SummaryField> digest;
        digest.push_back({"state", manager && manager->result ? ToString(*manager->result) : "Playing"});
        // The digest's fields vary: with no manager it is the state alone, and with no player the
        // five player fields are left out.
        if (!manager) {
            return digest;
        }
        digest.push_back({"obstacleIndex", int64_t{manager->obstacleIndex}});
        if (const Player* player = manager->player.Get()) {
            const Vector3 p = player->transform().position();
            digest.push_back({"playerX", double{p.x}});
            digest.push_back({"playerY", double{p.y}});
            digest.push_back({"playerZ", double{p.z}});
            // The hit points of the moment, unlike the report's "hp", which stays 0 until the
            // goal.
            digest.push_back({"hp", int64_t{player->crntHP}});
            digest.push_back({"weapon", int64_t{static_cast<int>(player->crntWeaponType)}});
        }
        // The living enemies and where they stand together: one that moved elsewhere shows in the sums.
        int64_t alive = 0;
        double sumX = 0, sumZ = 0;
        for (const Enemy* enemy : engine.FindObjectsOfType<Enemy>()) {
            if (enemy->isAlive) {
                const Vector3 p = enemy->transform().position();
                ++alive;
                // For example, living enemies at x 1 and 2 give 3; if the second stands at 2.5
                // instead, the sum is 3.5.
                sumX += p.x;
                sumZ += p.z;
            }
        }
        digest.push_back({"enemiesAlive", alive});
        digest.push_back({"enemiesX", sumX});
        digest.push_back({"enemiesZ", sumZ});
        return digest;
    };
    return StageMode{Name, RecordTag, std::move(play)};
}

} // namespace pelto
