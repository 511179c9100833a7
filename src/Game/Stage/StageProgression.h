#pragma once

#include "Game/Stage/StageContext.h"

#include <optional>
#include <string>

namespace pelto {

class GameData;

// The one place a stage mode's progress is read, advanced and saved: the mode's own record (under its
// tag, see GameDataManager). Scenes get a context from it and call Advance at their result.
class StageProgression {
public:
    StageProgression(std::string mode, std::string recordTag);

    const std::string& Mode() const { return mode_; }
    const std::string& RecordTag() const { return recordTag_; }

    // The stage to play: the record's, checked. A record below stage 1 (damaged or made by hand)
    // plays stage 1 rather than a stage that does not exist.
    int Stage();
    // The context the mode's scene is built with: this mode, Stage(), and the run's seed.
    StageContext Context(uint32_t seed);
    // The mode's record, loaded on first use.
    GameData& Record();

    // The stage is cleared: the record moves to the next stage and is saved at once. Returns whether
    // the save succeeded; a failed save is logged, and the record keeps the new stage in memory.
    bool Advance();
    // For a result that saves the next stage together with other changes of the record (coins): the
    // record moves to the next stage in memory only, until Save.
    void MoveToNextStage();
    // Saves the record as it is now. Returns whether the save succeeded (LastSave tells it too); a
    // failed save is logged.
    bool Save();
    // Whether the last Advance saved; none before the first.
    std::optional<bool> LastSave() const { return lastSave_; }

private:
    std::string mode_;
    std::string recordTag_;
    std::optional<bool> lastSave_;
};

} // namespace pelto
