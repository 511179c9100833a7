/*
 * Checks the storage of tagged values in one .pelto file per enum name, from the exact JSON text
 * to the behaviour on disk errors. A save changes a cached list of entries and writes the whole
 * list out; a load takes the entry from the list and unpacks its value. The cache is static and
 * stands between the tests and the disk, so Restart is used wherever a test must see what the file
 * really holds. Disk errors come from a hook in Files that can make chosen operations fail, and it
 * stays on until it is taken off.
 */
#include "Lib/Data/PeltoStorageManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/IOException.h"
#include "Engine/Storage/PlayerPrefs.h"

#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

namespace fs = std::filesystem;
using F = PeltoStorageFilename;
using Storage = PeltoStorageManager;

// The cache is process-wide: each test starts and ends with it empty, as a fresh run of the game would.
class PeltoStorageManagerTest : public test::EngineFixture {
protected:
    // Boots the engine on a temporary folder, so that the storage files and the preferences of the
    // test land there.
    void SetUp() override {
        Storage::Reset();
        Boot(EngineOptions{.dataFolder = dir.path()});
    }
    // The hook is static like the cache. Left in place it would go on failing file operations in
    // later tests, and some hooks capture locals of the test that set them.
    void TearDown() override {
        Files::SetFaultHook(nullptr);
        Storage::Reset();
        EngineFixture::TearDown();
    }

    // A new run of the game on the same folder: a new engine and an empty cache.
    void Restart() {
        Storage::Reset();
        Boot(EngineOptions{.dataFolder = dir.path()});
    }

    fs::path PathOf(F file) const { return Storage::ToPath(file); }
    std::string Text(F file) const { return Files::ReadAllText(PathOf(file)); }
    // Fails every operation of the given kind from now on, not just one, until the hook is
    // replaced or set to nullptr. A hook returns an errno value to fail the operation, or 0 to let
    // it go ahead.
    void FailNext(FileOp failing, int error) {
        Files::SetFaultHook(
            [failing, error](FileOp op, const fs::path&) { return op == failing ? error : 0; });
    }

    // Lasts for the whole test and across Restart, which is what lets a second run find the files
    // of the first.
    test::TempDir dir;
};

TEST_F(PeltoStorageManagerTest, FilesAreNamedAfterTheEnumInTheDataFolder) {
    EXPECT_EQ(Storage::ToPath(F::Main_Data), dir.path().string() + "/Main_Data.pelto");
    EXPECT_EQ(Storage::ToPath(F::Settings_Data), dir.path().string() + "/Settings_Data.pelto");
    EXPECT_EQ(Storage::ToPath(F::Wallet_Data), dir.path().string() + "/Wallet_Data.pelto");
    EXPECT_EQ(Storage::ToPath(F::Purchaser_Data), dir.path().string() + "/Purchaser_Data.pelto");
    // A number with no name in the enum is refused, so it cannot turn into a file name.
    EXPECT_THROW(ToString(static_cast<F>(4)), std::invalid_argument);
}

TEST_F(PeltoStorageManagerTest, SavingAVolumeIntoAnEmptySettingsFileWritesOneEntryWrappingTheValue) {
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    // The data field is itself JSON kept as text, hence the escaped quotes. The value sits in a
    // list of one, so every type has the same outer form.
    EXPECT_EQ(Text(F::Settings_Data), R"({"target":[{"tag":"VolumeSE","data":"{\"target\":[0.5]}"}]})");
}

