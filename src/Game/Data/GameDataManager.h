#pragma once

#include "Game/Data/GameData.h"

#include <memory>
#include <optional>
#include <string>

namespace pelto {

// Loads the player's record once, on first use, keeps it for the rest of the process and saves it on
// request: into the main storage file under "GameData" and, as a backup, into the stored preferences.
// The stored text is the record's data-contract XML, AES-encrypted with a fresh iv, in Base64.
class GameDataManager {
public:
    enum class LoadState { NoFile = 0, ExistsClashed = 1, DeserializeFailed = 2, Old = 3, Succeeded = 4 };

    // What the last load found: the state of the main copy, the stages of both copies (none when
    // missing or unreadable) and which one was kept.
    struct LoadReport {
        LoadState mainState = LoadState::NoFile;
        std::optional<int> mainStage;
        bool backupFound = false;
        std::optional<int> backupStage;
        bool usedBackup = false;
        std::string mainText; // the stored texts as read (empty when missing)
        std::string backupText;
    };

    // The record, loaded on first access.
    static pelto::GameData& GameData();
    static bool IsLoaded();
    // Whether the main file holds a record, else whether the backup does.
    static bool ExistsGameData();

    // Reads both copies and keeps the one that reached the higher stage (the main copy on a tie); a
    // new record when neither can be read. A copy that exists but cannot be read is kept aside in the
    // data folder's "unreadable" folder before anything can overwrite it.
    static pelto::GameData LoadGameData();
    static pelto::GameData LoadGameDataBackup(LoadState state);
    static pelto::GameData CreateData();

    // Writes the record to the main file, then to the backup whatever the first write did. Errors
    // are logged and swallowed; the result says whether both copies were written.
    static bool SaveGameData();

    static std::string GameDataToString(pelto::GameData& data);
    // Throws std::runtime_error (or a subclass) with the reason when the text cannot be read.
    static pelto::GameData StringToGameData(const std::string& text);
    static std::string GetGameDataString();
    // Parses a stored text and makes it the record (not saved); false, record unchanged, on failure.
    static bool OverWriteGameData(const std::string& dataString);
    // The same, with the reason on failure.
    static bool OverWriteGameData(const std::string& dataString, std::string& error);

    static const LoadReport& LastLoad();
    // Forgets the record in memory, so the next access loads again (tests, a changed data folder).
    static void Reset();

private:
    static std::unique_ptr<pelto::GameData> dataCache;
    static LoadReport lastLoad;
};

} // namespace pelto
