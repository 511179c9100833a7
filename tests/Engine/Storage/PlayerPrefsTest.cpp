/*
 * Checks the preference store through simulated runs of the game: values are set, the engine is
 * replaced on the same temporary folder, and the next run reads them back from prefs.json. Changes
 * stay in memory until Save or the engine's shutdown writes them, and the file is read at the
 * first access, so a test that plants a file does so before its first PlayerPrefs call. Other
 * tests install a fault hook that returns an errno value for one kind of file operation, to pin
 * what is thrown, logged, kept aside or left alone.
 */
#include "Engine/Storage/PlayerPrefs.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/IOException.h"
#include "Engine/Storage/PersistentData.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

namespace pelto {
namespace {

namespace fs = std::filesystem;

// Each engine is one run of the game on the same data folder.
class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override { Start(); }
    // The engine goes first because its shutdown may still save. The fault hook is static state
    // that outlives the fixture, so it is cleared here even when a failed assertion left the test
    // early.
    void TearDown() override {
        engine.reset();
        Files::SetFaultHook(nullptr);
    }

    void Start() {
        // The old engine must be gone before the new one is built. Assigning alone would construct
        // the new engine while the old one still lives and has not yet saved its changes.
        engine.reset();
        engine = std::make_unique<Engine>(EngineOptions{.dataFolder = dir.path()});
    }
    void Restart() { Start(); }

    fs::path PrefsFile() const { return dir.path() / "prefs.json"; }

    // Members are destroyed in reverse order, so the folder and the log capture outlive the engine
    // that writes to them.
    test::TempDir dir;
    LogCapture log;
    std::unique_ptr<Engine> engine;
};

TEST_F(PlayerPrefsTest, ValuesSavedInOneRunAreReadInTheNext) {
    PlayerPrefs::SetString("name", "snow \"ball\" ☃");
    PlayerPrefs::SetInt("stage", -42);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetFloat("tiny", 1.17549435e-38f);
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "snow \"ball\" ☃");
    EXPECT_EQ(PlayerPrefs::GetInt("stage"), -42);
    // Comparing the bits demands the exact float after the trip through decimal text; a result one
    // step away would fail.
    EXPECT_EQ(std::bit_cast<uint32_t>(PlayerPrefs::GetFloat("volume")), std::bit_cast<uint32_t>(0.1f));
    EXPECT_EQ(std::bit_cast<uint32_t>(PlayerPrefs::GetFloat("tiny")),
              std::bit_cast<uint32_t>(1.17549435e-38f));
}

TEST_F(PlayerPrefsTest, TheFileHoldsTypedValuesWithFloatsInTheirShortForm) {
    PlayerPrefs::SetFloat("b", 0.1f);
    PlayerPrefs::SetInt("a", 3);
    PlayerPrefs::SetString("c", "x");
    PlayerPrefs::SetFloat("d", 2.0f);
    PlayerPrefs::Save();
    // The keys were set as b, a, c, d but are written in sorted order. The float 2.0 is shortened
    // to 2, so only its "type" tells it from an int when it is read again.
    EXPECT_EQ(Files::ReadAllText(PrefsFile()),
              R"({"a":{"type":"int","value":3},"b":{"type":"float","value":0.1},)"
              R"("c":{"type":"string","value":"x"},"d":{"type":"float","value":2}})");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetFloat("d"), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("d", -1), -1) << "a float stays a float";
}

TEST_F(PlayerPrefsTest, ChangesAreSavedWhenTheEngineShutsDown) {
    PlayerPrefs::SetInt("coins", 7);
    EXPECT_FALSE(fs::exists(PrefsFile())) << "kept in memory until saved";
    // No Save call here: destroying the first engine is what writes the value.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7);
}

