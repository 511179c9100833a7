#include "Engine/Storage/PlayerPrefsStore.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/JsonCodec.h"
#include "Engine/Storage/JsonText.h"
#include "Engine/Storage/PersistentData.h"
#include "Engine/Storage/UnsuitableFileException.h"

#include <stdexcept>

namespace pelto {

namespace {

// The file is one object; each member is {"type": "string" | "int" | "float", "value": ...}, so an
// int and a float keep their types across a run.
template <class T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else {
        return "float";
    }
}

template <class T>
bool ReadAs(const std::string& type, const JsonText::Document& value,
            std::variant<std::string, int, float>& out) {
    if (type != TypeName<T>()) {
        return false;
    }
    out = JsonCodec<T>::Read(value);
    return true;
}

std::map<std::string, std::variant<std::string, int, float>> ParsePrefs(const std::string& text) {
    JsonText::Document root = JsonText::Parse(text);
    if (!root.IsObject()) {
        throw std::invalid_argument("the file is not a JSON object");
    }
    std::map<std::string, std::variant<std::string, int, float>> values;
    for (const auto& [key, entry] : root.members()) {
        try {
            const JsonText::Document* typeName = entry.Find("type");
            const JsonText::Document* valueFound = entry.Find("value");
            if (!entry.IsObject() || !typeName || !valueFound || !typeName->IsString()) {
                throw std::invalid_argument("not a {\"type\", \"value\"} pair");
            }
            const std::string type = typeName->AsString();
            const JsonText::Document& value = *valueFound;
            std::variant<std::string, int, float> v;
            if (!ReadAs<std::string>(type, value, v) && !ReadAs<int>(type, value, v) &&
                !ReadAs<float>(type, value, v)) {
                throw std::invalid_argument("unknown type \"" + type + "\"");
            }
            values.emplace(key, std::move(v));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("key \"" + key + "\": " + e.what());
        }
    }
    return values;
}

std::string FormatPrefs(const std::map<std::string, std::variant<std::string, int, float>>& values) {
    std::string out = "{";
    for (const auto& [key, value] : values) {
        if (out.size() > 1) {
            out += ',';
        }
        out += JsonText::String(key);
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                out += ":{\"type\":\"";
                out += TypeName<T>();
                out += "\",\"value\":";
                JsonCodec<T>::Write(out, v);
                out += '}';
            },
            value);
    }
    out += '}';
    return out;
}

// A file we cannot read is moved out of the way under a name not yet taken, never overwritten.
std::filesystem::path KeepAside(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".bad";
    for (int n = 1; Files::Exists(aside); ++n) {
        aside = path;
        aside += ".bad." + std::to_string(n);
    }
    Files::Move(path, aside);
    return aside;
}

} // namespace

std::filesystem::path PlayerPrefsStore::FilePath() const {
    return PersistentData::Require(folder_) / FileName;
}

void PlayerPrefsStore::EnsureLoaded() {
    if (!loaded_) {
        Load();
    }
}

void PlayerPrefsStore::Load() {
    const std::filesystem::path path = FilePath();
    std::map<std::string, Value> values;
    damaged_ = false;
    if (Files::Exists(path)) {
        std::string problem;
        try {
            values = ParsePrefs(Files::ReadAllText(path));
        } catch (const UnsuitableFileException& e) {
            problem = e.what();
        } catch (const std::invalid_argument& e) {
            problem = e.what();
        }
        if (!problem.empty()) {
            // Reading changes nothing: the file is moved aside only when a save would replace it.
            damaged_ = true;
            Log::Warningf("the stored preferences in {} cannot be read ({}); starting empty, and the file is "
                          "kept aside before they are next saved",
                          path.string(), problem);
            values.clear();
        }
    }
    values_ = std::move(values);
    loaded_ = true;
}

template <class T>
T PlayerPrefsStore::Get(const std::string& key, const T& defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

void PlayerPrefsStore::Set(const std::string& key, Value value) {
    JsonText::String(key); // refuse a key the file could not hold before anything changes
    EnsureLoaded();
    values_[key] = std::move(value);
    changed_ = true;
}

void PlayerPrefsStore::SetString(const std::string& key, const std::string& value) {
    JsonText::String(value);
    Set(key, value);
}

void PlayerPrefsStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void PlayerPrefsStore::SetFloat(const std::string& key, float value) {
    JsonText::Float(value);
    Set(key, value);
}

std::string PlayerPrefsStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

int PlayerPrefsStore::GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}

float PlayerPrefsStore::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

bool PlayerPrefsStore::HasKey(const std::string& key) {
    EnsureLoaded();
    return values_.contains(key);
}

void PlayerPrefsStore::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (values_.erase(key) > 0) {
        changed_ = true;
    }
}

void PlayerPrefsStore::DeleteAll() {
    // What the file holds no longer matters, so it is not read.
    values_.clear();
    loaded_ = true;
    changed_ = true;
}

void PlayerPrefsStore::Save() {
    if (!changed_) {
        return;
    }
    const std::filesystem::path path = FilePath();
    if (damaged_) {
        // A folder in the file's place is not the player's data: the write below fails and says so.
        std::error_code ec;
        if (std::filesystem::is_symlink(path, ec) ||
            (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec))) {
            std::filesystem::path aside = KeepAside(path);
            Log::Warningf("the unreadable stored preferences {} were kept as {}", path.string(),
                          aside.filename().string());
        }
        damaged_ = false;
    }
    Files::WriteAllTextAtomic(path, FormatPrefs(values_));
    changed_ = false;
}

void PlayerPrefsStore::SaveAtShutdown() noexcept {
    try {
        Save();
    } catch (const std::exception& e) {
        Log::Errorf("the stored preferences were not saved: {}", e.what());
    }
}

} // namespace pelto
