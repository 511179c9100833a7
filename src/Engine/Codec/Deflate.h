#pragma once

#include "Engine/Codec/DeflateError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pelto {

// Raw deflate streams (RFC 1951: no zlib or gzip header, no checksum).
struct Deflate {
    // A few bytes of stored text must never be allowed to ask for gigabytes.
    static constexpr size_t DefaultMaxOutput = size_t{64} << 20;

    // At zlib's default level.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);

    // Throws DeflateError for a damaged or cut-short stream, bytes after its end, or an output that
    // would exceed maxOutput bytes.
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> stream,
                                           size_t maxOutput = DefaultMaxOutput);
};

} // namespace pelto