TEST_F(PlayerPrefsTest, AKeyOfAnotherTypeOrNoKeyGivesTheDefault) {
    PlayerPrefs::SetString("s", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("s", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("s", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    // HasKey ignores the type, so it is true for "s" although GetInt and GetFloat fell back to
    // their defaults.
    EXPECT_TRUE(PlayerPrefs::HasKey("s"));
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(PlayerPrefsTest, DeletedKeysStayDeletedInTheNextRun) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    // Restarting first makes the deletion act on keys loaded from the file, not on keys that were
    // only just set.
    Restart();
    PlayerPrefs::DeleteKey("b");
    PlayerPrefs::Save();
    Restart();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // DeleteAll is not followed by Save, so the shutdown inside Restart has to write the emptied
    // set.
    PlayerPrefs::DeleteAll();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

// Damage anywhere discards the whole file, whether the JSON is cut short or a single entry has an
// unknown type or a value that does not fit. The run then goes on with no keys, and the damaged
// text survives under another name once something is saved.
TEST_F(PlayerPrefsTest, AFileThatCannotBeParsedIsKeptAsideAndTheRunStartsEmpty) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not JSON", "{\"a\":{\"type\":\"int\",\"value\":1"},
        {"not an object", "[1,2]"},
        {"untyped value", R"({"a":3})"},
        {"unknown type", R"({"a":{"type":"double","value":3}})"},
        {"value of the wrong type", R"({"a":{"type":"int","value":"3"}})"},
        {"int out of range", R"({"a":{"type":"int","value":9999999999}})"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shut the old engine down before clearing the folder, so that nothing it writes on its
        // way out lands in the new case.
        engine.reset();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        Files::WriteAllTextAtomic(PrefsFile(), c.text);
        Start();
        // Dropping earlier messages lets the count below cover just the load, which happens at the
        // GetInt that follows.
        log.Clear();
        EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(Files::ReadAllText(PrefsFile()), c.text) << "reading changes nothing";
        EXPECT_FALSE(fs::exists(dir.path() / "prefs.json.bad"));
        PlayerPrefs::SetInt("b", 2);
        // The save needs the name prefs.json, so this is the moment the damaged file is moved to
        // prefs.json.bad, with its text unchanged, and the move is logged.
        PlayerPrefs::Save();
        EXPECT_TRUE(log.Contains("prefs.json.bad"));
        EXPECT_EQ(Files::ReadAllText(dir.path() / "prefs.json.bad"), c.text) << "kept aside before the save";
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    }
}

// Reading must not try to take in such an entry: /dev/zero never reaches an end, and the huge file
// would need 2 GiB of memory. Both are moved aside by the next save, while a folder stays and
// makes the save fail.
TEST_F(PlayerPrefsTest, AFileThatIsNotASaneFileReadsAsEmptyWithAWarningAndIsNotChangedByReading) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool keptAside; // a folder is not the player's data: it stays, and the save says it cannot write
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, true},
        {"a huge file",
         [](const fs::path& p) {
             std::ofstream(p).close();
             // Growing the file sets its length to 2 GiB without writing that much data.
             fs::resize_file(p, 1ull << 31);
         },
         true},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        c.make(PrefsFile());
        Start();
        log.Clear();
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("cannot be read"));
        EXPECT_FALSE(fs::exists(dir.path() / "prefs.json.bad"));
        PlayerPrefs::SetInt("a", 1);
        if (c.keptAside) {
            PlayerPrefs::Save();
            // symlink_status looks at the moved entry itself, where a plain exists would follow
            // the link to its target.
            EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / "prefs.json.bad")));
            Restart();
            EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
        } else {
            try {
                PlayerPrefs::Save();
                ADD_FAILURE() << "the save did not fail";
            } catch (const IOException& e) {
                EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
            }
            EXPECT_TRUE(fs::is_directory(PrefsFile()));
        }
    }
}