TEST_F(PeltoStorageManagerTest, EachValueTypeIsWrittenAsItsJsonType) {
    struct Case {
        const char* name;
        void (*save)();
        const char* data;
    };
    // A float is written with the fewest digits that give it back: 0.1f becomes 0.1, not the
    // longer digits it would show as a double. All cases use the tag v, so each save also replaces
    // a value that may be of another type.
    const Case cases[] = {
        {"float", [] { Storage::Save(F::Settings_Data, "v", 0.1f); }, R"({"target":[0.1]})"},
        {"whole float", [] { Storage::Save(F::Settings_Data, "v", 1.0f); }, R"({"target":[1]})"},
        {"small float", [] { Storage::Save(F::Settings_Data, "v", 1e-7f); }, R"({"target":[1e-07]})"},
        {"bool", [] { Storage::Save(F::Settings_Data, "v", true); }, R"({"target":[true]})"},
        {"int", [] { Storage::Save(F::Settings_Data, "v", -3); }, R"({"target":[-3]})"},
        {"string", [] { Storage::Save(F::Settings_Data, "v", "a\"b"); }, R"({"target":["a\"b"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.save();
        // Stops the test when the entry is absent, because the next line dereferences the result.
        ASSERT_TRUE(Storage::LoadDataSet(F::Settings_Data, "v"));
        EXPECT_EQ(Storage::LoadDataSet(F::Settings_Data, "v")->data, c.data);
    }
}

TEST_F(PeltoStorageManagerTest, ValuesComeBackExactlyInTheNextRun) {
    // Includes the edges of the type: negative zero, the largest finite float and the smallest one
    // above zero.
    const float floats[] = {0.1f, 0.5f, 1.0f, -0.0f, 3.4028235e38f, 1.4e-45f, 0.33333334f};
    for (size_t i = 0; i < std::size(floats); ++i) {
        Storage::Save(F::Settings_Data, "f" + std::to_string(i), floats[i]);
    }
    Storage::Save(F::Settings_Data, "on", false);
    Storage::Save(F::Settings_Data, "count", std::numeric_limits<int>::min());
    Storage::Save(F::Main_Data, "GameData", std::string("line\nbreak, \\, \"quotes\", ユキダマ"));
    Restart();
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Compares bits and not values, because -0.0f equals 0.0f and a lost sign would go
        // unnoticed.
        EXPECT_EQ(std::bit_cast<uint32_t>(Storage::Load<float>(F::Settings_Data, "f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << floats[i];
    }
    EXPECT_FALSE(Storage::Load<bool>(F::Settings_Data, "on"));
    EXPECT_EQ(Storage::Load<int>(F::Settings_Data, "count"), std::numeric_limits<int>::min());
    EXPECT_EQ(Storage::Load<std::string>(F::Main_Data, "GameData"), "line\nbreak, \\, \"quotes\", ユキダマ");
}

// The third save changes the first entry and leaves it first. Removing and appending would give
// the same values but swap the order in the file.
TEST_F(PeltoStorageManagerTest, SavingATagAgainReplacesItsEntryInPlace) {
    Storage::Save(F::Settings_Data, "EnabledBGM", true);
    Storage::Save(F::Settings_Data, "VolumeBGM", 0.5f);
    Storage::Save(F::Settings_Data, "EnabledBGM", false);
    EXPECT_EQ(Text(F::Settings_Data), R"({"target":[{"tag":"EnabledBGM","data":"{\"target\":[false]}"},)"
                                      R"({"tag":"VolumeBGM","data":"{\"target\":[0.5]}"}]})");
    Restart();
    ASSERT_EQ(Storage::GetDataSetList(F::Settings_Data).size(), 2u);
    EXPECT_EQ(Storage::GetDataSetList(F::Settings_Data)[0].tag, "EnabledBGM");
    EXPECT_FALSE(Storage::Load<bool>(F::Settings_Data, "EnabledBGM"));
}

TEST_F(PeltoStorageManagerTest, TagsCompareCaseSensitively) {
    Storage::Save(F::Settings_Data, "Vibration", true);
    EXPECT_FALSE(Storage::Exists(F::Settings_Data, "vibration"));
    EXPECT_EQ(Storage::LoadOrDefault(F::Settings_Data, "vibration", false), false);
}

// Asking for a value is no reason to write: the folder stays empty, and the default is returned
// without being stored.
TEST_F(PeltoStorageManagerTest, LoadOrDefaultOnAMissingFileGivesTheDefaultAndCreatesNoFile) {
    EXPECT_EQ(Storage::LoadOrDefault(F::Settings_Data, "VolumeSE", 0.8f), 0.8f);
    EXPECT_EQ(Storage::LoadOrDefault(F::Settings_Data, "Name", "none"), "none");
    EXPECT_FALSE(Storage::Exists(F::Settings_Data));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PeltoStorageManagerTest, LoadOfAMissingTagIsAnErrorNamingTheTagAndTheFile) {
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    try {
        Storage::Load<float>(F::Settings_Data, "VolumeBGM");
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Settings_Data.pelto has no entry \"VolumeBGM\"");
    }
}

