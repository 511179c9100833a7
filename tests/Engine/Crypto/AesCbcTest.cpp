/*
 * Checks AES-CBC encryption against a published vector, round trips around block boundaries, and
 * the errors raised for bad input. The tests share one fixed key and IV, so their results are the
 * same on every run.
 */
#include "Engine/Crypto/AesCbc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    // Takes two digits per byte and drops an odd last digit; text that is not hexadecimal makes
    // stoi throw.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

const std::vector<uint8_t> kKey = Hex("2b7e151628aed2a6abf7158809cf4f3c");
const std::vector<uint8_t> kIv = Hex("000102030405060708090a0b0c0d0e0f");

TEST(AesCbcTest, EncryptsThePublishedTestVectorAndPadsAWholeBlock) {
    const auto plain = Hex("6bc1bee22e409f96e93d7e117393172a");
    const auto cipher = AesCbc::Encrypt(kKey, kIv, plain);
    ASSERT_EQ(cipher.size(), 32u) << "a full block of padding follows a whole block";
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 16),
              Hex("7649abac8119b246cee98e9b12e9197d"));
    EXPECT_EQ(AesCbc::Decrypt(kKey, kIv, cipher), plain);
}

TEST(AesCbcTest, RoundTripsEveryLengthAroundABlock) {
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        std::vector<uint8_t> plain(n, static_cast<uint8_t>(n));
        const auto cipher = AesCbc::Encrypt(kKey, kIv, plain);
        // Padding is added even to whole blocks: 15 bytes give 16, but 16 give 32.
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16) << n;
        EXPECT_EQ(AesCbc::Decrypt(kKey, kIv, cipher), plain) << n;
    }
}

TEST(AesCbcTest, AWrongKeyADamagedTextOrBadSizesAreErrors) {
    const auto cipher = AesCbc::Encrypt(kKey, kIv, std::vector<uint8_t>(20, 'x'));
    auto otherKey = kKey;
    // One changed key bit scrambles the decrypted text, and the error comes from padding that no
    // longer fits.
    otherKey[0] ^= 1;
    EXPECT_THROW(AesCbc::Decrypt(otherKey, kIv, cipher), CryptoError);
    auto cut = cipher;
    // Twenty bytes encrypt to 32, so this leaves 31, which is not a whole number of blocks.
    cut.pop_back();
    EXPECT_THROW(AesCbc::Decrypt(kKey, kIv, cut), CryptoError);
    EXPECT_THROW(AesCbc::Decrypt(kKey, kIv, std::vector<uint8_t>{}), CryptoError);
    EXPECT_THROW(AesCbc::Encrypt(std::vector<uint8_t>(15), kIv, cipher), CryptoError);
    EXPECT_THROW(AesCbc::Encrypt(kKey, std::vector<uint8_t>(8), cipher), CryptoError);
}

TEST(AesCbcTest, RandomBytesAreFreshEachTime) {
    const auto a = AesCbc::RandomBytes(16);
    const auto b = AesCbc::RandomBytes(16);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
}

} // namespace
} // namespace pelto