// With prefs.json.bad already taken, the next copy gets the suffix .1, so the older copy keeps its
// text. The files can be planted after SetUp because nothing has read the preferences yet.
TEST_F(PlayerPrefsTest, AnEarlierCopyKeptAsideIsNotOverwritten) {
    Files::WriteAllTextAtomic(dir.path() / "prefs.json.bad", "first");
    Files::WriteAllTextAtomic(PrefsFile(), "second");
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(Files::ReadAllText(dir.path() / "prefs.json.bad"), "first");
    EXPECT_EQ(Files::ReadAllText(dir.path() / "prefs.json.bad.1"), "second");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

// Unlike a damaged file, one that cannot be opened may hold good values, so it is not treated as
// empty. Setting throws too: accepting "b" without knowing the stored keys could let a later save
// replace them.
TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsAnErrorAndIsLeftAlone) {
    Files::WriteAllTextAtomic(PrefsFile(), R"({"a":{"type":"int","value":1}})");
    Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Read ? EACCES : 0; });
    EXPECT_THROW(PlayerPrefs::GetInt("a"), IOException);
    EXPECT_THROW(PlayerPrefs::SetInt("b", 2), IOException);
    Files::SetFaultHook(nullptr);
    // The failed load was not remembered as an empty store: with the hook gone, this access reads
    // the file and finds "a".
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, AFailedSaveThrowsAndTheChangesAreWrittenByTheNextOne) {
    PlayerPrefs::SetInt("a", 1);
    Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Write ? ENOSPC : 0; });
    try {
        PlayerPrefs::Save();
        FAIL() << "the save did not fail";
    } catch (const IOException& e) {
        // The low 16 bits of an HRESULT hold the error code; the mask drops the severity and
        // facility above them.
        EXPECT_EQ(e.HResult() & 0xFFFF, 112);
    }
    Files::SetFaultHook(nullptr);
    // Nothing was set in between, so the file can only appear if the failed save left the changes
    // marked as unsaved.
    PlayerPrefs::Save();
    EXPECT_TRUE(fs::exists(PrefsFile()));
}

TEST_F(PlayerPrefsTest, AFailedSaveAtShutdownIsLoggedNotThrown) {
    PlayerPrefs::SetInt("a", 1);
    Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Write ? ENOSPC : 0; });
    // The save runs during destruction, where an escaping exception would normally end the
    // process, so the failure has to go to the log.
    EXPECT_NO_THROW(engine.reset());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("No space left on device"));
    EXPECT_FALSE(fs::exists(PrefsFile()));
}

// The check happens when the value is set, not when it is saved, so the earlier value under the
// key survives. 0xFF never occurs in UTF-8, 0xC3 needs a second byte after it, and JSON has no way
// to write NaN or infinity.
TEST_F(PlayerPrefsTest, ValuesTheFileCannotHoldAreRefusedAndChangeNothing) {
    PlayerPrefs::SetString("s", "kept");
    PlayerPrefs::SetFloat("f", 0.25f);
    EXPECT_THROW(PlayerPrefs::SetString("s", "\xff\xfe"), std::invalid_argument);
    EXPECT_THROW(PlayerPrefs::SetString("\xc3", "v"), std::invalid_argument);
    EXPECT_THROW(PlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(PlayerPrefs::SetFloat("f", INFINITY), std::invalid_argument);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.25f);
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
}

// Even reading throws logic_error instead of giving the default, so a missing folder shows at the
// first use and not as lost data later.
TEST(PersistentDataTest, AnEngineWithoutADataFolderRefusesToStoreAnything) {
    Engine engine(EngineOptions{});
    EXPECT_THROW(PersistentData::Path(), std::logic_error);
    EXPECT_THROW(PlayerPrefs::GetInt("a"), std::logic_error);
    EXPECT_THROW(PlayerPrefs::SetInt("a", 1), std::logic_error);
}

TEST(PersistentDataTest, IsTheFolderTheEngineWasGiven) {
    test::TempDir dir;
    Engine engine(EngineOptions{.dataFolder = dir.path()});
    EXPECT_EQ(PersistentData::Path(), dir.path());
}

} // namespace
} // namespace pelto
