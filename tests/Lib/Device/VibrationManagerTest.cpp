/*
 * Runs the vibration manager against a recording Java bridge and a temporary data folder, and
 * judges it by what the bridge's transcript holds and what ends up in the settings file. The
 * fixture installs the bridge, boots the engine on the folder and restores the process-wide state
 * afterwards. `Restart` empties the settings cache and boots again on the same folder, so a
 * setting comes back only if it reached the disk. An empty transcript means nothing was asked of
 * the device.
 */
#include "Lib/Device/VibrationManager.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/RecordingJavaBridge.h"
#include "Engine/Storage/Files.h"
#include "Lib/Data/Const.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Device/NativeUtils.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pelto {
namespace {

using ::testing::IsEmpty;
using ::testing::Not;

struct Operation {
    const char* name;
    std::function<void(VibrationManager&)> play;
};

// The six direct methods plus two calls through `PlayVibration`. The lambdas take the manager as
// an argument, so one table serves managers made in different runs.
const Operation Operations[] = {
    {"Once", [](VibrationManager& m) { m.PlayVibrationOnce(); }},
    {"OnceStrong", [](VibrationManager& m) { m.PlayVibrationOnceStrong(); }},
    {"OnceWeak", [](VibrationManager& m) { m.PlayVibrationOnceWeak(); }},
    {"DoubleStrong", [](VibrationManager& m) { m.PlayVibrationDoubleStrong(); }},
    {"DoubleWeak", [](VibrationManager& m) { m.PlayVibrationDoubleWeak(); }},
    {"Triple", [](VibrationManager& m) { m.PlayVibrationTriple(); }},
    {"PlayVibration(Once)", [](VibrationManager& m) { m.PlayVibration(VibrationType::Once); }},
    {"PlayVibration(Triple)", [](VibrationManager& m) { m.PlayVibration(VibrationType::Triple); }},
};

// The settings cache is process-wide: each test starts and ends with it empty, as a fresh run would.
class VibrationManagerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        PeltoStorageManager::Reset();
        Boot(EngineOptions{.dataFolder = dir.path()});
        // The bridge that was current is kept, because `TearDown` has to put it back for whatever
        // runs next in this process.
        previous = JavaBridge::SetCurrent(bridge);
        bridge->SetActivity("activity");
        bridge->SetResult("getSystemService", bridge->DefineObject("vibrator"));
        bridge->SetStaticField(NativeUtils::BuildVersionClass, "SDK_INT", JavaValue::Int(25));
    }
    void TearDown() override {
        // The hook goes first: the test for a failing write leaves it installed, and it would
        // otherwise outlive that test.
        Files::SetFaultHook(nullptr);
        JavaBridge::SetCurrent(previous);
        PeltoStorageManager::Reset();
        EngineFixture::TearDown();
    }

    // A new run of the game on the same data folder.
    void Restart() {
        // Without this reset the next load could be answered from memory, and a restart would
        // prove nothing about the file. The bridge and its scripted answers stay in place.
        PeltoStorageManager::Reset();
        Boot(EngineOptions{.dataFolder = dir.path()});
    }
    VibrationManager& MakeManager(const char* name = "VibrationManager") {
        return SceneObject::Create(name).AddComponent<VibrationManager>();
    }
    bool SettingsFileExists() const { return std::filesystem::exists(dir.path() / "Settings_Data.pelto"); }

    test::TempDir dir;
    std::shared_ptr<RecordingJavaBridge> bridge = std::make_shared<RecordingJavaBridge>();
    std::shared_ptr<JavaBridge> previous;
};

TEST_F(VibrationManagerTest, AFirstStartWithNoSettingsFileVibratesAndWritesNothing) {
    VibrationManager& manager = MakeManager();
    EXPECT_TRUE(manager.IsEnable());
    for (const Operation& op : Operations) {
        // Cleared before each operation, so that calls recorded for an earlier one cannot hide one
        // that does nothing.
        bridge->ClearCalls();
        op.play(manager);
        EXPECT_THAT(bridge->Transcript(), Not(IsEmpty())) << op.name;
    }
    // Checked once after the whole table: every Java reference the operations opened must have
    // been released again.
    EXPECT_THAT(bridge->OpenReferences(), IsEmpty());
    EXPECT_FALSE(SettingsFileExists());
}

