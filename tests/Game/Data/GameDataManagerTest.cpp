/*
 * Checks how a player's record is loaded, saved, encrypted and recovered from its two copies, one
 * in the main storage file and one in the stored preferences. The first request for a record reads
 * both copies and takes the one with the higher stage, passing over a copy it cannot read. Loading
 * leaves the data folder as it was, while a save writes one encrypted text to both places and
 * moves an unreadable copy aside. Records are cached for the whole process, so a test that writes
 * copies directly calls Restart before it reads them. File errors come from a hook that makes
 * chosen operations fail.
 */
#include "Game/Data/GameDataManager.h"

#include "Engine/Codec/Base64.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Crypto/AesCbc.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/PlayerPrefs.h"
#include "Game/BuildSettings.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Extensions/StringExtensions.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace pelto {
namespace {

namespace fs = std::filesystem;
constexpr auto kMain = PeltoStorageFilename::Main_Data;

// A complete record as stored before encryption, compared byte for byte, so element order and
// namespaces matter. Members are sorted by name as text, which puts Data10 to Data12 before Data2.
const std::string kExampleXml =
    R"(<GameData xmlns="http://schemas.datacontract.org/2004/07/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)"
    R"(<Data0>1</Data0><Data1>1.0.0</Data1><Data10 i:nil="true" xmlns:a="http://schemas.microsoft.com/2003/10/Serialization/Arrays"/>)"
    R"(<Data11>false</Data11><Data12 xmlns:a="http://schemas.microsoft.com/2003/10/Serialization/Arrays"><a:long>0</a:long><a:long>0</a:long><a:long>0</a:long></Data12>)"
    R"(<Data2>2</Data2><Data3>0</Data3><Data4>0</Data4><Data5>5</Data5><Data6>3</Data6><Data7>0</Data7>)"
    R"(<Data8 xmlns:a="http://schemas.microsoft.com/2003/10/Serialization/Arrays"><a:int>1</a:int><a:int>2</a:int></Data8><Data9>0</Data9></GameData>)";

// A fresh process, as far as the save path can tell: a new engine on the same data folder, and the
// process-wide caches emptied.
class GameDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override {
        // Cleared first, because the engine flushes the preferences as it goes and a leftover
        // fault would make that fail.
        Files::SetFaultHook(nullptr);
        engine.reset();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
    }

    void Restart() {
        // The old engine must be gone before the new one starts: its last flush puts the
        // preferences on disk, where the new one finds them.
        engine.reset();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        EngineOptions options;
        options.dataFolder = dir.path();
        engine = std::make_unique<Engine>(options);
    }

    // Starts from a new player's record, so all but the stage and the coins hold their defaults.
    static GameData Record(int stage, int coin) {
        GameData data = GameDataManager::CreateData();
        data.stage = stage;
        data.coin = coin;
        return data;
    }
    // Goes past GameDataManager's cache, so a record that is already loaded does not change until
    // the next Restart.
    static void WriteMain(GameData data) {
        PeltoStorageManager::Save<std::string>(kMain, "GameData", GameDataManager::GameDataToString(data));
    }
    // Puts the copy into the preferences held in memory. It reaches the disk with
    // PlayerPrefs::Save or with the engine's last flush.
    static void WriteBackup(GameData data) {
        PeltoStorageManager::SaveBackup(kMain, "GameData", GameDataManager::GameDataToString(data));
    }
    fs::path MainFile() const { return dir.path() / "Main_Data.pelto"; }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // on return. Binary mode keeps them as given.
    void WriteMainFile(const std::string& text) const { std::ofstream(MainFile(), std::ios::binary) << text; }
    std::string ReadMainFile() const { return Files::ReadAllText(MainFile()); }

    // The stored text is Base64 of a 16-byte iv followed by the cipher text. It must decode to at
    // least 16 bytes, since the iv is cut off without a check.
    static std::string Decrypted(const std::string& text) {
        const auto bytes = Base64::Decode(text);
        const auto key = std::span(reinterpret_cast<const uint8_t*>(build::SaveKey), 16);
        const auto plain = AesCbc::Decrypt(key, std::span(bytes).first(16), std::span(bytes).subspan(16));
        return {plain.begin(), plain.end()};
    }

    // Declared before the engine and so destroyed after it: the folder is still there for the
    // engine's last flush.
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    LogCapture log;
};

