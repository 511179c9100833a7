/*
 * Stores tagged strings in one JSON file per storage name and caches each file's entries after the
 * first access. Lookups and removals go through GetDataSetList, which loads the file or, when that
 * fails, caches an empty list and marks the file damaged. Writes call KeepDamagedFile first, so a
 * marked file is set aside before it is replaced. Backups are separate: they live in PlayerPrefs
 * under a key made from file and tag. IsDiskFull sorts a full disk from other write errors.
 */
#include "Lib/Data/PeltoStorageManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/PersistentData.h"
#include "Engine/Storage/PlayerPrefs.h"
#include "Engine/Storage/UnreadableCopies.h"
#include "Lib/Device/NativeUtils.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace pelto {

namespace {

constexpr int kDiskFull = 112;
constexpr int kQuotaExceeded = 39;

} // namespace

// The data goes in as a JSON string, so a value that is itself JSON text is stored escaped, not
// nested.
void PeltoStorageManager::DataSet::WriteJson(std::string& out) const {
    out += "{\"tag\":";
    out += JsonText::String(tag);
    out += ",\"data\":";
    out += JsonText::String(data);
    out += '}';
}

PeltoStorageManager::DataSet PeltoStorageManager::DataSet::ReadJson(const JsonText::Document& json) {
    if (!json.IsObject()) {
        throw std::invalid_argument(std::string("expected an entry object, found ") + json.typeName());
    }
    DataSet entry;
    // Both members are checked before either is read, so the two Find calls below cannot return
    // null.
    for (const char* member : {"tag", "data"}) {
        const JsonText::Document* found = json.Find(member);
        if (!found || !found->IsString()) {
            throw std::invalid_argument(std::string("the entry has no \"") + member + "\" string");
        }
    }
    entry.tag = json.Find("tag")->AsString();
    entry.data = json.Find("data")->AsString();
    return entry;
}

std::string PeltoStorageManager::FileName(PeltoStorageFilename filename) {
    return std::string(ToString(filename)) + FileExtension;
}

std::string PeltoStorageManager::BackupKey(PeltoStorageFilename filename, const std::string& tag) {
    // Settings_Data with the tag StageMode gives "Settings_Data?tag=StageMode".
    return fmt::format("{0}?tag={1}", ToString(filename), tag);
}

std::string PeltoStorageManager::ToPath(PeltoStorageFilename filename) {
    return PersistentData::Path().string() + "/" + FileName(filename);
}

bool PeltoStorageManager::Exists(PeltoStorageFilename filename) {
    return Files::Exists(ToPath(filename));
}

bool PeltoStorageManager::Exists(PeltoStorageFilename filename, const std::string& tag) {
    return ExistsDataSet(filename, tag);
}

void PeltoStorageManager::Remove(PeltoStorageFilename filename, const std::string& tag) {
    std::vector<DataSet>& list = GetDataSetList(filename);
    auto it = std::find_if(list.begin(), list.end(), [&tag](const DataSet& e) { return e.tag == tag; });
    if (it == list.end()) {
        // An absent tag changes nothing, so the file is not written.
        return;
    }
    list.erase(it);
    SaveList(filename, list);
}

void PeltoStorageManager::Reset() {
    // The cache and the damage marks go together: a cached empty list without its mark would let
    // the next save replace an unreadable file with no copy kept. After this the next access reads
    // the disk again.
    dataSetDictionary.clear();
    damagedFiles.clear();
}

std::vector<PeltoStorageManager::DataSet>&
PeltoStorageManager::GetDataSetList(PeltoStorageFilename filename) {
    const std::string key = ToString(filename);
    if (auto it = dataSetDictionary.find(key); it != dataSetDictionary.end()) {
        // A reference into the cache, so a caller that changes the list changes what later lookups
        // see.
        return it->second;
    }
    ToPath(filename); // an engine without a data folder is a programming error, not an unreadable file
    try {
        // A file that does not exist yet is an empty list, not a damaged file.
        std::vector<DataSet> list = Exists(filename) ? LoadList(filename) : std::vector<DataSet>{};
        return dataSetDictionary[key] = std::move(list);
    } catch (const std::exception& e) {
        // Cached empty: this process sees the file as empty from now on. What it holds is kept aside
        // before a save replaces it (SaveList), never by this read.
        damagedFiles.insert(key);
        std::vector<DataSet>& empty = dataSetDictionary[key];
        empty.clear();
        if (filename == PeltoStorageFilename::Settings_Data) {
            Log::Warningf("settings fall back to their defaults: {}", e.what());
            return empty;
        }
        // Only the first access throws. Later ones find the empty list cached above and return it.
        throw;
    }
}