// Values are not converted between JSON types. The number 0.5 is neither a bool nor an int, and a
// string is not a float; the message names the tag and the file so that the bad entry can be
// found.
TEST_F(PeltoStorageManagerTest, LoadingAValueAsAnotherTypeIsAnErrorNamingTheFile) {
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    Storage::Save(F::Settings_Data, "Name", "text");
    EXPECT_THROW(Storage::Load<bool>(F::Settings_Data, "VolumeSE"), std::runtime_error);
    EXPECT_THROW(Storage::Load<float>(F::Settings_Data, "Name"), std::runtime_error);
    try {
        Storage::Load<int>(F::Settings_Data, "VolumeSE");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Settings_Data.pelto"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("VolumeSE"), std::string::npos) << e.what();
    }
}

// The file remains with an empty list and is not deleted, so Exists for the file and Exists for a
// tag can give different answers.
TEST_F(PeltoStorageManagerTest, RemovingTheOnlyEntryLeavesAnEmptyList) {
    Storage::Save(F::Settings_Data, "Vibration", true);
    Storage::Remove(F::Settings_Data, "Vibration");
    EXPECT_EQ(Text(F::Settings_Data), R"({"target":[]})");
    EXPECT_FALSE(Storage::Exists(F::Settings_Data, "Vibration"));
}

TEST_F(PeltoStorageManagerTest, RemovingAMissingTagWritesNothing) {
    Storage::Remove(F::Settings_Data, "Vibration");
    EXPECT_FALSE(Storage::Exists(F::Settings_Data));
}

// The hook only counts and returns 0, so nothing fails. No file exists at the start, and the save
// leaves its list in the cache for the load to use.
TEST_F(PeltoStorageManagerTest, AValueSavedAndLoadedInOneRunIsNotReadFromDisk) {
    int reads = 0;
    Files::SetFaultHook([&reads](FileOp op, const fs::path&) {
        reads += op == FileOp::Read;
        return 0;
    });
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    EXPECT_EQ(Storage::Load<float>(F::Settings_Data, "VolumeSE"), 0.5f);
    EXPECT_EQ(reads, 0);
}

// The direct write goes past the cache, so the manager still answers 0.5 until Reset makes it
// forget the list; then it reads 0.25.
TEST_F(PeltoStorageManagerTest, ResetMakesTheNextAccessReadTheFileAgain) {
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    // Another process writes the file.
    Files::WriteAllTextAtomic(PathOf(F::Settings_Data),
                              R"({"target":[{"tag":"VolumeSE","data":"{\"target\":[0.25]}"}]})");
    EXPECT_EQ(Storage::Load<float>(F::Settings_Data, "VolumeSE"), 0.5f) << "a file is read once per run";
    Storage::Reset();
    EXPECT_EQ(Storage::Load<float>(F::Settings_Data, "VolumeSE"), 0.25f);
}

// The two files follow different policies for the same bad text. Settings can be replaced by
// defaults, so their error does not reach the caller; the main file raises on its first access in
// a run.
TEST_F(PeltoStorageManagerTest, AnUnreadableSettingsFileGivesDefaultsButAnUnreadableMainFileRaises) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not JSON", "{\"target\":[{\"tag\":"},
        {"no list", R"({"entries":[]})"},
        {"entry without data", R"({"target":[{"tag":"GameData"}]})"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Files::WriteAllTextAtomic(PathOf(F::Settings_Data), c.text);
        Files::WriteAllTextAtomic(PathOf(F::Main_Data), c.text);
        EXPECT_EQ(Storage::LoadOrDefault(F::Settings_Data, "VolumeSE", 1.0f), 1.0f);
        try {
            // This has to be the first access to the main file after Restart, because only that
            // one reads the disk and raises. The check after the handler relies on it having
            // happened.
            Storage::Exists(F::Main_Data, "GameData");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Main_Data.pelto"), std::string::npos) << e.what();
        }
        // The empty list stays cached: for the rest of the run the file reads as empty.
        EXPECT_FALSE(Storage::Exists(F::Main_Data, "GameData"));
        EXPECT_EQ(Text(F::Main_Data), c.text) << "reading never changes the file";
    }
}

TEST_F(PeltoStorageManagerTest, AFileThatCannotBeReadIsTreatedLikeOneThatCannotBeParsed) {
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    Storage::Save(F::Main_Data, "GameData", "record");
    Restart();
    FailNext(FileOp::Read, EIO);
    EXPECT_EQ(Storage::LoadOrDefault(F::Settings_Data, "VolumeSE", 1.0f), 1.0f);
    EXPECT_THROW(Storage::Load<std::string>(F::Main_Data, "GameData"), IOException);
    Files::SetFaultHook(nullptr);
    // Starts from an empty cache again, so that the file is read anew now that reading works. The
    // record is still there, which shows that the failed read did no damage on disk.
    Restart();
    EXPECT_EQ(Storage::Load<std::string>(F::Main_Data, "GameData"), "record");
}

