// Storage files from anywhere: whatever parses must write back and parse to the same entries, and each
// entry's value must load as its type or be refused with a reason.
#include "Lib/Data/PeltoStorageManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelto;
    using Manager = PeltoStorageManager;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Manager::DataSet> list;
    try {
        list = Manager::SerializationToList(Manager::Deserialize<Serialization<Manager::DataSet>>(text));
    } catch (const std::exception&) {
        return 0; // refused with a reason: fine
    }
    for (const Manager::DataSet& entry : list) {
        try {
            (void)entry.Load<std::string>();
        } catch (const std::exception&) {
        }
        try {
            (void)entry.Load<float>();
        } catch (const std::exception&) {
        }
        try {
            (void)entry.Load<bool>();
        } catch (const std::exception&) {
        }
    }
    const std::string written = Serialization<Manager::DataSet>(list).ToJson();
    const auto again =
        Manager::SerializationToList(Manager::Deserialize<Serialization<Manager::DataSet>>(written));
    if (again.size() != list.size()) {
        std::abort();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (again[i].tag != list[i].tag || again[i].data != list[i].data) {
            std::abort();
        }
    }
    return 0;
}
