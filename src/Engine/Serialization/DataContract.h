#pragma once

#include "Engine/Serialization/DataContractReader.h"
#include "Engine/Serialization/DataContractWriter.h"

#include <concepts>

namespace pelto {

// A record that can be written and read as data-contract XML:
//   static constexpr const char* ContractName = "GameData";
//   void WriteContract(DataContractWriter& writer) const;
//   static GameData ReadContract(const DataContractReader& reader);
template <class T>
concept DataContract = requires(const T& record, DataContractWriter& writer,
                                const DataContractReader& reader) {
    { T::ContractName } -> std::convertible_to<const char*>;
    record.WriteContract(writer);
    { T::ReadContract(reader) } -> std::convertible_to<T>;
};

} // namespace pelto
