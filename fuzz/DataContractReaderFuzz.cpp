// Stored records come back from disk and from players' pasted texts: any bytes must give a record or
// a DataContractError, never a crash.
#include "Engine/Serialization/DataContractReader.h"
#include "Engine/Serialization/DataContractWriter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input once as a "GameData" record, then asks for a few member names as every type in
// turn, whatever type the input gave them. Only DataContractError counts as a refusal; any other
// exception escapes and ends the fuzzer as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The view carries the length because the fuzzer's bytes have no closing zero.
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    try {
        const pelto::DataContractReader reader(xml, "GameData");
        for (const char* name : {"Data0", "Data1", "Data5", "Data8", "Data11", "Data12"}) {
            // Each read has its own try, so a name refused as one type is still tried as the next.
            try {
                reader.Int(name);
            } catch (const pelto::DataContractError&) {
            }
            try {
                reader.Long(name);
            } catch (const pelto::DataContractError&) {
            }
            try {
                reader.Bool(name);
            } catch (const pelto::DataContractError&) {
            }
            try {
                // Whatever text reads back must write again.
                if (const auto text = reader.String(name)) {
                    pelto::DataContractWriter writer("GameData");
                    writer.String(name, text);
                    const pelto::DataContractReader again(writer.ToString(), "GameData");
                    if (again.String(name) != text) {
                        // A trap is no exception, so the catch below cannot swallow a mismatch.
                        __builtin_trap();
                    }
                }
            } catch (const pelto::DataContractError&) {
            }
            try {
                reader.IntArray(name);
            } catch (const pelto::DataContractError&) {
            }
            try {
                reader.LongArray(name);
            } catch (const pelto::DataContractError&) {
            }
        }
    } catch (const pelto::DataContractError&) {
    }
    // Refused inputs return 0 too, so libFuzzer may keep them in its corpus.
    return 0;
}