// The cached list is empty after the bad read, and the save writes that list plus the new entry.
// Nothing of the old text ends up in the new file.
TEST_F(PeltoStorageManagerTest, AfterAnUnreadableSettingsFileTheNextSaveWritesOnlyWhatWasSavedSince) {
    Files::WriteAllTextAtomic(PathOf(F::Settings_Data), "garbage");
    EXPECT_FALSE(Storage::Exists(F::Settings_Data, "VolumeSE"));
    Storage::Save(F::Settings_Data, "VolumeBGM", 0.5f);
    EXPECT_EQ(Text(F::Settings_Data), R"({"target":[{"tag":"VolumeBGM","data":"{\"target\":[0.5]}"}]})");
}

// The error must reach the caller, and the file must still hold the text from before: 0.5 stays on
// disk although 0.25 was asked for.
TEST_F(PeltoStorageManagerTest, AFailedWriteRaisesAndKeepsTheOldFile) {
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    const std::string before = Text(F::Settings_Data);
    FailNext(FileOp::Write, ENOSPC);
    try {
        Storage::Save(F::Settings_Data, "VolumeSE", 0.25f);
        FAIL() << "no error";
    } catch (const IOException& e) {
        // The low 16 bits of the HResult carry the error code, and a full disk (ENOSPC) gives 112
        // there.
        EXPECT_EQ(e.HResult() & 0xFFFF, 112);
        EXPECT_NE(std::string(e.what()).find("Settings_Data.pelto"), std::string::npos);
    }
    Files::SetFaultHook(nullptr);
    EXPECT_EQ(Text(F::Settings_Data), before);
}

// JSON has no form for NaN or infinity, and the byte 0xff is not valid UTF-8, either as a value or
// as a tag. The refusal has to come before the cache is touched: otherwise the bad entry would
// stay in the list and spoil each later save of that file. The last save shows that the list still
// works.
TEST_F(PeltoStorageManagerTest, AValueTheFileCannotHoldIsRefusedAndChangesNothing) {
    Storage::Save(F::Settings_Data, "VolumeSE", 0.5f);
    Storage::Save(F::Main_Data, "GameData", "record");
    const std::string settings = Text(F::Settings_Data);
    EXPECT_THROW(Storage::Save(F::Settings_Data, "VolumeSE", std::numeric_limits<float>::quiet_NaN()),
                 std::invalid_argument);
    EXPECT_THROW(Storage::Save(F::Settings_Data, "VolumeBGM", INFINITY), std::invalid_argument);
    EXPECT_THROW(Storage::Save(F::Main_Data, "GameData", "\xff"), std::invalid_argument);
    EXPECT_THROW(Storage::Save(F::Main_Data, "\xff", "value"), std::invalid_argument);
    EXPECT_EQ(Storage::Load<float>(F::Settings_Data, "VolumeSE"), 0.5f);
    EXPECT_FALSE(Storage::Exists(F::Settings_Data, "VolumeBGM"));
    EXPECT_EQ(Storage::GetDataSetList(F::Main_Data).size(), 1u);
    EXPECT_EQ(Text(F::Settings_Data), settings);
    Storage::Save(F::Main_Data, "GameData", "next");
    EXPECT_EQ(Storage::Load<std::string>(F::Main_Data, "GameData"), "next");
}

// Raw text goes in and out without the list of entries around it. There is no fallback here: a
// missing file raises an IOException and does not give an empty text.
TEST_F(PeltoStorageManagerTest, RawStringsAreTheWholeFile) {
    Storage::SaveRawString(F::Wallet_Data, "anything");
    EXPECT_EQ(Storage::LoadRawString(F::Wallet_Data), "anything");
    EXPECT_EQ(Storage::LoadJson(Storage::ToPath(F::Wallet_Data)), "anything");
    EXPECT_THROW(Storage::LoadRawString(F::Purchaser_Data), IOException);
}

