#pragma once

#include "Game/Data/AdRewardType.h"
#include "Game/Data/KeyValueOfintint.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelto {

class DataContractReader;
class DataContractWriter;

// The player's progress: stage, coins, avatars, advert bookkeeping and play times. Times are UTC
// binary values (see UtcTime). Saved as the data contract "GameData" with members Data0..Data12.
class GameData {
public:
    static constexpr const char* ContractName = "GameData";
    // Stages run from 1 to here: far beyond any player's reach, and far enough from the int limit that
    // counting on can never overflow. A clear at the last stage stays there (NextStage).
    static constexpr int MaxStage = 1000000;

    // The stage after `current`, never past MaxStage.
    static int NextStage(int current) { return current < MaxStage ? current + 1 : MaxStage; }

    // A new record: stage 1, avatar 1, both times now, version Const::DefaultAppVersion.
    GameData();

    int64_t beginPlayTime = 0;                                 // Data0
    std::optional<std::string> lastPlayedVersion;              // Data1
    int64_t lastPlayTime = 0;                                  // Data2
    int dailyLoginCount = 0;                                   // Data3
    int adCount = 0;                                           // Data4
    int stage = 1;                                             // Data5
    int coin = 0;                                              // Data6
    int avatarId = 1;                                          // Data7
    std::vector<int> avatarIdList;                             // saved as Data8
    int gachaCount = 0;                                        // Data9
    std::vector<int> newAvatarIdList;                          // saved as Data10
    bool isRandomAvatar = false;                               // Data11
    std::optional<std::vector<int64_t>> lastAdRewardTimeArray; // Data12
    std::vector<int64_t> lastAdRewardTimeList;                 // saved as Data12

    // Stamps the reward slot of `type` with now. Throws std::out_of_range for a slot the list lacks.
    void ShowedAdReward(AdRewardType type);
    void AddAdCount() { adCount += 1; }
    // Whether today's local date is later than the local date of lastPlayTime.
    bool IsTodayFirstLogin() const;

    // The lists from their saved arrays, with the defaults a loaded record needs: avatar 1 when it
    // owns none, three reward slots.
    void OnDeserialized();
    void PreDeserialize();
    // The saved arrays from the lists.
    void PreSerialize();

    // Pairs to a map, in order; a repeated key throws std::invalid_argument.
    static std::map<int, int> ArrayToDictionary(const std::optional<std::vector<KeyValueOfintint>>& array);
    static std::vector<KeyValueOfintint> DictionaryToArray(const std::map<int, int>& dictionary);

    void WriteContract(DataContractWriter& writer) const;
    // A loaded record: members missing from the text are 0, false or missing (the constructor's
    // defaults do not apply).
    static GameData ReadContract(const DataContractReader& reader);

private:
    struct Loaded {};
    explicit GameData(Loaded);

    std::optional<std::vector<int>> avatarIdArray;    // Data8
    std::optional<std::vector<int>> newAvatarIdArray; // Data10
};

} // namespace pelto