TEST_F(GameDataManagerTest, WithNothingSavedAPlayerStartsAtStageOneWithTheDefaults) {
    // There is no separate load call. The first request for the record loads it.
    GameData& data = GameDataManager::GameData();
    EXPECT_TRUE(GameDataManager::IsLoaded());
    EXPECT_EQ(data.stage, 1);
    EXPECT_EQ(data.avatarIdList, std::vector<int>{1});
    EXPECT_EQ(data.lastAdRewardTimeList, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(data.lastPlayedVersion, std::string(build::AppVersion));
    // The top two bits hold the kind of time, and 01 means UTC. The cast to unsigned keeps the
    // shift from copying the sign bit down.
    EXPECT_EQ(static_cast<uint64_t>(data.beginPlayTime) >> 62, 1u) << "a UTC time value";
    // Asks about saved copies, so it stays false although a record is now in memory.
    EXPECT_FALSE(GameDataManager::ExistsGameData());
    EXPECT_FALSE(fs::exists(MainFile())) << "loading writes nothing";
}

TEST_F(GameDataManagerTest, TheCopyThatReachedTheHigherStageWinsAndTheMainCopyOnATie) {
    struct Case {
        int mainStage, backupStage, expectedStage;
        bool usedBackup;
    };
    for (const Case& c : {Case{7, 9, 9, true}, Case{9, 7, 9, false}, Case{9, 9, 9, false}}) {
        Restart();
        WriteMain(Record(c.mainStage, 100));
        WriteBackup(Record(c.backupStage, 200));
        PlayerPrefs::Save();
        Restart();
        const GameData& data = GameDataManager::GameData();
        EXPECT_EQ(data.stage, c.expectedStage) << c.mainStage << "/" << c.backupStage;
        // The coins tell the copies apart, 100 in the main one and 200 in the backup. On the 9/9
        // tie the stage alone could not show which one won.
        EXPECT_EQ(data.coin, c.usedBackup ? 200 : 100) << c.mainStage << "/" << c.backupStage;
        EXPECT_EQ(GameDataManager::LastLoad().usedBackup, c.usedBackup);
        // Both copies go, so the next case starts from nothing.
        fs::remove(MainFile());
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
    }
}

TEST_F(GameDataManagerTest, ASaveWritesOneTextToBothCopiesAndEachSaveEncryptsAfresh) {
    GameDataManager::GameData().stage = 4;
    GameDataManager::GameData().coin = 12;
    ASSERT_TRUE(GameDataManager::SaveGameData());
    const std::string first = PeltoStorageManager::LoadBackup(kMain, "GameData");
    EXPECT_EQ(PeltoStorageManager::Load<std::string>(kMain, "GameData"), first);
    // The entry's data is itself JSON held in a string, which is why its quotes are escaped in the
    // file.
    EXPECT_EQ(ReadMainFile(),
              R"({"target":[{"tag":"GameData","data":"{\"target\":[\")" + first + R"(\"]}"}]})");
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos) << "Base64 without line breaks";

    ASSERT_TRUE(GameDataManager::SaveGameData());
    const std::string second = PeltoStorageManager::LoadBackup(kMain, "GameData");
    EXPECT_NE(first, second) << "a fresh iv for every save";
    // 22 Base64 characters carry 132 bits and so cover the whole 128-bit iv. The ivs themselves
    // differ, not just the cipher text behind them.
    EXPECT_NE(first.substr(0, 22), second.substr(0, 22));
    EXPECT_EQ(Decrypted(first), Decrypted(second));
    const GameData a = GameDataManager::StringToGameData(first);
    const GameData b = GameDataManager::StringToGameData(second);
    EXPECT_EQ(a.stage, 4);
    EXPECT_EQ(b.stage, 4);
    EXPECT_EQ(a.coin, b.coin);
    EXPECT_EQ(a.beginPlayTime, b.beginPlayTime);

    Restart();
    EXPECT_EQ(GameDataManager::GameData().stage, 4) << "a new process loads what was saved";
    EXPECT_TRUE(GameDataManager::ExistsGameData());
}

