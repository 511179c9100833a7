/*
 * Opens and closes dialogs through the DialogManager and watches four things that have to stay in
 * step: the loaded scenes, the list of open dialogs, the back button's stack of handlers and the
 * time scale. SetUp loads a Main scene with the three managers that work together. Opening a
 * dialog pushes a handler and normally stops time; closing it, by Escape or by code, takes the
 * handler away, and time returns when the last dialog has gone.
 */
#include "Lib/Scene/DialogManager.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Lib/Scene/BackButtonManager.h"
#include "Lib/Scene/TransitionManager.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

// A Main scene with the three managers and two dialog scenes of one object each.
class DialogManagerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        E().scenes().Register("Main", [](Scene&) {
            SceneObject::Create("TransitionManager").AddComponent<TransitionManager>();
            SceneObject::Create("BackButtonManager").AddComponent<BackButtonManager>();
            SceneObject::Create("DialogManager").AddComponent<DialogManager>();
        });
        for (const char* dialog : {"SettingsDialog", "AvatarDialog"}) {
            // The names must match ToString of the GameScenes values, as Loaded looks scenes up by
            // that text.
            E().scenes().Register(dialog, [](Scene&) { SceneObject::Create("Panel"); });
        }
        SceneManager::LoadScene("Main");
        Step();
        dialogs = DialogManager::Instance();
        back = BackButtonManager::Instance();
        ASSERT_NE(dialogs, nullptr);
    }

    // Press and release get a frame each, so a second call counts as a new press.
    void PressEscape() {
        E().input().QueueKeyDown(KeyCode::Escape);
        Step();
        E().input().QueueKeyUp(KeyCode::Escape);
        Step();
    }
    bool Loaded(GameScenes scene) { return SceneManager::GetSceneByName(ToString(scene)) != nullptr; }

    DialogManager* dialogs = nullptr;
    BackButtonManager* back = nullptr;
};

TEST_F(DialogManagerTest, TheBackButtonClosesTheNewestDialogFirst) {
    ASSERT_TRUE(dialogs->Open(GameScenes::SettingsDialog));
    Step(2);
    ASSERT_TRUE(dialogs->Open(GameScenes::AvatarDialog));
    Step(2);
    ASSERT_TRUE(Loaded(GameScenes::SettingsDialog) && Loaded(GameScenes::AvatarDialog));
    EXPECT_EQ(back->backActionStack.size(), 2u);

    PressEscape();
    Step(2);
    EXPECT_FALSE(Loaded(GameScenes::AvatarDialog));
    EXPECT_TRUE(Loaded(GameScenes::SettingsDialog));
    // Closing one of two dialogs must not restart time; frames go on being stepped at scale 0, so
    // Escape still works.
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "one is still open";
    PressEscape();
    Step(2);
    EXPECT_FALSE(Loaded(GameScenes::SettingsDialog));
    EXPECT_TRUE(dialogs->openDialogs.empty());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(DialogManagerTest, ClosingByCodeTakesTheTopHandlerWithItAndClosingWhatIsNotOpenDoesNothing) {
    dialogs->Close(GameScenes::SettingsDialog);
    EXPECT_TRUE(back->backActionStack.empty());
    ASSERT_TRUE(dialogs->Open(GameScenes::SettingsDialog));
    Step(2);
    dialogs->Close(GameScenes::SettingsDialog);
    // Checked before any frame has run: the handler goes at once, while the scene needs some
    // frames to unload.
    EXPECT_TRUE(back->backActionStack.empty());
    EXPECT_FALSE(dialogs->IsOpen(GameScenes::SettingsDialog));
    dialogs->Close(GameScenes::SettingsDialog); // already closing
    Step(3);
    EXPECT_FALSE(Loaded(GameScenes::SettingsDialog));
    EXPECT_TRUE(dialogs->openDialogs.empty());
}

TEST_F(DialogManagerTest, AGameThatKeepsItsOwnTimeScaleCanSayDialogsDoNotPause) {
    Time::SetTimeScale(0.5f);
    dialogs->pauseWhileOpen = false;
    ASSERT_TRUE(dialogs->Open(GameScenes::SettingsDialog));
    Step(2);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    dialogs->pauseWhileOpen = true;
    // This dialog never paused anything, so closing it must leave 0.5 alone. Had it set the scale
    // to 1, the next Open would remember 1 and the last check would fail.
    dialogs->Close(GameScenes::SettingsDialog);
    Step(3);
    ASSERT_TRUE(dialogs->Open(GameScenes::SettingsDialog));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    PressEscape();
    Step(3);
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the scale it had comes back, not 1";
}

TEST_F(DialogManagerTest, WithoutTheOtherManagersNothingOpensAndTheMissingOneIsNamed) {
    Destroy(TransitionManager::Instance()->gameObject());
    Step();
    // Cleared after the manager has gone, so the message found below comes from Open.
    log.Clear();
    EXPECT_FALSE(dialogs->Open(GameScenes::SettingsDialog));
    EXPECT_TRUE(log.Contains("TransitionManager is nothing."));
    // A refused Open leaves nothing half done: no entry, no handler and no pause.
    EXPECT_TRUE(dialogs->openDialogs.empty());
    EXPECT_TRUE(back->backActionStack.empty());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

} // namespace
} // namespace pelto
