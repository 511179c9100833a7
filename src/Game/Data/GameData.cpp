/*
 * Holds the player's record and converts it to and from its stored members. Game code works on the
 * lists, while the contract reads and writes the optional arrays, so the two must be brought into
 * step by hand. PreSerialize has to run before WriteContract, and OnDeserialized after
 * ReadContract. Running OnDeserialized at another time rebuilds the lists from the arrays and
 * loses list changes not yet copied by PreSerialize.
 */
#include "Game/Data/GameData.h"

#include "Engine/Core/UtcTime.h"
#include "Engine/Serialization/DataContractReader.h"
#include "Engine/Serialization/DataContractWriter.h"
#include "Lib/Data/Const.h"

#include <stdexcept>
#include <string>

namespace pelto {

// avatarIdList starts empty here; OnDeserialized is what adds the default avatar.
GameData::GameData()
    : beginPlayTime(UtcTime::NowBinary()), lastPlayedVersion(Const::DefaultAppVersion),
      lastPlayTime(UtcTime::NowBinary()), avatarId(Const::DefaultAvatarId), lastAdRewardTimeList{0, 0, 0} {}

// Overrides the header's initialisers of 1, so a record read from text does not start with a new
// game's stage and avatar.
GameData::GameData(Loaded) : stage(0), avatarId(0) {}

void GameData::ShowedAdReward(AdRewardType type) {
    const auto slot = static_cast<size_t>(type);
    // With three slots, 0 to 2 pass and Count (3) throws. A negative value becomes huge in the
    // cast, so this one test catches it too.
    if (slot >= lastAdRewardTimeList.size()) {
        throw std::out_of_range("GameData::ShowedAdReward: no reward slot " + std::to_string(slot));
    }
    lastAdRewardTimeList[slot] = UtcTime::NowBinary();
}

bool GameData::IsTodayFirstLogin() const {
    // Dates are compared, not elapsed time: last played at 23:50 and now 00:10 gives true. A clock
    // set back to an earlier day gives false.
    return UtcTime::LocalToday() > UtcTime::LocalDate(lastPlayTime);
}

void GameData::OnDeserialized() {
    PreDeserialize();
    if (avatarIdList.empty()) {
        avatarIdList.push_back(Const::DefaultAvatarId);
    }
    // A list saved with two slots gets one 0 added; a longer list is left as it is.
    while (lastAdRewardTimeList.size() < static_cast<size_t>(AdRewardType::Count)) {
        lastAdRewardTimeList.push_back(0);
    }
}

void GameData::PreDeserialize() {
    avatarIdList = avatarIdArray.value_or(std::vector<int>{});
    newAvatarIdList = newAvatarIdArray.value_or(std::vector<int>{});
    lastAdRewardTimeList = lastAdRewardTimeArray.value_or(std::vector<int64_t>{});
}

void GameData::PreSerialize() {
    avatarIdArray = avatarIdList;
    newAvatarIdArray = newAvatarIdList;
    lastAdRewardTimeArray = lastAdRewardTimeList;
}

std::map<int, int> GameData::ArrayToDictionary(const std::optional<std::vector<KeyValueOfintint>>& array) {
    std::map<int, int> dictionary;
    if (!array) {
        return dictionary;
    }
    for (const KeyValueOfintint& pair : *array) {
        // emplace leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed.
        if (!dictionary.emplace(pair.Key, pair.Value).second) {
            throw std::invalid_argument("GameData::ArrayToDictionary: key " + std::to_string(pair.Key) +
                                        " is there twice");
        }
    }
    return dictionary;
}

std::vector<KeyValueOfintint> GameData::DictionaryToArray(const std::map<int, int>& dictionary) {
    std::vector<KeyValueOfintint> array;
    array.reserve(dictionary.size());
    // The map iterates by ascending key, so the array comes out sorted.
    for (const auto& pair : dictionary) {
        array.emplace_back(pair);
    }
    return array;
}

// The member names must match those in ReadContract: renaming one makes records already saved read
// as if that member were missing.
void GameData::WriteContract(DataContractWriter& writer) const {
    writer.Long("Data0", beginPlayTime);
    writer.String("Data1", lastPlayedVersion);
    writer.Long("Data2", lastPlayTime);
    writer.Int("Data3", dailyLoginCount);
    writer.Int("Data4", adCount);
    writer.Int("Data5", stage);
    writer.Int("Data6", coin);
    writer.Int("Data7", avatarId);
    writer.IntArray("Data8", avatarIdArray);
    writer.Int("Data9", gachaCount);
    writer.IntArray("Data10", newAvatarIdArray);
    writer.Bool("Data11", isRandomAvatar);
    writer.LongArray("Data12", lastAdRewardTimeArray);
}

GameData GameData::ReadContract(const DataContractReader& reader) {
    GameData data{Loaded{}};
    data.beginPlayTime = reader.Long("Data0").value_or(0);
    // Kept optional, so a missing version stays distinguishable from an empty one.
    data.lastPlayedVersion = reader.String("Data1");
    data.lastPlayTime = reader.Long("Data2").value_or(0);
    data.dailyLoginCount = reader.Int("Data3").value_or(0);
    data.adCount = reader.Int("Data4").value_or(0);
    data.stage = reader.Int("Data5").value_or(0);
    data.coin = reader.Int("Data6").value_or(0);
    data.avatarId = reader.Int("Data7").value_or(0);
    data.avatarIdArray = reader.IntArray("Data8");
    data.gachaCount = reader.Int("Data9").value_or(0);
    data.newAvatarIdArray = reader.IntArray("Data10");
    data.isRandomAvatar = reader.Bool("Data11").value_or(false);
    data.lastAdRewardTimeArray = reader.LongArray("Data12");
    return data;
}
} // namespace pelto