TEST_F(GameDataManagerTest, TheStoredTextIsTheEncryptedDataContractXml) {
    const GameData read = StringExtensions::XMLToData<GameData>(kExampleXml);
    // Nothing has filled in the nil list yet, so it is written as nil again and the text matches.
    EXPECT_EQ(StringExtensions::DataToXML(read), kExampleXml) << "read and written back byte for byte";
    GameData data = read;
    // Turns the nil list into an empty one, as loading does. That is why Data10 is later written
    // as an empty element without the nil mark.
    data.OnDeserialized();
    const std::string xml = Decrypted(GameDataManager::GameDataToString(data));
    EXPECT_NE(xml.find("<Data5>5</Data5><Data6>3</Data6><Data7>0</Data7>"), std::string::npos);
    EXPECT_NE(xml.find(R"(<Data10 xmlns:a="http://schemas.microsoft.com/2003/10/Serialization/Arrays"/>)"),
              std::string::npos)
        << "an empty list is saved as an empty array, not as nil";
}

TEST_F(GameDataManagerTest, ALoadedRecordGetsItsListsAndDefaults) {
    GameData data = Record(3, 0);
    data.avatarIdList.clear();
    data.newAvatarIdList = {4, 5};
    WriteMain(data);
    Restart();
    const GameData& loaded = GameDataManager::GameData();
    EXPECT_EQ(loaded.avatarIdList, std::vector<int>{1}) << "an empty avatar list comes back as [1]";
    EXPECT_EQ(loaded.newAvatarIdList, (std::vector<int>{4, 5}));
    EXPECT_EQ(loaded.lastAdRewardTimeList.size(), 3u);

    // A record missing members reads them as 0, false or missing, and gets three reward slots.
    const GameData sparse = StringExtensions::XMLToData<GameData>(
        R"(<GameData xmlns="http://schemas.datacontract.org/2004/07/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><Data5>2</Data5></GameData>)");
    // Read without the load path, so these are the plain values of the reader. The version stays
    // unset here, whereas a loaded record gets the app's.
    EXPECT_EQ(sparse.stage, 2);
    EXPECT_EQ(sparse.coin, 0);
    EXPECT_EQ(sparse.avatarId, 0);
    EXPECT_FALSE(sparse.lastPlayedVersion.has_value());
}

TEST_F(GameDataManagerTest, AnOlderOrMissingVersionBecomesTheAppVersionInMemoryOnly) {
    // An older version, none at all, and one that is not a number: the load treats the three
    // alike.
    for (const std::optional<std::string>& stored :
         {std::optional<std::string>("0.0.9"), std::optional<std::string>(),
          std::optional<std::string>("x.y")}) {
        Restart();
        GameData data = Record(2, 0);
        data.lastPlayedVersion = stored;
        WriteMain(data);
        // Taken before the load, to compare the file byte for byte afterwards.
        const std::string file = ReadMainFile();
        Restart();
        EXPECT_EQ(GameDataManager::GameData().lastPlayedVersion, std::string(build::AppVersion));
        EXPECT_EQ(ReadMainFile(), file) << "nothing is saved by loading";
    }
}

TEST_F(GameDataManagerTest, AnUnreadableMainCopyFallsBackToTheBackupAndIsKeptAside) {
    // Stage 6 is above the backup's 5, so a damaged form of this text that was accepted by mistake
    // would win and be noticed.
    const std::string goodText = [] {
        GameData data = Record(6, 0);
        return GameDataManager::GameDataToString(data);
    }();
    // Well-formed in its outer layers, with an iv, whole cipher blocks and proper XML, but
    // encrypted with another key. It can fail only once it is decrypted.
    const std::string wrongKeyText = [] {
        const auto key = std::vector<uint8_t>(16, 'k');
        const auto iv = std::vector<uint8_t>(16, 0);
        const std::string xml = R"(<GameData xmlns="http://schemas.datacontract.org/2004/07/"/>)";
        auto bytes = iv;
        const auto cipher =
            AesCbc::Encrypt(key, iv, std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        bytes.insert(bytes.end(), cipher.begin(), cipher.end());
        return Base64::Encode(bytes);
    }();
    std::string tampered = goodText;
    // Character 30 lies behind the 22 that hold the iv, inside the first cipher block. Swapping
    // one Base64 letter for another keeps the text decodable, so the damage shows only after
    // decryption, where CBC garbles that whole block.
    tampered[30] = tampered[30] == 'A' ? 'B' : 'A';
    auto entry = [](const std::string& data) {
        return R"({"target":[{"tag":"GameData","data":"{\"target\":[\")" + data + R"(\"]}"}]})";
    };
    struct Case {
        const char* name;
        std::string file;
    };
    // The cases break one layer after another: the file, its JSON, the JSON inside an entry, the
    // Base64, the cipher text and the key.
    const Case cases[] = {
        {"an empty file", ""},
        {"a truncated file", entry(goodText).substr(0, 40)},
        {"not JSON", "this is not JSON"},
        {"JSON with a bad entry", R"({"target":[{"tag":"GameData","data":"{\"target\":[7"}]})"},
        {"a record that does not decrypt",
         entry("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")},
        {"a wrong key", entry(wrongKeyText)},
        {"tampered Base64", entry("@@" + goodText.substr(2))},
        {"a tampered cipher text", entry(tampered)},
    };
    for (const Case& c : cases) {
        Restart();
        // Cleared for each case, because the checks below ask whether this folder appears.
        fs::remove_all(dir.path() / "unreadable");
        WriteBackup(Record(5, 0));
        PlayerPrefs::Save();
        // Written past the storage manager, whose cache may still hold an older main file. The
        // Restart that follows makes it read this one.
        WriteMainFile(c.file);
        Restart();
        EXPECT_EQ(GameDataManager::GameData().stage, 5) << c.name;
        EXPECT_TRUE(GameDataManager::LastLoad().usedBackup) << c.name;
        EXPECT_FALSE(fs::exists(dir.path() / "unreadable")) << c.name << ": reading writes nothing";
        EXPECT_EQ(ReadMainFile(), c.file) << c.name;
        // The next save keeps the unreadable copy aside, then mends the main file from the record that won.
        ASSERT_TRUE(GameDataManager::SaveGameData()) << c.name;
        // An empty file has no content to keep, so nothing is asked about the folder.
        if (!c.file.empty()) {
            EXPECT_TRUE(fs::exists(dir.path() / "unreadable") && !fs::is_empty(dir.path() / "unreadable"))
                << c.name << ": the unreadable copy is kept aside";
        }
        Restart();
        EXPECT_EQ(GameDataManager::GameData().stage, 5) << c.name;
        // The save gave both copies stage 5, and a tie goes to the main one.
        EXPECT_FALSE(GameDataManager::LastLoad().usedBackup) << c.name;
    }
}

