/*
 * Keeps one record per tag in memory and moves it between that cache and two stored copies. A load
 * decrypts and parses both copies, picks one by stage and leaves a report in lastLoad; texts that
 * could not be parsed are queued in keepBeforeSave. A save turns the record into one encrypted
 * text, sets the queued texts aside, then writes the same text to the main file and the backup.
 * The static maps are shared by all calls and used without a lock, so calls must not overlap
 * between threads.
 */
#include "Game/Data/GameDataManager.h"

#include "Engine/Codec/Base64.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/UtcTime.h"
#include "Engine/Crypto/AesCbc.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/IOException.h"
#include "Engine/Storage/PersistentData.h"
#include "Engine/Storage/UnreadableCopies.h"
#include "Game/BuildSettings.h"
#include "Lib/Data/Const.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Extensions/StringExtensions.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace pelto {

std::map<std::string, std::unique_ptr<GameData>> GameDataManager::dataCache;
std::map<std::string, GameDataManager::LoadReport> GameDataManager::lastLoad;
std::map<std::string, std::string> GameDataManager::lastSaveProblem;
std::map<std::string, std::vector<std::pair<std::string, std::string>>> GameDataManager::keepBeforeSave;

namespace {

constexpr PeltoStorageFilename kMain = PeltoStorageFilename::Main_Data;

// Long type names in the XML are shortened in the stored text, in this order.
constexpr std::pair<const char*, const char*> kShortNames[] = {
    {"KeyValueOfintint", "KVOii"},
    {"KeyValueOfintlong", "KVOil"},
    {"KeyValueOfintInfiniteFloat", "KVOiIF"},
};

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::span<const uint8_t> Key() {
    // The key is used as raw bytes, so a key of the wrong length stops the build instead of
    // failing at run time.
    static_assert(std::char_traits<char>::length(build::SaveKey) == AesCbc::KeySize);
    return {reinterpret_cast<const uint8_t*>(build::SaveKey), AesCbc::KeySize};
}

std::string Encrypt(const std::string& text) {
    // `stored` starts as the random iv and the cipher text is appended to it, so the iv travels in
    // front of the data. Encryption has to come before the insert, because it reads `stored` as
    // the iv.
    std::vector<uint8_t> stored = AesCbc::RandomBytes(AesCbc::BlockSize);
    const auto plain = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const std::vector<uint8_t> cipher = AesCbc::Encrypt(Key(), stored, plain);
    stored.insert(stored.end(), cipher.begin(), cipher.end());
    return Base64::Encode(stored);
}

std::string Decrypt(const std::string& text) {
    const std::vector<uint8_t> stored = Base64::Decode(text);
    // One block of iv and at least one of cipher text are needed: with AES's 16-byte blocks,
    // anything under 32 bytes is refused before the text is split.
    if (stored.size() < 2 * AesCbc::BlockSize) {
        throw CryptoError("the stored text is too short to hold a record (" + std::to_string(stored.size()) +
                          " bytes)");
    }
    const auto bytes = std::span(stored);
    const std::vector<uint8_t> plain =
        AesCbc::Decrypt(Key(), bytes.first(AesCbc::BlockSize), bytes.subspan(AesCbc::BlockSize));
    return std::string(plain.begin(), plain.end());
}

// Why a save failed, in the player's words.
std::string SaveProblem(const std::exception& e) {
    // Only an IOException carries a system error code; other exceptions, and codes not listed
    // here, fall through to their own message.
    if (const auto* io = dynamic_cast<const IOException*>(&e)) {
        switch (io->SystemError()) {
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EROFS:
            return "the data folder is read-only";
        case EACCES:
        case EPERM:
            return "the data folder is read-only";
        case EISDIR:
            return "a folder is where a save file goes";
        default:
            break;
        }
    }
    return e.what();
}

// A missing stage counts as 0, below the lowest valid stage of 1.
int StageOf(const std::optional<int>& stage) {
    return stage.value_or(0);
}

} // namespace

GameData& GameDataManager::GameData() {
    return GameData(Const::GameDataTag);
}

// The record is loaded into its map slot on first use. Map entries do not move, so the returned
// reference stays good when other tags are added, until OverWriteGameData replaces this record or
// Reset clears the cache.
GameData& GameDataManager::GameData(const std::string& tag) {
    std::unique_ptr<pelto::GameData>& cached = dataCache[tag];
    if (!cached) {
        cached = std::make_unique<pelto::GameData>(LoadGameData(tag));
    }
    return *cached;
}

bool GameDataManager::IsLoaded() {
    return IsLoaded(Const::GameDataTag);
}

bool GameDataManager::IsLoaded(const std::string& tag) {
    const auto found = dataCache.find(tag);
    // An entry alone is not enough: GameData creates the slot before loading, so a load that
    // throws leaves it null.
    return found != dataCache.end() && found->second != nullptr;
}

bool GameDataManager::ExistsGameData() {
    return ExistsGameData(Const::GameDataTag);
}

