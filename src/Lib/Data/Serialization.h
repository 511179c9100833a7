/*
 * Turns a vector or a map into JSON text and back, one element at a time through JsonCodec. The
 * primary template is only declared, so one type argument picks the list form, two pick the
 * dictionary form, and another number does not compile when used as an object. Both forms share
 * the array writer and reader in detail. A dictionary travels as two parallel lists: BeforeWrite
 * fills them from the map, and AfterRead rebuilds the map from them, so both lists must be read
 * before AfterRead runs.
 */
#pragma once

#include "Engine/Storage/JsonCodec.h"
#include "Engine/Storage/JsonText.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pelto {

// Wrappers that give the stored JSON a list, or a dictionary as two lists, as its one object:
// Serialization<T> is {"target":[...]}, Serialization<TKey, TValue> is {"keys":[...],"values":[...]}.
template <class... T>
class Serialization;

namespace detail {

template <class T>
void WriteJsonList(std::string& out, const std::vector<T>& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        // The comma goes before each element except the first, so an empty list comes out as []
        // and nothing trails the last element.
        if (i > 0) {
            out += ',';
        }
        JsonCodec<T>::Write(out, list[i]);
    }
    out += ']';
}

// A document that is not an object, or a member that is absent or not an array, throws
// std::invalid_argument, the type PeltoStorageManager::Load catches to add the file and tag. An
// empty array is valid here and gives an empty list.
template <class T>
std::vector<T> ReadJsonList(const JsonText::Document& json, const char* member) {
    if (!json.IsObject()) {
        throw std::invalid_argument(std::string("expected an object, found ") + json.typeName());
    }
    const JsonText::Document* found = json.Find(member);
    if (!found || !found->IsArray()) {
        throw std::invalid_argument(std::string("no \"") + member + "\" list");
    }
    std::vector<T> list;
    list.reserve(found->size());
    for (size_t i = 0; i < found->size(); ++i) {
        try {
            list.push_back(JsonCodec<T>::Read((*found)[i]));
        } catch (const std::invalid_argument& e) {
            // The position is put in front of the codec's message, so a bad third element of
            // target is reported as "target[2]: ...".
            throw std::invalid_argument(std::string(member) + "[" + std::to_string(i) + "]: " + e.what());
        }
    }
    return list;
}

} // namespace detail

template <class T>
class Serialization<T> {
public:
    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

    std::vector<T> ToList() const { return target; }

    std::string ToJson() const {
        std::string out;
        WriteJson(out);
        return out;
    }
    void WriteJson(std::string& out) const {
        out += "{\"target\":";
        detail::WriteJsonList(out, target);
        out += '}';
    }
    static Serialization ReadJson(const JsonText::Document& json) {
        return Serialization(detail::ReadJsonList<T>(json, "target"));
    }

    std::vector<T> target;
};

template <class TKey, class TValue>
class Serialization<TKey, TValue> {
public:
    Serialization() = default;
    explicit Serialization(std::map<TKey, TValue> dictionary) : target(std::move(dictionary)) {}

    std::map<TKey, TValue> ToDictionary() const { return target; }

    // Before writing: the two lists take the dictionary's pairs, in its order.
    void BeforeWrite() {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : target) {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    // After reading: the dictionary is rebuilt from the pairs both lists have; a repeated key is an error.
    void AfterRead() {
        std::map<TKey, TValue> dictionary;
        // Stops at the shorter list: keys a, b, c with values 1, 2 give a=1 and b=2, and c stays
        // out of the map without an error.
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
            if (!dictionary.emplace(keys[i], values[i]).second) {
                throw std::invalid_argument("keys[" + std::to_string(i) + "] repeats an earlier key");
            }
        }
        // Assigned only after the loop, so a repeated key throws while target still holds its
        // previous content.
        target = std::move(dictionary);
    }

    std::string ToJson() const {
        std::string out;
        WriteJson(out);
        return out;
    }
    void WriteJson(std::string& out) const {
        // BeforeWrite replaces both lists, which a const method cannot do to its own object, so it
        // runs on a copy and this object's keys and values stay as they were.
        Serialization copy = *this;
        copy.BeforeWrite();
        out += "{\"keys\":";
        detail::WriteJsonList(out, copy.keys);
        out += ",\"values\":";
        detail::WriteJsonList(out, copy.values);
        out += '}';
    }
    static Serialization ReadJson(const JsonText::Document& json) {
        Serialization read;
        read.keys = detail::ReadJsonList<TKey>(json, "keys");
        read.values = detail::ReadJsonList<TValue>(json, "values");
        read.AfterRead();
        return read;
    }

    std::vector<TKey> keys;
    std::vector<TValue> values;
    std::map<TKey, TValue> target;
};

} // namespace pelto