TEST_F(GameDataManagerTest, AGarbageBackupLeavesTheMainCopyInCharge) {
    WriteMain(Record(4, 0));
    PeltoStorageManager::SaveBackup(kMain, "GameData", "garbage!");
    // Also brings the garbage to disk, through the old engine's last flush.
    Restart();
    EXPECT_EQ(GameDataManager::GameData().stage, 4);
    EXPECT_FALSE(GameDataManager::LastLoad().usedBackup);

    fs::remove(MainFile());
    Restart();
    // With the main file gone, the garbage is the one copy left, and it must not stop a new record
    // from being made.
    EXPECT_EQ(GameDataManager::GameData().stage, 1) << "neither copy readable: a new record";
}

TEST_F(GameDataManagerTest, TheBackupSurvivesTheLossOfTheStorageFiles) {
    GameDataManager::GameData().stage = 8;
    ASSERT_TRUE(GameDataManager::SaveGameData());
    // The save has already put the same record into the preferences, which lie in another file.
    fs::remove(MainFile());
    Restart();
    EXPECT_EQ(GameDataManager::GameData().stage, 8);
}

TEST_F(GameDataManagerTest, ADiskFullOnTheMainFileIsSwallowedAndTheBackupStillWritten) {
    GameDataManager::GameData().stage = 2;
    ASSERT_TRUE(GameDataManager::SaveGameData());
    const std::string before = ReadMainFile();

    // The hook returns the error number an operation should fail with, or 0 to let it through. It
    // matches part of the file name, so the preferences can still be written.
    Files::SetFaultHook([this](FileOp op, const fs::path& path) {
        return op == FileOp::Write && path.filename().string().find("Main_Data") != std::string::npos ? ENOSPC
                                                                                                      : 0;
    });
    GameDataManager::GameData().stage = 3;
    // False although the backup was written: success means that both copies were.
    EXPECT_FALSE(GameDataManager::SaveGameData()) << "the error is swallowed, not thrown";
    EXPECT_EQ(GameDataManager::GameData().stage, 3) << "the record in memory is unchanged";
    Files::SetFaultHook(nullptr);
    EXPECT_EQ(ReadMainFile(), before) << "the old main file is whole";
    Restart();
    // The main file still has stage 2, so the higher stage picks the backup.
    EXPECT_EQ(GameDataManager::GameData().stage, 3) << "the backup carries the newer stage";

    // Every write failing: nothing thrown, nothing lost.
    Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Write ? ENOSPC : 0; });
    GameDataManager::GameData().stage = 4;
    EXPECT_FALSE(GameDataManager::SaveGameData());
    engine.reset(); // its last flush of the stored preferences fails too
    // Lifted only once the engine is gone. Any earlier, its last flush could still have put stage
    // 4 on disk.
    Files::SetFaultHook(nullptr);
    Restart();
    EXPECT_EQ(GameDataManager::GameData().stage, 3);
}

