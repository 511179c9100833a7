#pragma once

#include "App/Assets/GameSounds.h"
#include "App/Modes/RunnerMode.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/Button.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/ObstacleGroup.h"
#include "Game/Runner/ObstacleGroupS.h"
#include "Game/Runner/ObstacleSingle.h"
#include "Game/Runner/ObstacleWall.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/RunnerTitle.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/WeaponType.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pelto::test {

// The runner's Main scene in a headless engine on a fresh data folder, and a scripted player that
// picks weapons through the stage controller, as the weapon buttons would.
class RunnerStageFixture : public SaveDataFixture {
protected:
    void SetUp() override { GameSounds::RegisterAll(); }

    // Loads the scene for `stage` of the runner's record, and steps two frames.
    void Load(std::vector<std::string> tunes = {}, int stage = 1, uint32_t seed = 3, int width = 540,
              int height = 960) {
        Boot(tunes, stage, seed, width, height);
        SceneManager::LoadScene("Main");
        Step(2);
    }

    void Boot(const std::vector<std::string>& tunes, int stage, uint32_t seed, int width, int height) {
        BootOnFreshData(EngineOptions{.seed = seed, .screenWidth = width, .screenHeight = height});
        GameDataManager::GameData(RunnerMode::RecordTag).stage = stage;
        MainSceneOptions options;
        options.mode = RunnerMode::Name;
        options.tunes = tunes;
        progression = RegisterMainScene(E().scenes(), options);
    }

    RunnerTitle& Title() {
        RunnerTitle* title = E().FindObjectOfType<RunnerTitle>();
        EXPECT_NE(title, nullptr);
        return *title;
    }
    StageManager* Manager() { return E().FindObjectOfType<StageManager>(); }

    // Taps the middle of the screen: the title panel.
    void TapTitle() {
        const Vector2 middle(static_cast<float>(E().options().screenWidth) * 0.5f,
                             static_cast<float>(E().options().screenHeight) * 0.5f);
        E().input().QueuePointerDown(middle);
        Step(1);
        E().input().QueuePointerUp(middle);
        Step(1);
    }

    // What beats the obstacle: the fist a lone enemy, the sword a group, the hammer a wall.
    static WeaponType RightWeapon(const Obstacle& obstacle) {
        if (dynamic_cast<const ObstacleWall*>(&obstacle)) {
            return WeaponType::Hammer;
        }
        if (dynamic_cast<const ObstacleGroup*>(&obstacle) || dynamic_cast<const ObstacleGroupS*>(&obstacle)) {
            return WeaponType::Sword;
        }
        return WeaponType::Fist;
    }

    // The nearest obstacle ahead of the player that still stands (its trigger on), or null.
    Obstacle* Ahead(StageManager& m) {
        const Player* player = m.player.Get();
        Transform* container = m.obstacleContainer.Get();
        if (!player || !container) {
            return nullptr;
        }
        Obstacle* best = nullptr;
        for (Transform* child : container->children()) {
            Obstacle* o = child->gameObject().GetComponent<Obstacle>();
            if (!o || dynamic_cast<ObstacleGoal*>(o) || !o->_collider || !o->_collider->enabled()) {
                continue;
            }
            const float z = child->position().z;
            if (z > player->transform().position().z - 1.5f &&
                (!best || z < best->transform().position().z)) {
                best = o;
            }
        }
        return best;
    }

    // Plays until a result shows or `seconds` pass: the right weapon before each obstacle when
    // `good`, the fist throughout otherwise; taps the rainbow road's button whenever it shows.
    std::optional<Result> Play(bool good, double seconds = 240) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            StageManager* m = Manager();
            if (m && m->result) {
                return m->result;
            }
            if (m && m->player && good && m->player->isActive) {
                if (Obstacle* next = Ahead(*m)) {
                    const WeaponType w = RightWeapon(*next);
                    if (m->player->crntWeaponType != w) {
                        m->OnWeaponBtnPressed(static_cast<int>(w), true);
                    }
                }
            }
            if (m && m->attackBtn && m->attackBtn->gameObject().activeInHierarchy() && i % 20 == 0) {
                m->attackFlag = true;
            }
            Step(1);
        }
        StageManager* m = Manager();
        return m ? m->result : std::nullopt;
    }

    std::shared_ptr<StageProgression> progression;
};

} // namespace pelto::test
