// Compressed texts arrive from storage: any text must inflate or fail with an error, within the cap.
#include "Engine/Codec/Base64.h"
#include "Engine/Codec/Deflate.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        pelto::Deflate::Decompress(bytes, 1 << 20);
    } catch (const pelto::DeflateError&) {
    }
    try {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const std::vector<uint8_t> decoded = pelto::Base64::Decode(text);
        if (pelto::Base64::Decode(pelto::Base64::Encode(decoded, true)) != decoded) {
            __builtin_trap();
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
