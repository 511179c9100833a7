#pragma once

#include "Engine/Storage/JsonText.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>

namespace pelto {

// How one value is written to and read from stored JSON. Strings, bools, floats and ints are built
// in; a record type provides `void WriteJson(std::string& out) const` and
// `static T ReadJson(const JsonText::Document&)`. Reading is strict: a value of another JSON type is
// an error (std::invalid_argument), never a silent conversion. Other types have no codec.
template <class T>
struct JsonCodec;

template <class T>
concept JsonRecord = requires(const T& value, std::string& out, const JsonText::Document& json) {
    value.WriteJson(out);
    { T::ReadJson(json) } -> std::same_as<T>;
};

template <JsonRecord T>
struct JsonCodec<T> {
    static void Write(std::string& out, const T& value) { value.WriteJson(out); }
    static T Read(const JsonText::Document& json) { return T::ReadJson(json); }
};

template <>
struct JsonCodec<std::string> {
    static void Write(std::string& out, const std::string& value) { out += JsonText::String(value); }
    static std::string Read(const JsonText::Document& json) {
        if (!json.IsString()) {
            throw std::invalid_argument(std::string("expected a string, found ") + json.typeName());
        }
        return json.AsString();
    }
};

template <>
struct JsonCodec<bool> {
    static void Write(std::string& out, bool value) { out += JsonText::Bool(value); }
    static bool Read(const JsonText::Document& json) {
        if (!json.IsBoolean()) {
            throw std::invalid_argument(std::string("expected a boolean, found ") + json.typeName());
        }
        return json.AsBool();
    }
};

template <>
struct JsonCodec<float> {
    static void Write(std::string& out, float value) { out += JsonText::Float(value); }
    static float Read(const JsonText::Document& json) {
        if (!json.IsNumber()) {
            throw std::invalid_argument(std::string("expected a number, found ") + json.typeName());
        }
        float value = json.AsFloat();
        if (!std::isfinite(value)) {
            throw std::invalid_argument("the number is out of the float range");
        }
        return value;
    }
};

template <>
struct JsonCodec<int> {
    static void Write(std::string& out, int value) { out += JsonText::Int(value); }
    static int Read(const JsonText::Document& json) {
        if (json.IsUnsigned()) {
            auto value = json.AsUInt64();
            if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return static_cast<int>(value);
            }
        } else if (json.IsInteger()) {
            auto value = json.AsInt64();
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
                return static_cast<int>(value);
            }
        } else {
            throw std::invalid_argument(std::string("expected an integer, found ") + json.typeName());
        }
        throw std::invalid_argument("the integer is out of the int range");
    }
};

// The types that can be stored.
template <class T>
concept JsonCodable = requires(const T& value, std::string& out, const JsonText::Document& json) {
    JsonCodec<T>::Write(out, value);
    { JsonCodec<T>::Read(json) } -> std::same_as<T>;
};

} // namespace pelto
