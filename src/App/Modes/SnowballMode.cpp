/*
 * Describes the snowball stage as a StageMode by filling a StagePlay with callbacks for building,
 * content, tunables, the bot, the report and the digest. The callbacks keep no state: the report
 * and the digest find the GameManager in the engine each time, and both count pins through
 * Knockdowns, so the two agree for the same moment.
 */
#include "App/Modes/SnowballMode.h"

#include "App/Scenes/MainScene.h"
#include "App/Scenes/ModePicture.h"
#include "App/Scenes/SnowballContent.h"
#include "App/Scenes/SnowballTuning.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Snowball/SnowballBot.h"
#include "Lib/Data/Const.h"

#include <utility>

namespace pelto {

namespace {

// The knock-downs of the stage in play: the pins the stage took at the goal, else the course's own.
int Knockdowns(const GameManager* game) {
    if (!game) {
        return 0;
    }
    // The manager's own checker comes first and the road manager is asked only when there is none,
    // so the two counts are never added up. With neither, the count is 0.
    const PinsChecker* pins = game->pinsChecker.Get();
    if (!pins && game->roadManager) {
        pins = game->roadManager->GetPinsChecker();
    }
    return pins ? pins->KnockdownCount() : 0;
}

} // namespace

StageMode SnowballMode::Mode() {
    StagePlay play;
    play.buildScene = [](Scene& scene, const StageSetup& setup) -> SceneObject& {
        return BuildSnowballStage(scene, setup).gameObject();
    };
    play.tunableNames = SnowballTuning::Names();
    play.loadContent = [](const std::filesystem::path& assets) -> std::shared_ptr<const void> {
        return LoadSnowballContent(assets);
    };
    play.checkTunable = [](const std::string& text, const void* content) {
        SnowballTuning::Entry entry;
        if (!content) {
            return SnowballTuning::Parse(text, entry);
        }
        // The content must come from this mode's loadContent, since the cast from void checks
        // nothing.
        return SnowballTuning::Parse(text, entry, static_cast<const SnowballContent*>(content)->tuning);
    };
    play.addBot = [](SceneObject& controller) {
        // The bot is a separate object that holds the controller's GameManager to play through.
        SceneObject::Create("SnowballBot").AddComponent<SnowballBot>().gameManager =
            controller.GetComponent<GameManager>();
    };
    play.picture = ModePicture::Snowball;
    play.report = [](const Engine& engine) {
        const GameManager* game = engine.FindObjectOfType<GameManager>();
        StageReport report;
        // With no GameManager in the engine the state reads as GameState::None and the knock-downs
        // as 0.
        report.state = ToString(game ? game->gameState : GameState::None);
        report.fields.push_back({"knockdowns", int64_t{Knockdowns(game)}});
        return report;
    };
    play.digest = [](const Engine& engine) {
        const GameManager* game = engine.FindObjectOfType<GameManager>();
        std::vector<SummaryField> digest;
        digest.push_back({"state", ToString(game ? game->gameState : GameState::None)});
        // Without a manager the digest ends after its state; without a ball only the four ball
        // fields are missing.
        if (!game) {
            return digest;
        }
        digest.push_back({"sidePosition", double{game->sidePosition}});
        digest.push_back({"moveSpeed", double{game->moveSpeed}});
        if (const SnowBall* ball = game->snowBall.Get()) {
            const Vector3 p = ball->transform().position();
            digest.push_back({"ballX", double{p.x}});
            digest.push_back({"ballY", double{p.y}});
            digest.push_back({"ballZ", double{p.z}});
            digest.push_back({"ballRadius", double{ball->Radius()}});
        }
        digest.push_back({"knockdowns", int64_t{Knockdowns(game)}});
        return digest;
    };
    // The name and the record tag are separate values, so saved records do not hang on the mode's
    // name.
    return StageMode{Name, Const::GameDataTag, std::move(play)};
}

} // namespace pelto