// The backup lives in PlayerPrefs under a key made of the file name and the tag, so deleting the
// .pelto file leaves it untouched. Asking for a backup that was never made gives an empty string
// and no error, so ExistsBackup is the way to tell the two apart.
TEST_F(PeltoStorageManagerTest, TheBackupSurvivesTheLossOfTheStorageFiles) {
    Storage::SaveAndBackup(F::Main_Data, "GameData", "encrypted record");
    EXPECT_TRUE(fs::exists(dir.path() / "prefs.json")) << "the backup is flushed at once";
    EXPECT_EQ(PlayerPrefs::GetString("Main_Data?tag=GameData"), "encrypted record");
    fs::remove(PathOf(F::Main_Data));
    Restart();
    EXPECT_FALSE(Storage::Exists(F::Main_Data, "GameData"));
    EXPECT_TRUE(Storage::ExistsBackup(F::Main_Data, "GameData"));
    EXPECT_EQ(Storage::LoadBackup(F::Main_Data, "GameData"), "encrypted record");
    EXPECT_FALSE(Storage::ExistsBackup(F::Settings_Data, "GameData"));
    EXPECT_EQ(Storage::LoadBackup(F::Settings_Data, "GameData"), "");
}

TEST_F(PeltoStorageManagerTest, SaveAndBackupStillWritesTheBackupWhenTheMainWriteFails) {
    // Fails only writes to .pelto paths, so the preferences file can still be written.
    Files::SetFaultHook([](FileOp op, const fs::path& path) {
        return op == FileOp::Write && path.extension() == ".pelto" ? ENOSPC : 0;
    });
    // Unlike Save, this logs a full disk and carries on, since giving up here would also lose the
    // backup.
    EXPECT_NO_THROW(Storage::SaveAndBackup(F::Main_Data, "GameData", "record"));
    Files::SetFaultHook(nullptr);
    EXPECT_FALSE(Storage::Exists(F::Main_Data));
    EXPECT_TRUE(log.Contains("No space left on device"));
    Restart();
    EXPECT_EQ(Storage::LoadBackup(F::Main_Data, "GameData"), "record");
}

// For ENOSPC and EDQUOT the function returns true and asks for the message once. For other errors
// it raises the error again and never asks, so the text for the player is built only when it is
// needed.
TEST_F(PeltoStorageManagerTest, DiskFullAndQuotaErrorsAreReportedAndOthersRaisedAgain) {
    struct Case {
        int error;
        bool diskFull;
    };
    const Case cases[] = {{ENOSPC, true}, {EDQUOT, true}, {ENOENT, false}, {EACCES, false}, {EPROTO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const IOException error = IOException::FromErrno(c.error, "write", PathOf(F::Main_Data));
        int asked = 0;
        auto message = [&asked] {
            ++asked;
            return std::string("free some space");
        };
        if (c.diskFull) {
            EXPECT_TRUE(Storage::IsDiskFull(error, message));
            EXPECT_EQ(asked, 1);
        } else {
            try {
                Storage::IsDiskFull(error, message);
                // Notes the failure without leaving the test, so the remaining error codes are
                // still tried.
                ADD_FAILURE() << "not raised again";
            } catch (const IOException& again) {
                EXPECT_STREQ(again.what(), error.what());
                EXPECT_EQ(again.HResult(), error.HResult());
            }
            EXPECT_EQ(asked, 0);
        }
    }
}

// The function takes the error as an IOException, so throwing its argument would copy only the
// base part and lose the real type. Raising the current exception again keeps it whole, which also
// means that the function must be called from inside a handler.
TEST_F(PeltoStorageManagerTest, AnErrorThatIsNoDiskFullIsRaisedAgainAsItselfNotACopy) {
    // A kind of its own, so that a sliced copy would show.
    class LockedFile : public IOException {
    public:
        LockedFile()
            : IOException("cannot write Main_Data.pelto: locked", IOException::HResultFromErrno(EBUSY)) {}
    };
    try {
        // An exception that leaves a handler is not offered to the other handlers of the same try,
        // so a second try around it is needed to catch it.
        try {
            throw LockedFile();
        } catch (const IOException& caught) {
            Storage::IsDiskFull(caught, [] { return std::string("unused"); });
        }
        // The derived type is caught first because handlers are tried in order, and the
        // IOException one would take both kinds.
        ADD_FAILURE() << "not raised again";
    } catch (const LockedFile& again) {
        EXPECT_STREQ(again.what(), "cannot write Main_Data.pelto: locked");
    } catch (const IOException&) {
        ADD_FAILURE() << "raised again as a sliced copy";
    }
}

TEST_F(PeltoStorageManagerTest, AnUnreadableFileIsKeptAsideOnceByTheSaveThatReplacesItNeverByAReadOf) {
    // In round 0 the folder holds nothing before the first save and one copy after it. Rounds 1
    // and 2 begin with that copy, since Restart leaves the disk alone, and must not add another
    // for the same text.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Restart();
        Files::WriteAllTextAtomic(PathOf(F::Settings_Data), "garbage");
        EXPECT_FALSE(Storage::Exists(F::Settings_Data, "VolumeSE"));
        EXPECT_EQ(Storage::LoadOrDefault(F::Settings_Data, "VolumeBGM", 1.0f), 1.0f);
        // Reads the contents and ignores the names of the kept files. The folder may not exist
        // yet, and going through a missing folder would throw, so that is checked first.
        auto kept = [this] {
            std::vector<std::string> texts;
            if (fs::exists(dir.path() / "unreadable")) {
                for (const auto& entry : fs::directory_iterator(dir.path() / "unreadable")) {
                    texts.push_back(Files::ReadAllText(entry.path()));
                }
            }
            return texts;
        };
        EXPECT_EQ(kept().size(), round == 0 ? 0u : 1u) << "reading keeps nothing";
        Storage::Save(F::Settings_Data, "VolumeBGM", 0.5f);
        // By now the file was written by the save above and is readable, so this save must not put
        // a copy of it aside.
        Storage::Save(F::Settings_Data, "VolumeSE", 0.25f);
        EXPECT_EQ(kept(), std::vector<std::string>{"garbage"}) << "the same content is kept once";
    }
}

