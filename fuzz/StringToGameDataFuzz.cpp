// Stored texts of the game record from anywhere: a byte 0 first encrypts the rest with the build key,
// so that the fuzzer reaches the XML reader behind the cipher too.
#include "Engine/Codec/Base64.h"
#include "Engine/Core/Log.h"
#include "Engine/Crypto/AesCbc.h"
#include "Game/BuildSettings.h"
#include "Game/Data/GameDataManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelto;
    static const bool quiet = [] {
        Log::SetConsoleLevel(LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string text;
    if (size > 0 && data[0] == 0) {
        std::vector<uint8_t> iv(16, 7);
        const auto key = std::span(reinterpret_cast<const uint8_t*>(build::SaveKey), 16);
        auto cipher = AesCbc::Encrypt(key, iv, std::span(data + 1, size - 1));
        iv.insert(iv.end(), cipher.begin(), cipher.end());
        text = Base64::Encode(iv);
    } else {
        text.assign(reinterpret_cast<const char*>(data), size);
    }
    std::optional<GameData> record;
    try {
        record = GameDataManager::StringToGameData(text);
    } catch (const std::exception&) {
        return 0; // refused with a reason: fine
    }
    // Whatever loads must save and load back alike, or the player could never save again.
    const GameData again = GameDataManager::StringToGameData(GameDataManager::GameDataToString(*record));
    if (again.stage != record->stage || again.coin != record->coin ||
        again.lastPlayedVersion != record->lastPlayedVersion || again.avatarIdList != record->avatarIdList) {
        std::abort();
    }
    return 0;
}
