/*
 * Carries out the save subcommands on one stage mode's record. The mode is settled first, then its
 * record is loaded through GameDataManager, and the load report tells which stored copy was used.
 * Show prints the decoded record with that report, export prints the stored text itself, and
 * import replaces the record and saves it. Results go to `out` and failures to `err` with exit
 * code 1.
 */
#include "App/SaveCommand.h"

#include "App/Modes/GameModes.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Stage/StageModeRegistry.h"
#include "Game/Stage/StageModeSetting.h"
#include "Lib/Data/PeltoStorageManager.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace pelto {

namespace {

// The final return covers a value outside the enum; the switch has no default.
const char* StateName(GameDataManager::LoadState state) {
    switch (state) {
    case GameDataManager::LoadState::NoFile:
        return "NoFile";
    case GameDataManager::LoadState::ExistsClashed:
        return "ExistsClashed";
    case GameDataManager::LoadState::DeserializeFailed:
        return "DeserializeFailed";
    case GameDataManager::LoadState::Old:
        return "Old";
    case GameDataManager::LoadState::Succeeded:
        return "Succeeded";
    }
    return "?";
}

// The ordered JSON type keeps the fields in the order they are added here. A record without a last
// played version shows null.
nlohmann::ordered_json Describe(const GameData& d) {
    nlohmann::ordered_json j;
    j["beginPlayTime"] = d.beginPlayTime;
    j["lastPlayedVersion"] = d.lastPlayedVersion ? nlohmann::ordered_json(*d.lastPlayedVersion) : nullptr;
    j["lastPlayTime"] = d.lastPlayTime;
    j["dailyLoginCount"] = d.dailyLoginCount;
    j["adCount"] = d.adCount;
    j["stage"] = d.stage;
    j["coin"] = d.coin;
    j["avatarId"] = d.avatarId;
    j["avatarIdList"] = d.avatarIdList;
    j["gachaCount"] = d.gachaCount;
    j["newAvatarIdList"] = d.newAvatarIdList;
    j["isRandomAvatar"] = d.isRandomAvatar;
    j["lastAdRewardTimeList"] = d.lastAdRewardTimeList;
    return j;
}

// An absent stage becomes null, so the key is still there for a script to read.
nlohmann::ordered_json Stage(const std::optional<int>& stage) {
    return stage ? nlohmann::ordered_json(*stage) : nlohmann::ordered_json(nullptr);
}

} // namespace

int RunSaveCommand(const CommandLine& cl, const std::filesystem::path& dataFolder, std::ostream& out,
                   std::ostream& err) {
    // Diagnostics go to stderr; stdout carries only the answer, for scripts.
    Log::SetConsoleLevel(LogLevel::Warning);
    // The engine is built on the data folder before the managers are reset and any record is asked
    // for, and it lives until the command returns.
    EngineOptions options;
    options.dataFolder = dataFolder;
    Engine engine(options);
    PeltoStorageManager::Reset();
    GameDataManager::Reset();

    // The --stage mode's record, else the stored choice's (an unknown stored name counts as none).
    const StageModeRegistry& modes = GameModes();
    const StageMode* mode = cl.stage ? modes.Find(*cl.stage) : modes.Find(StageModeSetting::Load());
    if (!mode) {
        mode = &modes.Default();
    }
    const std::string& tag = mode->recordTag;
    // The record is asked for before the load report, so the report can describe that load.
    GameData& record = GameDataManager::GameData(tag);
    const GameDataManager::LoadReport report = GameDataManager::LastLoad(tag);
    switch (cl.save) {
    case SaveCommand::Show: {
        nlohmann::ordered_json j;
        j["record"] = Describe(record);
        j["main"] = {{"state", StateName(report.mainState)}, {"stage", Stage(report.mainStage)}};
        j["backup"] = {{"found", report.backupFound}, {"stage", Stage(report.backupStage)}};
        // "new" means that neither copy gave a record: the main one was not used and the backup
        // yielded no stage.
        j["used"] = report.usedBackup ? (report.backupStage ? "backup" : "new") : "main";
        j["mode"] = mode->name;
        out << j.dump(2) << "\n";
        return 0;
    }
    case SaveCommand::Export: {
        std::string text;
        // The text comes from the copy the load settled on, and is not encoded again. If neither
        // copy was usable it stays empty, and the command fails rather than exporting a fresh
        // record.
        if (!report.usedBackup) {
            text = report.mainText;
        } else if (report.backupStage) {
            text = report.backupText;
        }
        if (text.empty()) {
            err << "pelto: there is no saved game in " << dataFolder.string() << " (the " << mode->name
                << " mode)\n";
            return 1;
        }
        out << text << "\n";
        return 0;
    }
    case SaveCommand::Import: {
        std::string text = cl.importText;
        if (text == "-") {
            // Too long for a command line: the text comes on standard input, with at most the size of
            // any stored file and whatever line ends a pasted text has.
            std::string read;
            char buffer[16384];
            // A read that comes up short fails but still delivers its bytes, hence the gcount
            // test. For 20000 bytes the first read gives 16384, the second fails with 3616, and
            // the third counts 0 and ends the loop.
            while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
                read.append(buffer, static_cast<size_t>(std::cin.gcount()));
                // Checked after every chunk, so endless input is cut off at most one buffer past
                // the limit. Surrounding whitespace counts, as trimming comes later.
                if (read.size() > Files::MaxStoredFileBytes) {
                    err << "pelto: the text on standard input is larger than any saved record, nothing was "
                           "changed\n";
                    return 1;
                }
            }
            // For " abc\n" first is 1 and last is 3, so three characters are kept. Input of
            // nothing but whitespace has no first and becomes empty.
            const size_t first = read.find_first_not_of(" \t\r\n");
            const size_t last = read.find_last_not_of(" \t\r\n");
            text = first == std::string::npos ? std::string() : read.substr(first, last - first + 1);
            if (text.empty()) {
                err << "pelto: standard input held no text to import, nothing was changed\n";
                return 1;
            }
        }
        std::string error;
        // Import takes two steps: the text must first be accepted as the record, and only then is
        // it saved. A refusal here ends the command before anything is written by the save below.
        if (!GameDataManager::OverWriteGameData(tag, text, error)) {
            err << "pelto: the text cannot be imported, nothing was changed: " << error << "\n";
            return 1;
        }
        // By now the record has been replaced, so this message does not promise that nothing was
        // changed.
        if (!GameDataManager::SaveGameData(tag)) {
            err << "pelto: the imported record could not be saved completely: "
                << GameDataManager::LastSaveProblem(tag) << "\n";
            return 1;
        }
        // Looked up again by tag, since `record` was obtained before the overwrite.
        out << "imported: stage " << GameDataManager::GameData(tag).stage << "\n";
        return 0;
    }
    case SaveCommand::None:
        break;
    }
    return 0;
}

} // namespace pelto
