#pragma once

#include "App/Assets/GameSounds.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/SceneManager.h"
#include "Game/Snowball/GameManager.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelto::test {

// The game's Main scene in a headless engine on a fresh data folder. The save record and the storage
// files are cached per process, so they are emptied before each load and after the test.
class MainSceneFixture : public SaveDataFixture {
protected:
    void SetUp() override { GameSounds::RegisterAll(); }

    // Loads the scene and steps `frames` so it has started; the screen size as a phone in portrait.
    GameManager& Load(MainSceneOptions options = {}, uint32_t seed = 3, int width = 1080, int height = 1920,
                      int frames = 2) {
        BootOnFreshData(EngineOptions{.seed = seed, .screenWidth = width, .screenHeight = height});
        RegisterMainScene(E().scenes(), options);
        SceneManager::LoadScene("Main");
        Step(frames);
        return Game();
    }

    GameManager& Game() {
        GameManager* game = E().FindObjectOfType<GameManager>();
        EXPECT_NE(game, nullptr);
        return *game;
    }
};

} // namespace pelto::test
