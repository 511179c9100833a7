#pragma once

#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace pelto {

// Values of any type kept by tag for the rest of the process; nothing is written to disk.
class LocalCacheManager {
public:
    static inline std::map<std::string, std::any> dictionary;

    template <class T>
    static void Save(const std::string& tag, T value) {
        dictionary[tag] = std::move(value);
    }
    // A literal is kept as a std::string, so Load<std::string> finds it.
    static void Save(const std::string& tag, const char* value) { dictionary[tag] = std::string(value); }

    // Throws std::out_of_range when the tag is absent, std::invalid_argument when it holds another type.
    template <class T>
    static T Load(const std::string& tag) {
        auto it = dictionary.find(tag);
        if (it == dictionary.end()) {
            throw std::out_of_range("the local cache has no \"" + tag + "\"");
        }
        return Cast<T>(tag, it->second);
    }
    // The default only when the tag is absent; a value of another type is still an error.
    template <class T>
    static T Load(const std::string& tag, T defaultValue) {
        auto it = dictionary.find(tag);
        return it == dictionary.end() ? defaultValue : Cast<T>(tag, it->second);
    }
    static std::string Load(const std::string& tag, const char* defaultValue) {
        return Load<std::string>(tag, std::string(defaultValue));
    }

    static bool Exists(const std::string& tag) { return dictionary.contains(tag); }
    static bool Remove(const std::string& tag) { return dictionary.erase(tag) > 0; }
    static void Clear() { dictionary.clear(); }

private:
    template <class T>
    static T Cast(const std::string& tag, const std::any& value) {
        if (const T* typed = std::any_cast<T>(&value)) {
            return *typed;
        }
        throw std::invalid_argument("the local cache holds \"" + tag + "\" as another type");
    }
};

} // namespace pelto
