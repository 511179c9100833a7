#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace pelto {

// An item that can be missing: pointer-like items (raw and smart pointers, std::function) are
// missing when null, std::optional when empty. Plain values are never missing.
template <typename T>
concept NullableTupleItem = requires(const T& item) {
    { item == nullptr } -> std::convertible_to<bool>;
};

namespace tuple_detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
bool IsMissing(const T& item) {
    if constexpr (IsOptional<T>::value) {
        return !item.has_value();
    } else if constexpr (NullableTupleItem<T>) {
        return item == nullptr;
    } else {
        return false;
    }
}

// Two missing items are equal, a missing and a present one are not, present ones compare with their
// own ==. For pointers that is identity: the same object, as for a class without its own equality.
template <typename T>
bool ItemsEqual(const T& a, const T& b) {
    const bool aMissing = IsMissing(a);
    const bool bMissing = IsMissing(b);
    if (aMissing || bMissing) {
        return aMissing && bMissing;
    }
    return static_cast<bool>(a == b);
}

template <typename T>
uint32_t ItemHash(const T& item) {
    if (IsMissing(item)) {
        return 0;
    }
    if constexpr (requires { item.GetHashCode(); }) {
        return static_cast<uint32_t>(item.GetHashCode());
    } else {
        return static_cast<uint32_t>(std::hash<T>{}(item));
    }
}

template <typename T>
concept PrintableValue = std::is_convertible_v<const T&, std::string_view> || requires(const T& value) {
    value.ToString();
} || requires(std::ostream& os, const T& value) {
    os << value;
};

template <typename T>
concept PointsToPrintable = requires(const T& item) {
    *item;
}
&&PrintableValue<std::remove_cvref_t<decltype(*std::declval<const T&>())>>;

template <typename T>
void WriteValue(std::ostream& os, const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        os << std::string_view(value);
    } else if constexpr (requires { value.ToString(); }) {
        os << value.ToString();
    } else {
        os << value;
    }
}

template <typename T>
void WriteItem(std::ostream& os, const T& item) {
    if (IsMissing(item)) {
        return; // a missing item prints as nothing
    }
    if constexpr (std::is_convertible_v<const T&, std::string_view> || requires { item.ToString(); }) {
        WriteValue(os, item);
    } else if constexpr (PointsToPrintable<T>) {
        // Pointer-like items print what they point at.
        WriteValue(os, *item);
    } else if constexpr (requires { &*item; }) {
        os << static_cast<const void*>(&*item);
    } else {
        WriteValue(os, item);
    }
}

} // namespace tuple_detail

// A small immutable tuple of two to four items, read through Item1() ... Item4().
template <typename... Ts>
class Tuple {
    static_assert(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 4, "a Tuple holds two to four items");

public:
    explicit Tuple(Ts... items) : items_(std::move(items)...) {}

    const auto& Item1() const { return std::get<0>(items_); }
    const auto& Item2() const { return std::get<1>(items_); }
    const auto& Item3() const requires(sizeof...(Ts) >= 3) { return std::get<2>(items_); }
    const auto& Item4() const requires(sizeof...(Ts) >= 4) { return std::get<3>(items_); }

    // Calls action with the items in order.
    template <typename F>
    void Unpack(F&& action) const {
        std::apply(std::forward<F>(action), items_);
    }

    bool Equals(const Tuple& other) const {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (tuple_detail::ItemsEqual(std::get<I>(items_), std::get<I>(other.items_)) && ...);
        }
        (std::index_sequence_for<Ts...>{});
    }

    friend bool operator==(const Tuple& a, const Tuple& b) { return a.Equals(b); }

    // 17, then × 23 + each item's hash (0 for a missing item), wrapping in 32 bits.
    int32_t GetHashCode() const {
        uint32_t hash = 17;
        std::apply([&](const auto&... item) { ((hash = hash * 23u + tuple_detail::ItemHash(item)), ...); },
                   items_);
        return static_cast<int32_t>(hash);
    }

    // "Tuple(a, b)"; a missing item prints as nothing.
    std::string ToString() const requires(sizeof...(Ts) == 2) {
        std::ostringstream os;
        os << std::boolalpha << "Tuple(";
        tuple_detail::WriteItem(os, std::get<0>(items_));
        os << ", ";
        tuple_detail::WriteItem(os, std::get<1>(items_));
        os << ")";
        return os.str();
    }

private:
    std::tuple<Ts...> items_;
};

// The static side: Tuple<>::Create(a, b) builds a tuple, Tuple<>::Unpack(t, a, b) writes its items
// out. (Class template argument deduction, Tuple(a, b), works as well.)
template <>
class Tuple<> {
public:
    Tuple() = delete;

    template <typename... Us>
    static Tuple<std::decay_t<Us>...> Create(Us&&... items) {
        return Tuple<std::decay_t<Us>...>(std::forward<Us>(items)...);
    }

    template <typename... Ts>
    static void Unpack(const Tuple<Ts...>& tuple, std::type_identity_t<Ts>&... outs) {
        tuple.Unpack([&](const Ts&... items) { ((outs = items), ...); });
    }
};

} // namespace pelto

template <typename... Ts>
requires(sizeof...(Ts) >= 2) struct std::hash<pelto::Tuple<Ts...>> {
    std::size_t operator()(const pelto::Tuple<Ts...>& tuple) const {
        return static_cast<uint32_t>(tuple.GetHashCode());
    }
};
