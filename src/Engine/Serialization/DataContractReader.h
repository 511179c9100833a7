#pragma once

#include "Engine/Serialization/DataContractError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// Reads one record written as data-contract XML, by us or by the standard serialiser: any namespace
// prefixes the document declares, an XML declaration, a byte-order mark and whitespace between
// elements are all accepted. Members may come in any order; members the record does not ask for are
// ignored.
class DataContractReader {
public:
    // Throws DataContractError for text that is not well-formed UTF-8 XML, whose root element is not
    // `contractName` in the data-contract namespace, or whose members are not elements (or repeat).
    // Throws std::invalid_argument for a contract name that is not a plain XML name.
    DataContractReader(std::string_view xml, std::string_view contractName);
    ~DataContractReader();
    DataContractReader(DataContractReader&&) noexcept;
    DataContractReader& operator=(DataContractReader&&) noexcept;

    // Each gives nothing for a member the text does not hold. A member that is there but cannot be
    // read as the asked type (a non-number, a number out of range, "True" for a bool, a nil number,
    // elements where text belongs) throws DataContractError naming the member.
    std::optional<int32_t> Int(std::string_view name) const;
    std::optional<int64_t> Long(std::string_view name) const;
    std::optional<bool> Bool(std::string_view name) const;
    // Nothing for a missing or nil member; the text exactly as written otherwise (spaces kept).
    std::optional<std::string> String(std::string_view name) const;
    // Nothing for a missing or nil member.
    std::optional<std::vector<int32_t>> IntArray(std::string_view name) const;
    std::optional<std::vector<int64_t>> LongArray(std::string_view name) const;

    const std::string& contractName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pelto