TEST_F(VibrationManagerTest, AfterSaveEnableFalseNothingReachesTheBridgeAndTheChoiceSurvivesARestart) {
    {
        VibrationManager& manager = MakeManager();
        manager.SaveEnable(false);
        EXPECT_FALSE(manager.IsEnable());
        EXPECT_TRUE(SettingsFileExists());
        // A manager still alive would make the next one remove itself, so each one is destroyed
        // before its successor is made.
        DestroyImmediate(manager.gameObject());
    }

    // Run 0 makes a new manager in the same process; run 1 makes one after a restart, when the
    // choice can only come from the file.
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            Restart();
        }
        VibrationManager& manager = MakeManager();
        EXPECT_FALSE(manager.IsEnable()) << "run " << run;
        for (const Operation& op : Operations) {
            op.play(manager);
        }
        EXPECT_THAT(bridge->Transcript(), IsEmpty()) << "run " << run;
        DestroyImmediate(manager.gameObject());
    }

    MakeManager().SaveEnable(true);
    Restart();
    VibrationManager& manager = MakeManager();
    EXPECT_TRUE(manager.IsEnable());
    manager.PlayVibration(VibrationType::Triple);
    EXPECT_THAT(bridge->Transcript(), Not(IsEmpty()));
}

TEST_F(VibrationManagerTest, TheSwitchIsReadFromTheSettingsFileUnderTheVibrationKey) {
    // Written straight to storage with no manager involved, so the `false` seen after the restart
    // is the stored one and not the default, which is true.
    PeltoStorageManager::Save<bool>(PeltoStorageFilename::Settings_Data, Const::VibrationTag, false);
    Restart();
    EXPECT_FALSE(MakeManager().IsEnable());
    EXPECT_FALSE(PeltoStorageManager::Load<bool>(PeltoStorageFilename::Settings_Data, "Vibration"));
}

TEST_F(VibrationManagerTest, AStoredSettingOfTheWrongTypeGivesTheDefaultWithAWarning) {
    // Both values are strings under a key read as a bool. "0.0" looks like a zero, yet it must
    // give the default, true, just as "off" does.
    for (const char* value : {"off", "0.0"}) {
        SCOPED_TRACE(value);
        PeltoStorageManager::Save<std::string>(PeltoStorageFilename::Settings_Data, Const::VibrationTag,
                                               value);
        PeltoStorageManager::Save<float>(PeltoStorageFilename::Settings_Data, "VolumeSE", 0.5f);
        Restart();
        // Capturing starts after the restart, so the single expected warning comes from making the
        // manager and reading its switch.
        LogCapture log;
        VibrationManager* manager = nullptr;
        EXPECT_NO_THROW(manager = &MakeManager());
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->IsEnable());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("Vibration"));
        manager->PlayVibrationOnce();
        EXPECT_THAT(bridge->Transcript(), Not(IsEmpty()));
        bridge->ClearCalls();
        DestroyImmediate(manager->gameObject());
    }
}

TEST_F(VibrationManagerTest, AChoiceThatCannotBeStoredLeavesTheSwitchAsItWas) {
    VibrationManager& manager = MakeManager();
    // Only writes fail, with "no space left on device"; returning 0 lets the other file operations
    // go ahead.
    Files::SetFaultHook(
        [](FileOp op, const std::filesystem::path&) { return op == FileOp::Write ? ENOSPC : 0; });
    EXPECT_ANY_THROW(manager.SaveEnable(false));
    // The switch in memory must not run ahead of the file: a failed save leaves it on, and
    // vibration still works.
    EXPECT_TRUE(manager.IsEnable());
    manager.PlayVibrationOnce();
    EXPECT_THAT(bridge->Transcript(), Not(IsEmpty()));
}

TEST_F(VibrationManagerTest, ASecondManagerRemovesItselfAndTheFirstStays) {
    VibrationManager& first = MakeManager("first");
    first.SaveEnable(false);
    SceneObject& other = SceneObject::Create("second");
    other.AddComponent<VibrationManager>();
    // The second component is already gone when `AddComponent` returns, so it is looked up again
    // and the returned reference is not used.
    EXPECT_EQ(other.GetComponent<VibrationManager>(), nullptr);
    EXPECT_EQ(VibrationManager::Instance(), &first);

    // Managers built with their scene: the first one built wins.
    Boot(EngineOptions{.dataFolder = dir.path()});
    VibrationManager* winner = nullptr;
    SceneObject* loser = nullptr;
    {
        ConstructionScope scope(E());
        winner = &MakeManager("first");
        loser = &SceneObject::Create("second");
        loser->AddComponent<VibrationManager>();
    }
    EXPECT_EQ(VibrationManager::Instance(), winner);
    EXPECT_EQ(loser->GetComponent<VibrationManager>(), nullptr);
    // The `false` saved by the first manager before the new boot still holds, and the losing
    // manager has not changed it.
    EXPECT_FALSE(winner->IsEnable());
}

} // namespace
} // namespace pelto