// An exception from the storage check reaches the caller here, whereas LoadGameData catches it.
bool GameDataManager::ExistsGameData(const std::string& tag) {
    if (PeltoStorageManager::Exists(kMain, tag)) {
        return true;
    }
    return PeltoStorageManager::ExistsBackup(kMain, tag);
}

GameData GameDataManager::LoadGameData() {
    return LoadGameData(Const::GameDataTag);
}

GameData GameDataManager::LoadGameData(const std::string& tag) {
    LoadReport report;
    std::optional<pelto::GameData> main;
    bool exists = false;
    try {
        exists = PeltoStorageManager::Exists(kMain, tag);
    } catch (const std::exception& e) {
        // The storage manager keeps the file aside before a save replaces it.
        report.mainState = LoadState::ExistsClashed;
        Log::Warningf("the main save file cannot be read: {}", e.what());
    }
    if (exists) {
        try {
            // Stored in the report before parsing, so the handler can tell the cases apart: a text
            // that is there was read but not understood, an empty one usually means the read
            // itself failed.
            report.mainText = PeltoStorageManager::Load<std::string>(kMain, tag);
            main = StringToGameData(report.mainText);
            report.mainState = LoadState::Succeeded;
            report.mainStage = main->stage;
        } catch (const std::exception& e) {
            report.mainState = LoadState::DeserializeFailed;
            Log::Warningf("the saved game in the main file cannot be read: {}", e.what());
            // Kept aside by the next save, before it replaces the entry; reading writes nothing. An
            // entry that is not even a text is kept with the whole file around it.
            if (!report.mainText.empty()) {
                KeepBeforeSave(tag, tag + "-main", report.mainText);
            } else {
                try {
                    KeepBeforeSave(tag, "Main_Data", Files::ReadAllText(PeltoStorageManager::ToPath(kMain)));
                } catch (const std::exception&) {
                    // nothing readable to keep
                }
            }
            main.reset();
        }
    }
    // LoadGameDataBackup writes its findings into this same entry, so the report is stored first,
    // the backup fields are copied back afterwards, and the complete report is stored again at the
    // end.
    lastLoad[tag] = report;
    pelto::GameData backup = LoadGameDataBackup(tag, report.mainState);
    const LoadReport& backupReport = lastLoad[tag];
    report.backupFound = backupReport.backupFound;
    report.backupStage = backupReport.backupStage;
    report.backupText = backupReport.backupText;

    // Main 3 against backup 7 takes the backup; 7 against 7 takes the main copy. With no readable
    // backup, `backup` is a new record at stage 1, which cannot beat a main copy that was read. If
    // neither was read, usedBackup is true although the record is new. `main` is moved from only
    // after a successful load, so it holds a value.
    report.usedBackup = report.mainState != LoadState::Succeeded || StageOf(report.mainStage) < backup.stage;
    pelto::GameData chosen = report.usedBackup ? std::move(backup) : std::move(*main);
    // Parsed records have been through this already and come out the same; a new record gets its
    // default avatar here.
    chosen.OnDeserialized();

    // A version that is missing or cannot be compared counts as another version.
    bool otherVersion = true;
    if (chosen.lastPlayedVersion) {
        try {
            otherVersion =
                StringExtensions::CompareVersion(build::AppVersion, *chosen.lastPlayedVersion) != 0;
        } catch (const std::exception&) {
            otherVersion = true;
        }
    }
    if (otherVersion) {
        // Changes only the record in memory; the new version reaches storage with the next save.
        chosen.lastPlayedVersion = build::AppVersion;
    }
    lastLoad[tag] = report;
    return chosen;
}

GameData GameDataManager::LoadGameDataBackup(LoadState state) {
    return LoadGameDataBackup(Const::GameDataTag, state);
}

// Clears the backup fields of the tag's report before reading, so results of an earlier load do
// not linger. It does not throw for an unreadable backup but returns a new record, which the
// caller can tell apart by backupStage being empty.
GameData GameDataManager::LoadGameDataBackup(const std::string& tag, LoadState /*state*/) {
    LoadReport& report = lastLoad[tag];
    report.backupFound = false;
    report.backupStage.reset();
    report.backupText.clear();
    try {
        if (PeltoStorageManager::ExistsBackup(kMain, tag)) {
            report.backupFound = true;
            report.backupText = PeltoStorageManager::LoadBackup(kMain, tag);
            pelto::GameData backup = StringToGameData(report.backupText);
            report.backupStage = backup.stage;
            return backup;
        }
    } catch (const std::exception& e) {
        Log::Warningf("the backup of the saved game cannot be read: {}", e.what());
        // If reading the backup itself failed, the text is empty and KeepBeforeSave ignores it.
        KeepBeforeSave(tag, tag + "-backup", report.backupText);
    }
    return CreateData();
}

GameData GameDataManager::CreateData() {
    pelto::GameData data;
    // Replaces the constructor's default version, so LoadGameData finds a new record up to date.
    data.lastPlayedVersion = build::AppVersion;
    return data;
}

bool GameDataManager::SaveGameData() {
    return SaveGameData(Const::GameDataTag);
}

