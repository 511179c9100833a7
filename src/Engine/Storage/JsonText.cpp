#include "Engine/Storage/JsonText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace pelto {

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
        return Document(std::string(value)).dump();
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(std::string("text is not UTF-8: ") + e.what());
    }
}

JsonText::Document JsonText::Parse(std::string_view text) {
    try {
        return Document::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(std::string("not JSON: ") + e.what());
    }
}

} // namespace pelto
