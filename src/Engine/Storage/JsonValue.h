#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// A parsed JSON value of the game's stored data, as JsonText::Parse gives it. Numbers keep how they
// were written: a whole number without a sign is Unsigned, with a minus sign Integer, anything else a
// 32-bit Float. An object's members are in key order (the last of repeated keys counts).
class JsonValue {
public:
    enum class Kind { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
    struct Member;

    JsonValue() = default;
    static JsonValue Boolean(bool value);
    static JsonValue Integer(std::int64_t value);
    static JsonValue Unsigned(std::uint64_t value);
    static JsonValue Float(float value);
    static JsonValue String(std::string value);
    static JsonValue Array(std::vector<JsonValue> elements);
    // Sorts the members by key; of repeated keys the last one stays.
    static JsonValue Object(std::vector<Member> members);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBoolean() const { return kind_ == Kind::Boolean; }
    // Integer, Unsigned or Float.
    bool IsNumber() const { return IsInteger() || kind_ == Kind::Float; }
    // A whole number: Integer or Unsigned.
    bool IsInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
    bool IsUnsigned() const { return kind_ == Kind::Unsigned; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }
    // "null", "boolean", "number", "string", "array" or "object", for messages.
    const char* typeName() const;

    // The value as that type; a value of another type throws std::invalid_argument. Numbers convert
    // among themselves as a cast would.
    bool AsBool() const;
    std::int64_t AsInt64() const;
    std::uint64_t AsUInt64() const;
    float AsFloat() const;
    const std::string& AsString() const;

    // The elements of an array or the members of an object; 0 for anything else.
    size_t size() const;
    // An array's element; throws std::out_of_range past its end or for a value that is not an array.
    const JsonValue& operator[](size_t index) const;
    // An object's member, or null when there is none (or this is not an object).
    const JsonValue* Find(std::string_view key) const;
    const std::vector<JsonValue>& elements() const { return elements_; }
    const std::vector<Member>& members() const { return members_; }

private:
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    std::int64_t integer_ = 0;
    std::uint64_t unsigned_ = 0;
    float float_ = 0;
    std::string string_;
    std::vector<JsonValue> elements_;
    std::vector<Member> members_;
};

struct JsonValue::Member {
    std::string key;
    JsonValue value;
};

} // namespace pelto
