#pragma once

#include "Engine/Storage/IOException.h"
#include "Engine/Storage/JsonCodec.h"
#include "Engine/Storage/JsonText.h"
#include "Lib/Data/PeltoStorageFilename.h"
#include "Lib/Data/Serialization.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {

// The game's small key/value store: lists of (tag, value) entries in `<base name>.pelto` files in the
// persistent data folder, each read once into a process-wide cache and rewritten whole, atomically,
// on every change. A string can also be mirrored into the stored preferences as a backup.
//
// File text: {"target":[{"tag":"VolumeSE","data":"{\"target\":[0.5]}"}]}, each entry's data being the
// JSON of a one-element Serialization<T> around the value.
class PeltoStorageManager {
public:
    // One entry: a tag and its value's own JSON text.
    class DataSet {
    public:
        std::string tag;
        std::string data;

        template <JsonCodable T>
        static DataSet CreateInstance(const std::string& tag, const T& value) {
            DataSet entry;
            entry.Save(tag, value);
            return entry;
        }
        // The value is serialised first, so a value that cannot be stored leaves the entry as it was.
        template <JsonCodable T>
        void Save(const std::string& newTag, const T& value) {
            std::string text = Serialization<T>(std::vector<T>{value}).ToJson();
            JsonText::String(newTag);
            tag = newTag;
            data = std::move(text);
        }
        // Throws std::invalid_argument when data is not a one-element list of a T.
        template <JsonCodable T>
        T Load() const {
            std::vector<T> list = Serialization<T>::ReadJson(JsonText::Parse(data)).ToList();
            if (list.empty()) {
                throw std::invalid_argument("the entry holds no value");
            }
            return list[0];
        }

        void WriteJson(std::string& out) const;
        static DataSet ReadJson(const JsonText::Document& json);
    };

    static constexpr const char* FileExtension = ".pelto";
    static inline std::map<std::string, std::vector<DataSet>> dataSetDictionary;

    template <JsonCodable T>
    static void Save(PeltoStorageFilename filename, const std::string& tag, const T& value) {
        SaveList(filename, SaveDataSet(filename, tag, value));
    }
    static void Save(PeltoStorageFilename filename, const std::string& tag, const char* value) {
        Save(filename, tag, std::string(value));
    }
    // Throws std::out_of_range for a missing tag, std::runtime_error naming the file for a value that
    // is not a T.
    template <JsonCodable T>
    static T Load(PeltoStorageFilename filename, const std::string& tag) {
        std::optional<DataSet> entry = LoadDataSet(filename, tag);
        if (!entry) {
            throw std::out_of_range(FileName(filename) + " has no entry \"" + tag + "\"");
        }
        try {
            return entry->Load<T>();
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(FileName(filename) + ", entry \"" + tag + "\": " + e.what());
        }
    }
    template <JsonCodable T>
    static T LoadOrDefault(PeltoStorageFilename filename, const std::string& tag, T defaultValue) {
        return Exists(filename, tag) ? Load<T>(filename, tag) : defaultValue;
    }
    static std::string LoadOrDefault(PeltoStorageFilename filename, const std::string& tag,
                                     const char* defaultValue) {
        return LoadOrDefault<std::string>(filename, tag, defaultValue);
    }
    static bool Exists(PeltoStorageFilename filename, const std::string& tag);
    // Deletes the first entry with the tag and rewrites the file; no entry, no write.
    static void Remove(PeltoStorageFilename filename, const std::string& tag);

    static std::string ToPath(PeltoStorageFilename filename);
    static bool Exists(PeltoStorageFilename filename);
    // Forgets every cached list; the next access reads the files again.
    static void Reset();
    // The cached list, read from the file on first use (a missing file is an empty list). When the file
    // cannot be read or parsed an empty list is cached: for Settings_Data it is returned (settings
    // fall back to their defaults), for the other files the error is thrown. The unreadable file is kept
    // in the data folder's "unreadable" folder by the first write that would replace it.
    static std::vector<DataSet>& GetDataSetList(PeltoStorageFilename filename);
    static std::vector<DataSet> LoadList(PeltoStorageFilename filename);
    static void SaveList(PeltoStorageFilename filename, const std::vector<DataSet>& list);
    static std::optional<DataSet> LoadDataSet(PeltoStorageFilename filename, const std::string& tag);
    static bool ExistsDataSet(PeltoStorageFilename filename, const std::string& tag);
    template <JsonCodable T>
    static std::vector<DataSet>& SaveDataSet(PeltoStorageFilename filename, const std::string& tag,
                                             const T& value) {
        std::vector<DataSet>& list = GetDataSetList(filename);
        for (DataSet& entry : list) {
            if (entry.tag == tag) {
                entry.Save(tag, value);
                return list;
            }
        }
        list.push_back(DataSet::CreateInstance(tag, value));
        return list;
    }
    static std::string LoadJson(const std::string& file);
    // Throws std::invalid_argument for text that is not a T.
    template <JsonCodable T>
    static T Deserialize(const std::string& json) {
        return JsonCodec<T>::Read(JsonText::Parse(json));
    }
    template <class T>
    static std::vector<T> SerializationToList(const Serialization<T>& wrapper) {
        return wrapper.ToList();
    }
    static std::string LoadRawString(PeltoStorageFilename filename);
    static void SaveRawString(PeltoStorageFilename filename, const std::string& text);

    // The backup lives in the stored preferences under "{base name}?tag={tag}" and is flushed at once.
    static void SaveBackup(PeltoStorageFilename filename, const std::string& tag, const std::string& value);
    static bool ExistsBackup(PeltoStorageFilename filename, const std::string& tag);
    // Empty when there is none.
    static std::string LoadBackup(PeltoStorageFilename filename, const std::string& tag);
    // Save with any error swallowed (logged), then SaveBackup whatever happened.
    static void SaveAndBackup(PeltoStorageFilename filename, const std::string& tag,
                              const std::string& value);

    // For callers that catch a write error: a full disk or quota (result code 112 or 39) shows a native
    // alert, titled with the error's message, with the callback's text, and returns true; any other
    // error is thrown again.
    static bool IsDiskFull(const IOException& error, const std::function<std::string()>& callback);

private:
    // Files found there but unreadable this process (by base name): kept aside before the next write.
    static inline std::set<std::string> damagedFiles;

    static void KeepDamagedFile(PeltoStorageFilename filename);
    static std::string FileName(PeltoStorageFilename filename);
    static std::string BackupKey(PeltoStorageFilename filename, const std::string& tag);
};

} // namespace pelto
