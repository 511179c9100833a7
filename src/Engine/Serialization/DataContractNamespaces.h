#pragma once

#include <string_view>

namespace pelto::DataContractNamespaces {

// Records whose type lives in no code namespace.
inline constexpr std::string_view Contract = "http://schemas.datacontract.org/2004/07/";
// Carries the nil marker.
inline constexpr std::string_view Instance = "http://www.w3.org/2001/XMLSchema-instance";
// Items of arrays of primitives.
inline constexpr std::string_view Arrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

} // namespace pelto::DataContractNamespaces
