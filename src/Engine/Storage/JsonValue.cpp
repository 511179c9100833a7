#include "Engine/Storage/JsonValue.h"

#include <algorithm>
#include <stdexcept>

namespace pelto {

JsonValue JsonValue::Boolean(bool value) {
    JsonValue v;
    v.kind_ = Kind::Boolean;
    v.boolean_ = value;
    return v;
}

JsonValue JsonValue::Integer(std::int64_t value) {
    JsonValue v;
    v.kind_ = Kind::Integer;
    v.integer_ = value;
    return v;
}

JsonValue JsonValue::Unsigned(std::uint64_t value) {
    JsonValue v;
    v.kind_ = Kind::Unsigned;
    v.unsigned_ = value;
    return v;
}

JsonValue JsonValue::Float(float value) {
    JsonValue v;
    v.kind_ = Kind::Float;
    v.float_ = value;
    return v;
}

JsonValue JsonValue::String(std::string value) {
    JsonValue v;
    v.kind_ = Kind::String;
    v.string_ = std::move(value);
    return v;
}

JsonValue JsonValue::Array(std::vector<JsonValue> elements) {
    JsonValue v;
    v.kind_ = Kind::Array;
    v.elements_ = std::move(elements);
    return v;
}

JsonValue JsonValue::Object(std::vector<Member> members) {
    JsonValue v;
    v.kind_ = Kind::Object;
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.key < b.key; });
    for (Member& m : members) {
        if (!v.members_.empty() && v.members_.back().key == m.key) {
            v.members_.back().value = std::move(m.value);
        } else {
            v.members_.push_back(std::move(m));
        }
    }
    return v;
}

const char* JsonValue::typeName() const {
    switch (kind_) {
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return "boolean";
    case Kind::Integer:
    case Kind::Unsigned:
    case Kind::Float:
        return "number";
    case Kind::String:
        return "string";
    case Kind::Array:
        return "array";
    case Kind::Object:
        return "object";
    }
    return "null";
}

namespace {

[[noreturn]] void WrongType(const char* wanted, const JsonValue& v) {
    throw std::invalid_argument(std::string("expected ") + wanted + ", found " + v.typeName());
}

} // namespace

bool JsonValue::AsBool() const {
    if (kind_ != Kind::Boolean) {
        WrongType("a boolean", *this);
    }
    return boolean_;
}

std::int64_t JsonValue::AsInt64() const {
    switch (kind_) {
    case Kind::Integer:
        return integer_;
    case Kind::Unsigned:
        return static_cast<std::int64_t>(unsigned_);
    case Kind::Float:
        return static_cast<std::int64_t>(float_);
    default:
        WrongType("a number", *this);
    }
}

std::uint64_t JsonValue::AsUInt64() const {
    switch (kind_) {
    case Kind::Integer:
        return static_cast<std::uint64_t>(integer_);
    case Kind::Unsigned:
        return unsigned_;
    case Kind::Float:
        return static_cast<std::uint64_t>(float_);
    default:
        WrongType("a number", *this);
    }
}

float JsonValue::AsFloat() const {
    switch (kind_) {
    case Kind::Integer:
        return static_cast<float>(integer_);
    case Kind::Unsigned:
        return static_cast<float>(unsigned_);
    case Kind::Float:
        return float_;
    default:
        WrongType("a number", *this);
    }
}

const std::string& JsonValue::AsString() const {
    if (kind_ != Kind::String) {
        WrongType("a string", *this);
    }
    return string_;
}

size_t JsonValue::size() const {
    return kind_ == Kind::Array ? elements_.size() : kind_ == Kind::Object ? members_.size() : 0;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    if (kind_ != Kind::Array) {
        throw std::out_of_range(std::string("cannot index a JSON ") + typeName());
    }
    return elements_.at(index);
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (kind_ != Kind::Object) {
        return nullptr;
    }
    auto it = std::lower_bound(members_.begin(), members_.end(), key,
                               [](const Member& m, std::string_view k) { return m.key < k; });
    return it != members_.end() && it->key == key ? &it->value : nullptr;
}

} // namespace pelto
