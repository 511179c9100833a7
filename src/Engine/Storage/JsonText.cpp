#include "Engine/Storage/JsonText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pelto {

namespace {

// Numbers read as 32-bit floats, objects with their keys in order.
using Parsed =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

JsonValue Convert(const Parsed& json, int depth) {
    if (depth > JsonText::kMaxDepth) {
        throw std::invalid_argument("not JSON we keep: nested deeper than " +
                                    std::to_string(JsonText::kMaxDepth));
    }
    switch (json.type()) {
    case nlohmann::json::value_t::boolean:
        return JsonValue::Boolean(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return JsonValue::Integer(json.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return JsonValue::Unsigned(json.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return JsonValue::Float(json.get<float>());
    case nlohmann::json::value_t::string:
        return JsonValue::String(json.get<std::string>());
    case nlohmann::json::value_t::array: {
        std::vector<JsonValue> elements;
        elements.reserve(json.size());
        for (const Parsed& e : json) {
            elements.push_back(Convert(e, depth + 1));
        }
        return JsonValue::Array(std::move(elements));
    }
    case nlohmann::json::value_t::object: {
        std::vector<JsonValue::Member> members;
        members.reserve(json.size());
        for (const auto& [key, value] : json.items()) {
            members.push_back({key, Convert(value, depth + 1)});
        }
        return JsonValue::Object(std::move(members));
    }
    default:
        return JsonValue();
    }
}

} // namespace

std::string JsonText::Float(float value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("JSON cannot hold the float " + std::to_string(value));
    }
    if (value == 0.0f && std::signbit(value)) {
        return "-0.0"; // "-0" would read back as the integer 0
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) {
        throw std::invalid_argument("cannot write a float as text");
    }
    return std::string(buffer, end);
}

std::string JsonText::Int(std::int64_t value) {
    return std::to_string(value);
}

std::string JsonText::String(std::string_view value) {
    try {
        return Parsed(std::string(value)).dump();
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(std::string("text is not UTF-8: ") + e.what());
    }
}

JsonText::Document JsonText::Parse(std::string_view text) {
    Parsed parsed;
    try {
        parsed = Parsed::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(std::string("not JSON: ") + e.what());
    }
    return Convert(parsed, 0);
}

} // namespace pelto
