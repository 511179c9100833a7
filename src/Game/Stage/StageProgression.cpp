/*
 * Reads a mode's stage out of its record, builds the scene's context from it and moves the record
 * on at a result. The stage is never cached here: each call asks GameDataManager for the record
 * again, and Stage turns a number below 1 into 1. A result either calls Advance, or
 * MoveToNextStage and later Save.
 */
#include "Game/Stage/StageProgression.h"

#include "Engine/Core/Log.h"
#include "Game/Data/GameData.h"
#include "Game/Data/GameDataManager.h"

#include <utility>

namespace pelto {

StageProgression::StageProgression(std::string mode, std::string recordTag)
    : mode_(std::move(mode)), recordTag_(std::move(recordTag)) {}

GameData& StageProgression::Record() {
    return GameDataManager::GameData(recordTag_);
}

int StageProgression::Stage() {
    const int stage = Record().stage;
    if (stage < 1) {
        Log::Warningf("[StageProgression] the {} record holds stage {}; stage 1 is played", mode_, stage);
        return 1;
    }
    return stage;
}

StageContext StageProgression::Context(uint32_t seed) {
    return StageContext{mode_, Stage(), seed};
}

bool StageProgression::Advance() {
    // Counts from the checked stage, so a record holding -3 moves to the stage after 1.
    const int next = GameData::NextStage(Stage());
    Record().stage = next;
    lastSave_ = GameDataManager::SaveGameData(recordTag_);
    // The star reads the saved result inside the optional; without it the test would only ask
    // whether a save was tried.
    if (!*lastSave_) {
        Log::Errorf("[StageProgression] stage {} of the {} mode could not be saved completely", next, mode_);
    }
    return *lastSave_;
}

void StageProgression::MoveToNextStage() {
    Record().stage = GameData::NextStage(Stage());
}

bool StageProgression::Save() {
    lastSave_ = GameDataManager::SaveGameData(recordTag_);
    if (!*lastSave_) {
        Log::Errorf("[StageProgression] the {} record (stage {}) could not be saved completely", mode_,
                    Record().stage);
    }
    return *lastSave_;
}

} // namespace pelto
