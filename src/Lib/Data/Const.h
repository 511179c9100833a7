#pragma once

namespace pelto {

// Constants shared across the game: storage tags, the record's defaults and the follow links.
struct Const {
    static constexpr const char* DefaultAppVersion = "0.1.0";
    static constexpr int DefaultAvatarId = 1;

    static constexpr const char* GameDataTag = "GameData";
    static constexpr const char* VibrationTag = "Vibration";
    static constexpr const char* LanguageDataTypeTag = "LanguageDataType";
    static constexpr const char* LocalNotificationTag = "LocalNotification";

    // The game's pages on a messenger, a social network and a microblog.
    static constexpr const char* LineUrl = "https://line.me/R/ti/p/@pelto.game";
    static constexpr const char* FacebookUrl = "https://www.facebook.com/pelto.game";
    static constexpr const char* TwitterUrl = "https://twitter.com/pelto_game";
};

} // namespace pelto