bool GameDataManager::SaveGameData(const std::string& tag) {
    std::string& problem = lastSaveProblem[tag];
    problem.clear();
    auto failed = [&problem](const std::exception& e) {
        // The first failure is kept: if the main file fails on a full disk and the backup fails
        // for another reason, the disk message remains.
        if (problem.empty()) {
            problem = SaveProblem(e);
        }
    };
    std::string text;
    try {
        // Loads the record if it is not cached, which may queue unreadable copies, so this has to
        // come before the queue is handled. If it throws, nothing has been written and both stored
        // copies stay as they were.
        text = GameDataToString(GameData(tag));
    } catch (const std::exception& e) {
        Log::Errorf("the game could not be saved: {}", e.what());
        failed(e);
        return false;
    }
    // The unreadable copies met when the record was loaded, before this save replaces them.
    if (auto pending = keepBeforeSave.find(tag); pending != keepBeforeSave.end()) {
        for (const auto& [what, kept] : pending->second) {
            try {
                UnreadableCopies::KeepText(PersistentData::Path(), what, kept);
            } catch (const std::exception& e) {
                Log::Errorf("could not keep the unreadable {} aside: {}", what, e.what());
            }
        }
        // Removed once handled, so later saves do not keep the same texts again.
        keepBeforeSave.erase(pending);
    }
    try {
        PeltoStorageManager::Save<std::string>(kMain, tag, text);
    } catch (const std::exception& e) {
        failed(e);
        Log::Errorf("the main save file could not be written: {}", e.what());
    }
    try {
        PeltoStorageManager::SaveBackup(kMain, tag, text);
    } catch (const std::exception& e) {
        failed(e);
        Log::Errorf("the backup of the saved game could not be written: {}", e.what());
    }
    return problem.empty();
}

const std::string& GameDataManager::LastSaveProblem(const std::string& tag) {
    // Indexing creates an empty entry for a tag that was never saved, so there is always a string
    // to refer to.
    return lastSaveProblem[tag];
}

// Only queues the text in memory; SaveGameData writes it out. An empty text leaves nothing to keep
// and is dropped.
void GameDataManager::KeepBeforeSave(const std::string& tag, const std::string& what,
                                     const std::string& text) {
    if (!text.empty()) {
        keepBeforeSave[tag].emplace_back(what, text);
    }
}

std::string GameDataManager::GameDataToString(pelto::GameData& data) {
    // The contract writes the arrays, so without this step changes to the lists would be missing
    // from the text. It is also why `data` is not const.
    data.PreSerialize();
    std::string xml = StringExtensions::DataToXML(data);
    for (const auto& [longName, shortName] : kShortNames) {
        ReplaceAll(xml, longName, shortName);
    }
    return Encrypt(xml);
}

GameData GameDataManager::StringToGameData(const std::string& text) {
    std::string xml = Decrypt(text);
    // Undoes the shortening in GameDataToString before parsing: KVOii becomes KeyValueOfintint
    // again.
    for (const auto& [longName, shortName] : kShortNames) {
        ReplaceAll(xml, shortName, longName);
    }
    pelto::GameData data = StringExtensions::XMLToData<pelto::GameData>(xml);
    // ReadContract turns a missing stage into 0, so a text without one is refused here as well.
    if (data.stage < 1 || data.stage > pelto::GameData::MaxStage) {
        throw std::runtime_error(fmt::format("the record holds stage {}, but stages run from 1 to {}",
                                             data.stage, pelto::GameData::MaxStage));
    }
    // The serialiser's after-read step.
    data.OnDeserialized();
    return data;
}

std::string GameDataManager::GetGameDataString() {
    // Exports the record as it is in memory, unsaved changes included, loading it first if needed.
    return GameDataToString(GameData());
}

bool GameDataManager::OverWriteGameData(const std::string& dataString) {
    std::string error;
    return OverWriteGameData(dataString, error);
}

bool GameDataManager::OverWriteGameData(const std::string& dataString, std::string& error) {
    return OverWriteGameData(Const::GameDataTag, dataString, error);
}

bool GameDataManager::OverWriteGameData(const std::string& tag, const std::string& dataString,
                                        std::string& error) {
    try {
        // Parsed completely before the cache is touched, so a bad text leaves the current record
        // in place. On success the old record is destroyed, and references obtained from GameData
        // for this tag must not be used any more.
        auto data = std::make_unique<pelto::GameData>(StringToGameData(dataString));
        dataCache[tag] = std::move(data);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

const GameDataManager::LoadReport& GameDataManager::LastLoad() {
    return LastLoad(Const::GameDataTag);
}

const GameDataManager::LoadReport& GameDataManager::LastLoad(const std::string& tag) {
    // A tag that was never loaded gets a default report, with state NoFile.
    return lastLoad[tag];
}

// Unsaved changes are lost and references to cached records become invalid. The queued unreadable
// texts go too; the next load meets those copies again if they are still stored.
void GameDataManager::Reset() {
    dataCache.clear();
    lastLoad.clear();
    lastSaveProblem.clear();
    keepBeforeSave.clear();
}

} // namespace pelto
