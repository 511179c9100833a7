#pragma once

#include "Game/Data/GameData.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelto {

// Loads the player's record once, on first use, keeps it for the rest of the process and saves it on
// request: into the main storage file under "GameData" and, as a backup, into the stored preferences.
// The stored text is the record's data-contract XML, AES-encrypted with a fresh iv, in Base64.
// Each stage mode keeps a record of its own under its own tag (same file, format and key; the backup
// under "Main_Data?tag=<tag>"); the calls without a tag are the "GameData" record's.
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
    static pelto::GameData& GameData(const std::string& tag);
    static bool IsLoaded();
    static bool IsLoaded(const std::string& tag);
    // Whether the main file holds a record, else whether the backup does.
    static bool ExistsGameData();
    static bool ExistsGameData(const std::string& tag);

    // Reads both copies and keeps the one that reached the higher stage (the main copy on a tie); a
    // new record when neither can be read. A record whose stage is outside 1..GameData::MaxStage is
    // unreadable. Loading writes nothing: a copy that exists but cannot be read is kept in the data
    // folder's "unreadable" folder by the next save, before that save replaces it.
    static pelto::GameData LoadGameData();
    static pelto::GameData LoadGameData(const std::string& tag);
    static pelto::GameData LoadGameDataBackup(LoadState state);
    static pelto::GameData LoadGameDataBackup(const std::string& tag, LoadState state);
    static pelto::GameData CreateData();

    // Writes the record to the main file, then to the backup whatever the first write did. Errors
    // are logged and swallowed; the result says whether both copies were written.
    static bool SaveGameData();
    static bool SaveGameData(const std::string& tag);
    // Why the last save of the tag's record failed, in a player's words ("the disk is full", "the data
    // folder is read-only", ...); empty when it succeeded or none was made.
    static const std::string& LastSaveProblem(const std::string& tag);

    static std::string GameDataToString(pelto::GameData& data);
    // Throws std::runtime_error (or a subclass) with the reason when the text cannot be read.
    static pelto::GameData StringToGameData(const std::string& text);
    static std::string GetGameDataString();
    // Parses a stored text and makes it the record (not saved); false, record unchanged, on failure.
    static bool OverWriteGameData(const std::string& dataString);
    // The same, with the reason on failure.
    static bool OverWriteGameData(const std::string& dataString, std::string& error);
    static bool OverWriteGameData(const std::string& tag, const std::string& dataString, std::string& error);

    static const LoadReport& LastLoad();
    static const LoadReport& LastLoad(const std::string& tag);
    // Forgets every record in memory, so the next access loads again (tests, a changed data folder).
    static void Reset();

private:
    // By record tag.
    static std::map<std::string, std::unique_ptr<pelto::GameData>> dataCache;
    static std::map<std::string, LoadReport> lastLoad;
    static std::map<std::string, std::string> lastSaveProblem;
    // By record tag: (name, text) of the unreadable copies the next save keeps aside first.
    static std::map<std::string, std::vector<std::pair<std::string, std::string>>> keepBeforeSave;

    static void KeepBeforeSave(const std::string& tag, const std::string& what, const std::string& text);
};

} // namespace pelto
