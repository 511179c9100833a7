#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {

// A failure to encrypt or decrypt: a wrong key, a damaged text, a bad length.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// AES-128 in CBC mode with PKCS#7 padding.
struct AesCbc {
    static constexpr size_t KeySize = 16;
    static constexpr size_t BlockSize = 16;

    // Throws CryptoError for a key or iv that is not 16 bytes.
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                        std::span<const uint8_t> plain);
    // Throws CryptoError when the cipher text is not whole blocks or its padding is wrong (which is
    // what a wrong key or a damaged text gives, nearly always).
    static std::vector<uint8_t> Decrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                        std::span<const uint8_t> cipher);

    // Bytes from the system's cryptographic random source.
    static std::vector<uint8_t> RandomBytes(size_t count);
};

} // namespace pelto
