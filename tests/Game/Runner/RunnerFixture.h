#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Resources/Resources.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/RunnerTestStage.h"
#include "Game/Runner/StageManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Sound/SoundManager.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelto::test {

// A headless engine on a fresh data folder and the null audio output, with silent clips for every
// sound the runner plays, and a runner stage built by hand.
class RunnerFixture : public EngineFixture {
protected:
    static const std::vector<std::string>& SoundNames() {
        static const std::vector<std::string> names = {"se_change_weapon", "se_punch_attack", "se_sword",
                                                       "se_hammer_attack", "se_enemy_attack", "se_block",
                                                       "se_gate_kick",     "se_chest",        "se_coin_long"};
        return names;
    }

    void SetUp() override {
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        Boot(EngineOptions{.dataFolder = dir.path(), .audio = "null"});
        for (const std::string& name : SoundNames()) {
            const std::string path = "Sounds/SE/" + name;
            Resources::Register(path, AudioClip::Create(name, std::vector<float>(6000 * 30, 0.0f), 1, 6000));
            registered.push_back(path);
        }
    }
    void TearDown() override {
        stage.reset();
        engine.reset();
        for (const std::string& path : registered) {
            Resources::Unregister(path);
        }
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
    }

    // Builds the stage and runs its first frame (the controller's start lays it out).
    void Build(RunnerTestStage::Options options = {}) {
        stage = std::make_unique<RunnerTestStage>(std::move(options));
        Step(1);
    }

    StageManager& Manager() { return *stage->manager; }
    Player& P() { return *stage->manager->player; }

    std::vector<Obstacle*> Obstacles() {
        std::vector<Obstacle*> out;
        for (Transform* child : stage->manager->obstacleContainer->children()) {
            if (auto* o = child->gameObject().GetComponent<Obstacle>()) {
                out.push_back(o);
            }
        }
        return out;
    }
    std::vector<Enemy*> EnemiesOf(Obstacle& obstacle) {
        std::vector<Enemy*> out;
        for (const Ref<Enemy>& e : obstacle.enemies) {
            out.push_back(e.Get());
        }
        return out;
    }
    static int Alive(const std::vector<Enemy*>& enemies) {
        int n = 0;
        for (const Enemy* e : enemies) {
            n += e && e->isAlive ? 1 : 0;
        }
        return n;
    }

    // The copies of an effect (or anything else) under the effect container.
    int Made(const std::string& name) {
        int n = 0;
        for (Transform* child : stage->fx->particleContainer->children()) {
            n += child->gameObject().name == name + "(Clone)" ? 1 : 0;
        }
        return n;
    }

    // How often a sound effect has started since the stage was built.
    int Played(const std::string& name) {
        int n = 0;
        for (const auto& playing : stage->sound->seSourceList) {
            n += playing.name == name ? 1 : 0;
        }
        return n;
    }

    // Steps frames until `done` holds, at most `seconds`; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds * 60) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Step(1);
        }
        return done();
    }

    TempDir dir;
    std::vector<std::string> registered;
    std::unique_ptr<RunnerTestStage> stage;
};

} // namespace pelto::test
