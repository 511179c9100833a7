#include "Engine/Platform/JavaValue.h"

#include "Engine/Platform/JavaException.h"

#include <fmt/format.h>

namespace pelto {

const char* JavaTypeName(JavaType type) {
    switch (type) {
    case JavaType::Void:
        return "void";
    case JavaType::Bool:
        return "boolean";
    case JavaType::Int:
        return "int";
    case JavaType::Long:
        return "long";
    case JavaType::Float:
        return "float";
    case JavaType::Double:
        return "double";
    case JavaType::String:
        return "String";
    case JavaType::Object:
        return "Object";
    }
    return "?";
}

template <JavaType T>
const auto& JavaValue::Get() const {
    constexpr auto index = static_cast<size_t>(T);
    if (box_.index() != index) {
        throw JavaException(
            fmt::format("a Java {} ({}) read as {}", JavaTypeName(type()), ToString(), JavaTypeName(T)));
    }
    return std::get<index>(box_);
}

bool JavaValue::AsBool() const {
    return Get<JavaType::Bool>();
}
int32_t JavaValue::AsInt() const {
    return Get<JavaType::Int>();
}
int64_t JavaValue::AsLong() const {
    return Get<JavaType::Long>();
}
float JavaValue::AsFloat() const {
    return Get<JavaType::Float>();
}
double JavaValue::AsDouble() const {
    return Get<JavaType::Double>();
}
const std::string& JavaValue::AsString() const {
    return Get<JavaType::String>();
}
JavaObject JavaValue::AsObject() const {
    return Get<JavaType::Object>();
}

std::string JavaValue::ToString() const {
    switch (type()) {
    case JavaType::Void:
        return "void";
    case JavaType::Bool:
        return std::get<1>(box_) ? "true" : "false";
    case JavaType::Int:
        return fmt::format("{}", std::get<2>(box_));
    case JavaType::Long:
        return fmt::format("{}L", std::get<3>(box_));
    case JavaType::Float:
        return fmt::format("{}f", std::get<4>(box_));
    case JavaType::Double:
        return fmt::format("{}d", std::get<5>(box_));
    case JavaType::String:
        return fmt::format("\"{}\"", std::get<6>(box_));
    case JavaType::Object: {
        const JavaObject o = std::get<7>(box_);
        return o ? fmt::format("object#{}", o.id) : "null";
    }
    }
    return "?";
}

} // namespace pelto
