/*
 * Encrypts and decrypts whole buffers with AES-128-CBC through OpenSSL's EVP interface, and draws
 * random bytes from its generator. Encrypt and Decrypt share Run, which checks sizes, resets the
 * calling thread's context, then does init, update and final in that order. A step that fails
 * throws CryptoError, so the caller never gets partial output.
 */
#include "Engine/Crypto/AesCbc.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace pelto {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// OpenSSL takes key and iv as bare pointers and reads the cipher's fixed lengths from them, so a
// shorter span would be read past its end.
void RequireSizes(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (key.size() != AesCbc::KeySize) {
        throw CryptoError("AES-128 needs a 16-byte key, got " + std::to_string(key.size()) + " bytes");
    }
    if (iv.size() != AesCbc::BlockSize) {
        throw CryptoError("AES-CBC needs a 16-byte iv, got " + std::to_string(iv.size()) + " bytes");
    }
}

const EVP_CIPHER* Cipher() {
#if OPENSSL_VERSION_MAJOR >= 3
    // Fetched once: the legacy handle makes every set-up look the implementation up again.
    static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    // A failed fetch is kept as null too, so later calls go straight to the built-in handle.
    if (fetched) {
        return fetched;
    }
#endif
    return EVP_aes_128_cbc();
}

std::vector<uint8_t> Run(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                         std::span<const uint8_t> input) {
    RequireSizes(key, iv);
    // EVP counts lengths in int; leaving one block spare keeps the padded output within INT_MAX as
    // well.
    if (input.size() > static_cast<size_t>(INT_MAX) - AesCbc::BlockSize) {
        throw CryptoError("AES-CBC input too large");
    }
    // One context per thread, set up anew for each text: making one, and finding the cipher by name,
    // cost more than the whole of a record's encryption.
    thread_local CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The reset clears whatever the last text left behind, including one that threw halfway.
    if (!ctx || EVP_CIPHER_CTX_reset(ctx.get()) != 1 ||
        EVP_CipherInit_ex(ctx.get(), Cipher(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        throw CryptoError("AES-CBC could not be set up");
    }
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes become 32, and 16 also
    // become 32.
    std::vector<uint8_t> out(input.size() + AesCbc::BlockSize);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) !=
        1) {
        throw CryptoError(encrypt ? "AES-CBC encryption failed" : "AES-CBC decryption failed");
    }
    int last = 0;
    // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding.
    // It continues right after the bytes update wrote.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        throw CryptoError(encrypt ? "AES-CBC encryption failed"
                                  : "the text does not decrypt: wrong key, or damaged or cut short");
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

} // namespace

std::vector<uint8_t> AesCbc::Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                     std::span<const uint8_t> plain) {
    return Run(true, key, iv, plain);
}

std::vector<uint8_t> AesCbc::Decrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                     std::span<const uint8_t> cipher) {
    // Padding turns even an empty text into one block, so empty input can't be a cipher text.
    if (cipher.empty() || cipher.size() % BlockSize != 0) {
        throw CryptoError("the text does not decrypt: " + std::to_string(cipher.size()) +
                          " bytes is not a whole number of AES blocks");
    }
    return Run(false, key, iv, cipher);
}

std::vector<uint8_t> AesCbc::RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    if (count > static_cast<size_t>(INT_MAX) || RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw CryptoError("the system's random source failed");
    }
    return bytes;
}

} // namespace pelto
