#pragma once

#include "Engine/Platform/JavaObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace pelto {

// The Java types a value crossing the bridge can have (String is java.lang.String).
enum class JavaType { Void, Bool, Int, Long, Float, Double, String, Object };

const char* JavaTypeName(JavaType type);

// A boxed argument or result of a Java call. Made only through the named factories, so a literal
// never lands in the wrong Java type (50 as int where Java wants a long).
class JavaValue {
public:
    JavaValue() = default; // void

    static JavaValue Void() { return {}; }
    static JavaValue Bool(bool value) { return JavaValue(std::in_place_index<1>, value); }
    static JavaValue Int(int32_t value) { return JavaValue(std::in_place_index<2>, value); }
    static JavaValue Long(int64_t value) { return JavaValue(std::in_place_index<3>, value); }
    static JavaValue Float(float value) { return JavaValue(std::in_place_index<4>, value); }
    static JavaValue Double(double value) { return JavaValue(std::in_place_index<5>, value); }
    static JavaValue String(std::string value) { return JavaValue(std::in_place_index<6>, std::move(value)); }
    static JavaValue Object(JavaObject value) { return JavaValue(std::in_place_index<7>, value); }

    JavaType type() const { return static_cast<JavaType>(box_.index()); }

    // Each throws JavaException when the value is of another type.
    bool AsBool() const;
    int32_t AsInt() const;
    int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    const std::string& AsString() const;
    JavaObject AsObject() const;

    // As Java source would spell it: 50L, 1125.9f, "vibrator", object#3, null, void.
    std::string ToString() const;

    friend bool operator==(const JavaValue&, const JavaValue&) = default;

private:
    using Box = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObject>;
    // Built in place: moving a whole variant in trips g++ 12's maybe-uninitialized warning.
    template <size_t I, class V>
    JavaValue(std::in_place_index_t<I> index, V&& value) : box_(index, std::forward<V>(value)) {}

    template <JavaType T>
    const auto& Get() const;

    Box box_;
};

} // namespace pelto
