/*
 * Holds an int key and value that can be written to a data contract and rebuilt from one; two are
 * equal when both ints match.
 */
#pragma once

#include <utility>

namespace pelto {

class DataContractReader;
class DataContractWriter;

// A saved int-to-int pair.
struct KeyValueOfintint {
    static constexpr const char* ContractName = "KeyValueOfintint";

    int Key = 0;
    int Value = 0;

    KeyValueOfintint() = default;
    KeyValueOfintint(int key, int value) : Key(key), Value(value) {}
    // Explicit, so a map element becomes this type only where the code asks for it.
    explicit KeyValueOfintint(const std::pair<const int, int>& pair) : Key(pair.first), Value(pair.second) {}

    void WriteContract(DataContractWriter& writer) const;
    static KeyValueOfintint ReadContract(const DataContractReader& reader);

    friend bool operator==(const KeyValueOfintint&, const KeyValueOfintint&) = default;
};

} // namespace pelto