TEST_F(GameDataManagerTest, OverWritingWithAnUnreadableTextChangesNothing) {
    GameDataManager::GameData().stage = 6;
    std::string error;
    // Refused as a whole: the error text is filled in and the record in memory stays as it was.
    EXPECT_FALSE(GameDataManager::OverWriteGameData("not a record", error));
    EXPECT_NE(error, "");
    EXPECT_EQ(GameDataManager::GameData().stage, 6);

    GameData other = Record(11, 0);
    EXPECT_TRUE(GameDataManager::OverWriteGameData(GameDataManager::GameDataToString(other)));
    EXPECT_EQ(GameDataManager::GameData().stage, 11);
}

TEST_F(GameDataManagerTest, EachTagKeepsARecordOfItsOwnInTheSameFileFormatAndKey) {
    GameDataManager::GameData().stage = 9;
    ASSERT_TRUE(GameDataManager::SaveGameData());
    EXPECT_EQ(GameDataManager::GameData("RunnerGameData").stage, 1) << "a new record beside the other";
    // The state speaks of this tag's record, not of the file, which exists by now with the other
    // tag's entry in it.
    EXPECT_EQ(GameDataManager::LastLoad("RunnerGameData").mainState, GameDataManager::LoadState::NoFile);
    GameDataManager::GameData("RunnerGameData").stage = 4;
    ASSERT_TRUE(GameDataManager::SaveGameData("RunnerGameData"));
    EXPECT_EQ(GameDataManager::GameData().stage, 9);

    const std::string stored = PeltoStorageManager::Load<std::string>(kMain, "RunnerGameData");
    EXPECT_EQ(PeltoStorageManager::LoadBackup(kMain, "RunnerGameData"), stored);
    const std::string xml = Decrypted(stored);
    // Searching backwards from position 0 asks whether the text starts with this. The root element
    // keeps its name whatever the tag.
    EXPECT_EQ(xml.rfind("<GameData ", 0), 0u) << xml;
    EXPECT_NE(xml.find("<Data5>4</Data5>"), std::string::npos) << xml;
    EXPECT_NE(Decrypted(PeltoStorageManager::Load<std::string>(kMain, "GameData")).find("<Data5>9</Data5>"),
              std::string::npos);

    Restart();
    EXPECT_EQ(GameDataManager::GameData().stage, 9);
    EXPECT_EQ(GameDataManager::GameData("RunnerGameData").stage, 4);
    // The load result is kept for each tag as well, so one load does not overwrite what the other
    // reported.
    EXPECT_EQ(GameDataManager::LastLoad().mainStage, 9);
    EXPECT_EQ(GameDataManager::LastLoad("RunnerGameData").mainStage, 4);
}

TEST_F(GameDataManagerTest, OverWritingOneTagsRecordLeavesTheOthersAlone) {
    GameDataManager::GameData().stage = 5;
    const std::string text = GameDataManager::GameDataToString(GameDataManager::GameData());
    // Changed after the text was made, so the two records differ and a write to the wrong tag
    // would show.
    GameDataManager::GameData().stage = 2;
    std::string error;
    ASSERT_TRUE(GameDataManager::OverWriteGameData("RunnerGameData", text, error)) << error;
    EXPECT_EQ(GameDataManager::GameData("RunnerGameData").stage, 5);
    EXPECT_EQ(GameDataManager::GameData().stage, 2);
    EXPECT_FALSE(GameDataManager::OverWriteGameData("RunnerGameData", "garbage", error));
    EXPECT_EQ(GameDataManager::GameData("RunnerGameData").stage, 5);
}