// Keeping the old content means reading it, and reading still fails, so the save gives up and
// leaves the file alone. Otherwise a passing disk fault would cost the player the record.
TEST_F(PeltoStorageManagerTest, AFileThatCannotBeKeptAsideIsNotOverwritten) {
    Storage::Save(F::Main_Data, "GameData", "record");
    Restart();
    FailNext(FileOp::Read, EIO);
    EXPECT_THROW(Storage::Exists(F::Main_Data, "GameData"), IOException);
    EXPECT_THROW(Storage::Save(F::Main_Data, "GameData", "other"), IOException) << "still unreadable";
    Files::SetFaultHook(nullptr);
    Restart();
    EXPECT_EQ(Storage::Load<std::string>(F::Main_Data, "GameData"), "record");
}

// Exists looks only for the tag, so it is true here; Load has to take the first element out of the
// inner list and finds none.
TEST_F(PeltoStorageManagerTest, AnEntryHoldingAnEmptyListIsAnErrorOnLoad) {
    Files::WriteAllTextAtomic(PathOf(F::Settings_Data),
                              R"({"target":[{"tag":"VolumeSE","data":"{\"target\":[]}"}]})");
    EXPECT_TRUE(Storage::Exists(F::Settings_Data, "VolumeSE"));
    EXPECT_THROW(Storage::Load<float>(F::Settings_Data, "VolumeSE"), std::runtime_error);
}

// A missing data folder is a mistake in the set-up and not a damaged file, so even the settings do
// not fall back to defaults. The dictionary must stay empty, or a later run with a folder could
// take the cached list for the real one.
TEST(PeltoStorageNoFolderTest, WithoutADataFolderSettingsAreAnErrorNotDefaults) {
    Storage::Reset();
    Engine engine(EngineOptions{});
    EXPECT_THROW(Storage::LoadOrDefault(F::Settings_Data, "VolumeSE", 1.0f), std::logic_error);
    EXPECT_TRUE(Storage::dataSetDictionary.empty());
}

// Uses an entry alone, with no engine, file or cache. Saving into it again replaces both the tag
// and the data, and the new value may have another type.
TEST(PeltoStorageDataSetTest, AnEntryWrapsItsValueInAOneElementList) {
    auto entry = PeltoStorageManager::DataSet::CreateInstance("SavedRate", 0.75f);
    EXPECT_EQ(entry.tag, "SavedRate");
    EXPECT_EQ(entry.data, R"({"target":[0.75]})");
    EXPECT_EQ(entry.Load<float>(), 0.75f);
    entry.Save("Name", std::string("x"));
    EXPECT_EQ(entry.tag, "Name");
    EXPECT_EQ(entry.Load<std::string>(), "x");
}

} // namespace
} // namespace pelto
