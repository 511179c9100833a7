/*
 * Saves the pair as two named ints and reads it back under the same names, with 0 for a name that
 * yields no value.
 */
#include "Game/Data/KeyValueOfintint.h"

#include "Engine/Serialization/DataContractReader.h"
#include "Engine/Serialization/DataContractWriter.h"

namespace pelto {

void KeyValueOfintint::WriteContract(DataContractWriter& writer) const {
    writer.Int("Key", Key);
    writer.Int("Value", Value);
}

KeyValueOfintint KeyValueOfintint::ReadContract(const DataContractReader& reader) {
    return {reader.Int("Key").value_or(0), reader.Int("Value").value_or(0)};
}

} // namespace pelto
