// Saves the game record over and over, one stage higher each time, and prints "saved N" after each
// save has returned. The crash test kills it at a random moment and checks what a fresh process loads.
// usage: pelto_helper_SaveLoop DATA_FOLDER
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Game/Data/GameDataManager.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
        return 2;
    }
    pelto::Log::SetConsoleLevel(pelto::LogLevel::Error);
    pelto::EngineOptions options;
    options.dataFolder = argv[1];
    pelto::Engine engine(options);
    for (;;) {
        pelto::GameDataManager::GameData().stage += 1;
        if (!pelto::GameDataManager::SaveGameData()) {
            return 1;
        }
        std::printf("saved %d\n", pelto::GameDataManager::GameData().stage);
        std::fflush(stdout);
    }
}
