#pragma once

#include "Engine/Serialization/DataContractError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelto {

// Writes one record as data-contract XML, in the exact form the standard serialiser gives in memory:
// one line, no declaration, no byte-order mark, members in ordinal order of their names, missing
// strings and arrays marked nil.
//
//   DataContractWriter writer("GameData");
//   writer.Int("Data5", stage).String("Data1", version);
//   std::string xml = writer.ToString();
class DataContractWriter {
public:
    // Throws std::invalid_argument for a name that is not a plain XML name.
    explicit DataContractWriter(std::string contractName);

    // Each throws std::invalid_argument for a member name that is not a plain XML name or is
    // already written.
    DataContractWriter& Int(std::string_view name, int32_t value);
    DataContractWriter& Long(std::string_view name, int64_t value);
    DataContractWriter& Bool(std::string_view name, bool value);
    // Throws DataContractError for text XML cannot carry: malformed UTF-8 or control characters
    // other than tab, CR and LF.
    DataContractWriter& String(std::string_view name, const std::optional<std::string>& value);
    DataContractWriter& IntArray(std::string_view name, const std::optional<std::vector<int32_t>>& value);
    DataContractWriter& LongArray(std::string_view name, const std::optional<std::vector<int64_t>>& value);

    const std::string& contractName() const { return contractName_; }
    std::string ToString() const;

private:
    using Value = std::variant<int32_t, int64_t, bool, std::optional<std::string>,
                               std::optional<std::vector<int32_t>>, std::optional<std::vector<int64_t>>>;
    struct Member {
        std::string name;
        Value value;
    };

    DataContractWriter& Add(std::string_view name, Value value);

    std::string contractName_;
    std::vector<Member> members_;
};

} // namespace pelto