// Every file under the data folder with its content: what "the folder did not change" means.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Sorted by path, so two snapshots compare equal whatever order the folder is walked in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // Links are asked about first, because is_regular_file follows them. A link is noted by
        // its target instead of being read.
        files[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                      : entry.is_regular_file() ? Files::ReadAllText(entry.path())
                                                : "(folder)";
    }
    return files;
}

TEST_F(GameDataManagerTest, ReadingADamagedCopyChangesNothingAndASaveKeepsItAsideOnce) {
    WriteBackup(Record(4, 0));
    PlayerPrefs::Save();
    // "AAAA" is proper Base64 but decodes to 3 bytes, too few for the 16-byte iv.
    const std::string damagedEntry = R"({"target":[{"tag":"GameData","data":"{\"target\":[\"AAAA\"]}"}]})";
    WriteMainFile(damagedEntry);
    // This tag has a damaged backup and no main copy, so both places are covered.
    PeltoStorageManager::SaveBackup(kMain, "Runner", "not a record either");
    // Flushes the backups to disk, so the snapshot that follows includes them.
    Restart();
    const auto before = Contents(dir.path());
    for (int start = 0; start < 5; ++start) {
        Restart();
        EXPECT_EQ(GameDataManager::GameData().stage, 4);
        EXPECT_EQ(GameDataManager::GameData("Runner").stage, 1);
    }
    // Ends the last engine as well, so its final flush is part of what must leave the folder
    // alone.
    engine.reset();
    EXPECT_EQ(Contents(dir.path()), before) << "five starts that only read change nothing";

    for (int round = 0; round < 3; ++round) {
        Restart();
        // The save of the round before mended the file, so the damage is put back. Emptying the
        // two caches then makes the next request read it.
        WriteMainFile(damagedEntry); // the same damage met again
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        ASSERT_EQ(GameDataManager::GameData().stage, 4);
        ASSERT_TRUE(GameDataManager::SaveGameData());
        ASSERT_EQ(GameDataManager::GameData("Runner").stage, 1);
        ASSERT_TRUE(GameDataManager::SaveGameData("Runner"));
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir.path() / "unreadable")) {
        kept.push_back(Files::ReadAllText(entry.path()));
    }
    // A folder lists its files in no fixed order.
    std::sort(kept.begin(), kept.end());
    // For the main copy it is the entry's text that is kept, not the JSON around it. Three rounds
    // of the same damage leave one file.
    EXPECT_EQ(kept, (std::vector<std::string>{"AAAA", "not a record either"}))
        << "each damaged content is kept once, however often it is met";
}

