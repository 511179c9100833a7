#pragma once

#include <string>
#include <typeinfo>

namespace pelto {

// The readable name of a type without namespaces ("SoundManager"), for log lines.
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

} // namespace pelto
