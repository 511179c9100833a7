#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace pelto {

// One engine's stored preferences: typed values by key, kept in memory, read lazily from
// `<data folder>/prefs.json` on first use and written atomically by Save(). A file that cannot be parsed
// (or is not a file of a sane size) reads as empty and is moved aside as prefs.json.bad[.N] by the
// first Save(), never by a read. The PlayerPrefs facade
// reaches the current engine's store.
class PlayerPrefsStore {
public:
    static constexpr const char* FileName = "prefs.json";

    explicit PlayerPrefsStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Keys and string values must be UTF-8, floats finite; anything else is std::invalid_argument.
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    // A key that holds a value of another type reads as absent and gives the default.
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file when something changed since it was read or last written. Throws IOException.
    void Save();
    // For the engine's shutdown: Save(), with a failure logged instead of thrown.
    void SaveAtShutdown() noexcept;

    // Throws std::logic_error when the engine has no data folder.
    std::filesystem::path FilePath() const;

private:
    using Value = std::variant<std::string, int, float>;

    void EnsureLoaded();
    void Load();
    template <class T>
    T Get(const std::string& key, const T& defaultValue);
    void Set(const std::string& key, Value value);

    std::filesystem::path folder_;
    std::map<std::string, Value> values_;
    bool loaded_ = false;
    bool changed_ = false;
    // The file was there but could not be read: it is kept aside before the first save replaces it.
    bool damaged_ = false;
};

} // namespace pelto