TEST_F(GameDataManagerTest, ARecordWhoseStageIsOutsideTheStagesIsUnreadable) {
    // Valid stages run from 1 to MaxStage. The list takes the neighbours just outside both ends
    // and the extremes of int.
    for (int stage :
         {0, -1, std::numeric_limits<int>::min(), GameData::MaxStage + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(stage);
        Restart();
        // Encrypted and formed like any other record, so the stage is the one reason to turn it
        // down.
        WriteMain(Record(stage, 0));
        WriteBackup(Record(3, 0));
        PlayerPrefs::Save();
        Restart();
        EXPECT_EQ(GameDataManager::GameData().stage, 3);
        EXPECT_EQ(GameDataManager::LastLoad().mainState, GameDataManager::LoadState::DeserializeFailed);

        GameData record = Record(stage, 0);
        std::string error;
        // Text handed in from outside meets the same limit as a loaded copy, and the message names
        // the stage.
        EXPECT_FALSE(GameDataManager::OverWriteGameData(GameDataManager::GameDataToString(record), error));
        EXPECT_NE(error.find("stage " + std::to_string(stage)), std::string::npos) << error;
        EXPECT_EQ(GameDataManager::GameData().stage, 3);
    }
    // The upper bound itself still counts as a stage.
    GameData last = Record(GameData::MaxStage, 0);
    std::string error;
    EXPECT_TRUE(GameDataManager::OverWriteGameData(GameDataManager::GameDataToString(last), error)) << error;
    // Stops at the top, so finishing the last stage cannot produce a record that the next load
    // would refuse.
    EXPECT_EQ(GameData::NextStage(GameData::MaxStage), GameData::MaxStage);
    EXPECT_EQ(GameData::NextStage(1), 2);
}

TEST_F(GameDataManagerTest, AStoredFileThatIsNoSaneFileIsAnUnreadableCopyMovedAsideByTheNextSave) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Neither can simply be read whole: the device behind the link never ends, and the other file
    // claims 3 GiB. resize_file sets that length without writing the content.
    const Case cases[] = {
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a huge file",
         [](const fs::path& p) {
             std::ofstream(p).close();
             fs::resize_file(p, 3ull << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        fs::remove_all(dir.path() / "unreadable");
        // A link cannot be created over an existing file, so the path is freed first.
        fs::remove(MainFile());
        WriteBackup(Record(6, 0));
        PlayerPrefs::Save();
        c.make(MainFile());
        Restart();
        // The warning looked for below must come from this load.
        log.Clear();
        EXPECT_EQ(GameDataManager::GameData().stage, 6);
        EXPECT_EQ(GameDataManager::LastLoad().mainState, GameDataManager::LoadState::ExistsClashed);
        EXPECT_TRUE(log.Contains("far more than") || log.Contains("not a regular file")) << "a clear warning";
        EXPECT_FALSE(fs::exists(dir.path() / "unreadable"));
        ASSERT_TRUE(GameDataManager::SaveGameData());
        // symlink_status looks at the path itself, so this holds only if the link was replaced by
        // a real file, not written through.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(MainFile())));
        ASSERT_TRUE(fs::exists(dir.path() / "unreadable"));
        // Just the main copy was unreadable, so one thing is set aside.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "unreadable"), fs::directory_iterator()),
                  1);
        Restart();
        EXPECT_EQ(GameDataManager::GameData().stage, 6);
        EXPECT_FALSE(GameDataManager::LastLoad().usedBackup);
    }
}

TEST_F(GameDataManagerTest, AFailedSaveSaysWhyInAPlayersWords) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* says;
    };
    // Three cases fail writes with an error number, and a used-up quota reads the same as a full
    // disk. The last uses real folders, in place of both the main file and the preferences, so
    // that neither copy can be written.
    const Case cases[] = {
        {"a full disk",
         [] {
             Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Write ? ENOSPC : 0; });
         },
         "the disk is full"},
        {"a quota",
         [] {
             Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Write ? EDQUOT : 0; });
         },
         "the disk is full"},
        {"a read-only file system",
         [] {
             Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Write ? EROFS : 0; });
         },
         "read-only"},
        {"files replaced by folders",
         [this] {
             fs::remove(MainFile());
             fs::create_directory(MainFile());
             fs::remove(dir.path() / "prefs.json");
             fs::create_directory(dir.path() / "prefs.json");
         },
         "a folder is where a save file goes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before left behind, so the first Restart gets a folder it can write
        // to.
        Files::SetFaultHook(nullptr);
        fs::remove_all(MainFile());
        fs::remove_all(dir.path() / "prefs.json");
        Restart();
        c.breakIt();
        // Restarted with the fault in place, so the engine and the load have to cope with it
        // before the save is tried.
        Restart();
        GameDataManager::GameData().stage = 2;
        EXPECT_FALSE(GameDataManager::SaveGameData());
        EXPECT_NE(GameDataManager::LastSaveProblem("GameData").find(c.says), std::string::npos)
            << GameDataManager::LastSaveProblem("GameData");
        for (const std::string& error : log.Messages(LogLevel::Error)) {
            // A write can fail while an existing path is being looked at, and the message must
            // still speak of writing.
            EXPECT_EQ(error.find("cannot read"), std::string::npos) << "a failed write says so: " << error;
        }
        Files::SetFaultHook(nullptr);
        fs::remove_all(MainFile());
        fs::remove_all(dir.path() / "prefs.json");
        engine.reset();
        Restart();
        ASSERT_TRUE(GameDataManager::SaveGameData());
        // A save that works clears the problem the failed one left, so an old reason is not shown
        // again.
        EXPECT_EQ(GameDataManager::LastSaveProblem("GameData"), "");
    }
}

} // namespace
} // namespace pelto