std::vector<PeltoStorageManager::DataSet> PeltoStorageManager::LoadList(PeltoStorageFilename filename) {
    // Outside the try, so a failed read keeps its own exception; only a parsing failure is
    // reworded to name the path.
    const std::string text = LoadJson(ToPath(filename));
    try {
        return SerializationToList(Deserialize<Serialization<DataSet>>(text));
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error("cannot parse " + ToPath(filename) + ": " + e.what());
    }
}

void PeltoStorageManager::SaveList(PeltoStorageFilename filename, const std::vector<DataSet>& list) {
    KeepDamagedFile(filename);
    // The file is written whole, so the list must hold every entry of the file and not just the
    // changed one.
    Files::WriteAllTextAtomic(ToPath(filename), Serialization<DataSet>(list).ToJson());
}

void PeltoStorageManager::KeepDamagedFile(PeltoStorageFilename filename) {
    const std::string key = ToString(filename);
    if (!damagedFiles.contains(key)) {
        return;
    }
    // A file that cannot be kept is not overwritten either: the save fails instead.
    UnreadableCopies::KeepFile(PersistentData::Path(), ToPath(filename));
    // Cleared only after the copy is made. If keeping it throws, the mark stays and the next save
    // tries again.
    damagedFiles.erase(key);
}

std::optional<PeltoStorageManager::DataSet> PeltoStorageManager::LoadDataSet(PeltoStorageFilename filename,
                                                                             const std::string& tag) {
    // The first entry with the tag wins, and it is returned as a copy, so changing it leaves the
    // cache alone. The first access to an unreadable file other than the settings throws from
    // here, and so from both ExistsDataSet and Exists with a tag.
    for (const DataSet& entry : GetDataSetList(filename)) {
        if (entry.tag == tag) {
            return entry;
        }
    }
    return std::nullopt;
}

bool PeltoStorageManager::ExistsDataSet(PeltoStorageFilename filename, const std::string& tag) {
    return LoadDataSet(filename, tag).has_value();
}

std::string PeltoStorageManager::LoadJson(const std::string& file) {
    return Files::ReadAllText(file);
}

std::string PeltoStorageManager::LoadRawString(PeltoStorageFilename filename) {
    // Reads the disk and bypasses the cache.
    return Files::ReadAllText(ToPath(filename));
}

void PeltoStorageManager::SaveRawString(PeltoStorageFilename filename, const std::string& text) {
    KeepDamagedFile(filename);
    // The cache is not updated: a list already loaded stays as it was until Reset.
    Files::WriteAllTextAtomic(ToPath(filename), text);
}

void PeltoStorageManager::SaveBackup(PeltoStorageFilename filename, const std::string& tag,
                                     const std::string& value) {
    PlayerPrefs::SetString(BackupKey(filename, tag), value);
    PlayerPrefs::Save();
}

bool PeltoStorageManager::ExistsBackup(PeltoStorageFilename filename, const std::string& tag) {
    return PlayerPrefs::HasKey(BackupKey(filename, tag));
}

std::string PeltoStorageManager::LoadBackup(PeltoStorageFilename filename, const std::string& tag) {
    // An absent backup reads as an empty string; ExistsBackup tells it from a stored empty one.
    return PlayerPrefs::GetString(BackupKey(filename, tag), "");
}

void PeltoStorageManager::SaveAndBackup(PeltoStorageFilename filename, const std::string& tag,
                                        const std::string& value) {
    // A failed save is logged and not passed on, so the backup is written either way. The backup
    // stands outside the try, so its own failure reaches the caller.
    try {
        Save(filename, tag, value);
    } catch (const std::exception& e) {
        Log::Warningf("{} was not saved, only its backup: {}", FileName(filename), e.what());
    }
    SaveBackup(filename, tag, value);
}

// Returns true or throws, never false: an error that is not about space goes back to the caller as
// an exception.
bool PeltoStorageManager::IsDiskFull(const IOException& error, const std::function<std::string()>& callback) {
    // The low 16 bits of an HRESULT hold the system error code: 0x80070070 gives 0x70, which is
    // 112.
    const int code = error.HResult() & 0xFFFF;
    if (code != kDiskFull && code != kQuotaExceeded) {
        // The caught exception itself when this is its handler, so that a subclass stays what it was.
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const IOException& caught) {
                // The same address means the same object. The bare throw keeps its real type, and
                // the catch-all beside this handler does not catch it.
                if (&caught == &error) {
                    throw;
                }
            } catch (...) {
            }
        }
        // For a call made outside the error's own handler. This throws a copy typed as
        // IOException, so a subclass is lost here.
        throw error;
    }
    // The callback is asked for its text only when the alert is shown; without one the text is
    // empty.
    NativeUtils::ShowAlert(error.what(), callback ? callback() : std::string());
    return true;
}

} // namespace pelto
