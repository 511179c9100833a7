/*
 * Drives the settings and quit dialogs over the snowball's Main scene with queued taps and Escape
 * presses, and checks which scenes are loaded, which settings apply or are stored, and whether the
 * run stands still. Tap positions are read from the laid-out interface, so they follow the layout.
 * The dialogs are scenes of their own beside Main, which take some frames to come and go, hence
 * the steps after opening and closing. Restart builds a new engine on the same data folder to show
 * what was really kept.
 */
#include "Game/Common/SettingsDialog.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Scene/BackButtonManager.h"
#include "Lib/Scene/DialogManager.h"
#include "Lib/Scene/DialogYesNo.h"
#include "Lib/Sound/SoundManager.h"
#include "Support/MainSceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

// The snowball's Main scene with its gear button, and the dialogs it opens over it, driven by taps and
// Escape presses through the engine's input.
class SettingsDialogTest : public test::MainSceneFixture {
protected:
    // Press and release get a frame each, so the engine sees the finger down before it is lifted
    // and a following tap starts afresh.
    void Tap(Vector2 at) {
        E().input().QueuePointerDown(at);
        Step();
        E().input().QueuePointerUp(at);
        Step();
    }
    // The key is let go within the helper, so calling it twice gives two presses, not one long
    // one.
    void PressEscape() {
        E().input().QueueKeyDown(KeyCode::Escape);
        Step();
        E().input().QueueKeyUp(KeyCode::Escape);
        Step();
    }
    // The picture's rectangle on screen, by the path of its object under a named root.
    Rect RectOf(const char* root, const std::string& path) {
        // A missing object or picture fails the test but still returns an empty rectangle, so the
        // test runs on instead of dereferencing null.
        SceneObject* o = Find(root, path);
        EXPECT_NE(o, nullptr) << root << "/" << path;
        const Graphic* g = o ? o->GetComponent<Graphic>() : nullptr;
        EXPECT_NE(g, nullptr) << path;
        return g ? g->screenRect : Rect();
    }
    // Looks through every loaded scene, because a dialog's canvas is not in Main. An empty path
    // means the root itself, and a root of the right name without the path does not end the
    // search.
    SceneObject* Find(const char* root, const std::string& path) {
        for (int i = 0; i < E().scenes().sceneCount(); ++i) {
            for (SceneObject* r : E().scenes().GetSceneAt(i).GetRootGameObjects()) {
                if (r->name == root) {
                    Transform* t = path.empty() ? &r->transform() : r->transform().Find(path);
                    if (t) {
                        return &t->gameObject();
                    }
                }
            }
        }
        return nullptr;
    }
    Vector2 Gear() { return RectOf("Canvas", "SafeArea/TitlePanel/SettingsButton").Center(); }
    Vector2 Control(const std::string& name) {
        return RectOf("SettingsCanvas", "SafeArea/SettingsPanel/" + name).Center();
    }
    // A point `share` of the way along a volume bar.
    Vector2 Along(const std::string& name, float share) {
        // Measured on the bar's own track: with a track 400 wide starting at x = 200, a share of
        // 0.25 gives x = 300, at half the track's height.
        const Rect r = RectOf("SettingsCanvas", "SafeArea/SettingsPanel/" + name + "/Track");
        return Vector2(r.x + r.width * share, r.y + r.height * 0.5f);
    }
    // True only while the scene is loaded. DialogManager::IsOpen differs: it answers from the
    // moment of asking, before the scene is there.
    bool Open(GameScenes scene) { return SceneManager::GetSceneByName(ToString(scene)) != nullptr; }
    SettingsDialog* Dialog() { return E().FindObjectOfType<SettingsDialog>(); }
    // The assertions leave this helper only, not the test that calls it, so a failure here is
    // reported while the caller carries on.
    void OpenSettings() {
        Tap(Gear());
        Step(2);
        ASSERT_TRUE(Open(GameScenes::SettingsDialog));
        ASSERT_NE(Dialog(), nullptr);
    }
    // A new engine on the same data folder, as the next start of the game.
    GameManager& Restart(MainSceneOptions options = {}) {
        // The order matters: the old engine goes first, since its closing may still store a volume
        // being set, and the caches go next, so the new engine reads the disk. Pointers and
        // references into the old engine end here, and callers have to fetch theirs again.
        engine.reset();
        ResetSaveCaches();
        Boot(EngineOptions{.seed = 3, .screenWidth = 1080, .screenHeight = 1920, .dataFolder = dir->path()});
        RegisterMainScene(E().scenes(), options);
        SceneManager::LoadScene("Main");
        Step(2);
        return Game();
    }
};

TEST_F(SettingsDialogTest, TheGearOnTheTitleOpensTheSettingsOverTheStageAndNoTapStartsTheRunMeanwhile) {
    GameManager& game = Load();
    ASSERT_FALSE(game.CheckTap(Gear())) << "a tap on the gear is a tap on the interface";
    OpenSettings();
    EXPECT_TRUE(Open(GameScenes::Main)) << "opened over Main, not in its place";
    EXPECT_EQ(game.gameState, GameState::Title);
    // A spot clear of the gear; the same point starts the run at the end of the test, so the open
    // dialog alone explains the refusal here.
    const Vector2 middle(Screen::Width() * 0.5f, Screen::Height() * 0.3f);
    EXPECT_FALSE(game.CheckTap(middle)) << "the shade takes every tap behind the dialog";
    Tap(middle);
    EXPECT_EQ(game.gameState, GameState::Title);
    EXPECT_EQ(Find("SettingsCanvas", "SafeArea/SettingsPanel/Title")->GetComponent<Text>()->text, "Settings");

    Tap(Control("CloseButton"));
    Step(3);
    EXPECT_FALSE(Open(GameScenes::SettingsDialog));
    // An open dialog keeps one action on this stack; one left behind would still be there to
    // answer a later Escape.
    EXPECT_TRUE(BackButtonManager::Instance()->backActionStack.empty()) << "its back handler went with it";
    Tap(middle);
    EXPECT_EQ(game.gameState, GameState::Running) << "with the dialog gone a tap starts the run";
}

TEST_F(SettingsDialogTest, EachControlChangesItsSettingAtOnceAndTheNextStartShowsIt) {
    Load();
    OpenSettings();
    SettingsDialog& dialog = *Dialog();
    for (Toggle* t : {dialog.bgmToggle.Get(), dialog.seToggle.Get(), dialog.voiceToggle.Get(),
                      dialog.vibrationToggle.Get()}) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isOn()) << "a first start has everything on";
    }
    for (Slider* s : {dialog.bgmSlider.Get(), dialog.seSlider.Get(), dialog.voiceSlider.Get()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->value(), 1.0f);
    }

    SoundManager& sound = *SoundManager::Instance();
    VibrationManager& vibration = *VibrationManager::Instance();
    struct Switch {
        const char* control;
        SoundType type;
        const char* key;
    };
    // Everything starts switched on, so one tap on each switch turns it off.
    for (const Switch& s : {Switch{"MusicSwitch", SoundType::BGM, "EnabledBGM"},
                            Switch{"EffectsSwitch", SoundType::SE, "EnabledSE"},
                            Switch{"VoiceSwitch", SoundType::Voice, "EnabledVoice"}}) {
        SCOPED_TRACE(s.control);
        Tap(Control(s.control));
        EXPECT_FALSE(sound.IsEnabled(s.type)) << "applied at once";
        // The fallback is true, so false can only come from a stored value.
        EXPECT_FALSE(PeltoStorageManager::LoadOrDefault(PeltoStorageFilename::Settings_Data, s.key, true))
            << "and kept";
    }
    Tap(Control("VibrationSwitch"));
    EXPECT_FALSE(vibration.IsEnable());

    struct Volume {
        const char* control;
        SoundType type;
        float share;
        const char* key;
    };
    // Each bar gets a share of its own, so a volume sent to the wrong sound type or stored under
    // the wrong key would show.
    for (const Volume& v : {Volume{"MusicVolume", SoundType::BGM, 0.25f, "VolumeBGM"},
                            Volume{"EffectsVolume", SoundType::SE, 0.6f, "VolumeSE"},
                            Volume{"VoiceVolume", SoundType::Voice, 0.4f, "VolumeVoice"}}) {
        SCOPED_TRACE(v.control);
        E().input().QueuePointerDown(Along(v.control, v.share));
        Step(4);
        EXPECT_NEAR(sound.GetVolume(v.type), v.share, 0.03f) << "heard at once, where the finger is";
        // Asks whether the key exists, since a read with a fallback could not tell an unwritten
        // volume from a stored one.
        EXPECT_FALSE(PeltoStorageManager::Exists(PeltoStorageFilename::Settings_Data, v.key))
            << "not written while the finger is still on the bar";
        E().input().QueuePointerUp(Along(v.control, v.share));
        Step();
        // The fallback of 1.0 is far outside the tolerance for all three shares, so a missing key
        // fails here.
        EXPECT_NEAR(PeltoStorageManager::LoadOrDefault(PeltoStorageFilename::Settings_Data, v.key, 1.0f),
                    v.share, 0.03f)
            << "kept once it lets go";
    }
    // Music back on: the switch goes both ways.
    Tap(Control("MusicSwitch"));
    EXPECT_TRUE(sound.IsEnabled(SoundType::BGM));
    EXPECT_TRUE(dialog.bgmToggle->isOn());

    // `dialog`, `sound` and `vibration` belong to the engine that goes now, which is why `next`
    // and `shown` are looked up afresh.
    Restart();
    SoundManager& next = *SoundManager::Instance();
    EXPECT_TRUE(next.IsEnabled(SoundType::BGM));
    EXPECT_FALSE(next.IsEnabled(SoundType::SE));
    EXPECT_FALSE(next.IsEnabled(SoundType::Voice));
    EXPECT_FALSE(VibrationManager::Instance()->IsEnable());
    EXPECT_NEAR(next.GetVolume(SoundType::BGM), 0.25f, 0.03f);
    EXPECT_NEAR(next.GetVolume(SoundType::SE), 0.6f, 0.03f);
    EXPECT_NEAR(next.GetVolume(SoundType::Voice), 0.4f, 0.03f);

    // The managers have the stored values by now; opening the dialog checks that its controls are
    // set from them too.
    OpenSettings();
    SettingsDialog& shown = *Dialog();
    EXPECT_TRUE(shown.bgmToggle->isOn());
    EXPECT_FALSE(shown.seToggle->isOn());
    EXPECT_FALSE(shown.voiceToggle->isOn());
    EXPECT_FALSE(shown.vibrationToggle->isOn());
    EXPECT_NEAR(shown.seSlider->value(), 0.6f, 0.03f);
    EXPECT_FALSE(shown.vibrationToggle->graphic->enabled()) << "an off switch shows its off picture";
}

TEST_F(SettingsDialogTest, EscapeClosesTheOpenDialogAndWithNoneOpenDoesNothingHeadless) {
    GameManager& game = Load();
    OpenSettings();
    PressEscape();
    Step(2);
    EXPECT_FALSE(Open(GameScenes::SettingsDialog));
    EXPECT_FALSE(DialogManager::Instance()->AnyOpen());
    EXPECT_TRUE(DialogManager::Instance()->openDialogs.empty());

    // Pressed three times, so that a request building up over several presses would show as well.
    for (int i = 0; i < 3; ++i) {
        PressEscape();
    }
    Step(3);
    EXPECT_FALSE(E().quitRequested()) << "Escape never quits by itself";
    // The options were left at their defaults, without `askBeforeQuit`, which the next test sets.
    EXPECT_FALSE(Open(GameScenes::ApplicationExitConfirmDialog)) << "headless there is no one to ask";
    EXPECT_EQ(E().scenes().sceneCount(), 1);
    EXPECT_EQ(game.gameState, GameState::Title);
}

TEST_F(SettingsDialogTest, InAWindowEscapeAsksWhetherToQuitAndOnlyYesQuits) {
    MainSceneOptions options;
    // This option is what brings up the question, so the behaviour of a window can be tried with
    // no window open.
    options.askBeforeQuit = true;
    Load(options);
    // Works out the place at each call, so the quit dialog has to be loaded by then.
    auto button = [this](const char* name) {
        return RectOf("QuitCanvas", std::string("SafeArea/QuitPanel/") + name).Center();
    };

    PressEscape();
    Step(2);
    ASSERT_TRUE(Open(GameScenes::ApplicationExitConfirmDialog));
    ASSERT_NE(E().FindObjectOfType<DialogYesNo>(), nullptr);
    EXPECT_EQ(Find("QuitCanvas", "SafeArea/QuitPanel/Title")->GetComponent<Text>()->text, "Quit the game?");
    Tap(button("NoButton"));
    Step(3);
    EXPECT_FALSE(Open(GameScenes::ApplicationExitConfirmDialog)) << "no closes the question";
    EXPECT_FALSE(E().quitRequested());

    PressEscape();
    Step(2);
    ASSERT_TRUE(Open(GameScenes::ApplicationExitConfirmDialog));
    // With the question open, Escape goes to it and counts as a no, rather than asking a second
    // time or quitting.
    PressEscape();
    Step(3);
    EXPECT_FALSE(Open(GameScenes::ApplicationExitConfirmDialog)) << "the back button closes the question too";
    EXPECT_FALSE(E().quitRequested());

    // With the settings open, Escape closes them and asks nothing.
    OpenSettings();
    PressEscape();
    Step(3);
    EXPECT_FALSE(Open(GameScenes::SettingsDialog));
    EXPECT_FALSE(Open(GameScenes::ApplicationExitConfirmDialog));

    // Asked once more after two refusals, which shows that neither of them put an end to the
    // asking.
    PressEscape();
    Step(2);
    ASSERT_TRUE(Open(GameScenes::ApplicationExitConfirmDialog));
    EXPECT_FALSE(E().quitRequested());
    Tap(button("YesButton"));
    // Only a request is set, so the engine is still there to be read; it is due by the end of the
    // tap, with no further steps.
    EXPECT_TRUE(E().quitRequested());
}

TEST_F(SettingsDialogTest, ADialogOpensOnceHoweverOftenItIsAskedForAndAQuickCloseStillClosesIt) {
    Load();
    DialogManager& dialogs = *DialogManager::Instance();
    EXPECT_TRUE(dialogs.Open(GameScenes::SettingsDialog));
    // Refused because the manager notes a dialog when it is asked for and not when its scene
    // arrives; otherwise two taps in a row would load two copies.
    EXPECT_FALSE(dialogs.Open(GameScenes::SettingsDialog)) << "asked again while it loads";
    EXPECT_TRUE(dialogs.IsOpen(GameScenes::SettingsDialog));
    // Closed in the same frame it was asked for, before its scene has loaded.
    PressEscape();
    // The close counts at once for the manager, though the scene may still be on its way; the six
    // frames that follow let it arrive and be taken down.
    EXPECT_FALSE(dialogs.IsOpen(GameScenes::SettingsDialog));
    Step(6);
    EXPECT_FALSE(Open(GameScenes::SettingsDialog)) << "it loaded, then went";
    EXPECT_TRUE(dialogs.openDialogs.empty());
    EXPECT_EQ(E().scenes().sceneCount(), 1);

    // Two taps with no wait for the dialog in between, as an impatient player would make them.
    Tap(Gear());
    Tap(Gear());
    Step(3);
    int copies = 0;
    for (int i = 0; i < E().scenes().sceneCount(); ++i) {
        copies += E().scenes().GetSceneAt(i).name() == "SettingsDialog";
    }
    EXPECT_EQ(copies, 1);
    // One action for the one dialog, so a single Escape is enough to close it.
    EXPECT_EQ(BackButtonManager::Instance()->backActionStack.size(), 1u);
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(SettingsDialogTest, TheRunStandsStillWhileADialogIsOpenAndGoesOnOnceItHasGone) {
    MainSceneOptions options;
    options.askBeforeQuit = true;
    GameManager& game = Load(options);
    Tap(Vector2(Screen::Width() * 0.5f, Screen::Height() * 0.3f));
    ASSERT_EQ(game.gameState, GameState::Running);
    // Gets the ball rolling first, so that standing still later is a change.
    Step(20);
    auto ballZ = [&game] { return game.snowBall->transform().position().z; };

    PressEscape();
    Step(2);
    ASSERT_TRUE(Open(GameScenes::ApplicationExitConfirmDialog));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    const float stopped = ballZ();
    Step(30);
    // Compared exactly: with the time scale at 0 the ball may not creep even by a rounding error
    // in thirty frames.
    EXPECT_EQ(ballZ(), stopped) << "the ball waits for the answer";
    EXPECT_EQ(game.gameState, GameState::Running);

    PressEscape();
    Step(3);
    ASSERT_FALSE(Open(GameScenes::ApplicationExitConfirmDialog));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Step(10);
    // Ten frames have to bring more than 0.1 of travel, so a tiny jitter does not pass for rolling
    // on.
    EXPECT_GT(ballZ(), stopped + 0.1f) << "and rolls on once the question has gone";

    // A reload with a dialog open (the stage restarts under it) gives the time back too.
    PressEscape();
    Step(2);
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    // Here the dialog goes with the reload and not through its own closing, so the time scale has
    // to be given back on this path too, or the new stage would start frozen.
    SceneManager::LoadScene("Main");
    Step(2);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Open(GameScenes::ApplicationExitConfirmDialog));
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(SettingsDialogTest, SettingTheEffectsOrVoiceLetsThePlayerHearWhatTheyChose) {
    Load();
    OpenSettings();
    SoundManager& sound = *SoundManager::Instance();
    // Counts the entries of that name that are still playing, so a sound that has ended but
    // remains in the list does not count.
    auto playing = [](const std::vector<SoundManager::PlayingAudio>& list, const std::string& name) {
        int n = 0;
        for (const auto& p : list) {
            n += p.Name() == name && p.IsPlaying();
        }
        return n;
    };
    // Held for three frames before the release, because a sample at every change of the bar would
    // be a stutter.
    E().input().QueuePointerDown(Along("EffectsVolume", 0.5f));
    Step(3);
    EXPECT_EQ(playing(sound.seSourceList, "se_singlepin"), 0) << "nothing while the finger moves the bar";
    E().input().QueuePointerUp(Along("EffectsVolume", 0.5f));
    Step();
    EXPECT_EQ(playing(sound.seSourceList, "se_singlepin"), 1) << "one sample once it lets go";

    Tap(Control("VoiceSwitch"));
    EXPECT_EQ(playing(sound.voiceSourceList, "voice_cheer"), 0) << "switching off is silent";
    // The voice starts switched on, so the first tap turned it off and this one turns it on again,
    // which is when the sample is due.
    Tap(Control("VoiceSwitch"));
    EXPECT_EQ(playing(sound.voiceSourceList, "voice_cheer"), 1);
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(SettingsDialogTest, AVolumeStillBeingSetIsKeptWhenTheDialogClosesUnderTheFinger) {
    Load();
    OpenSettings();
    const Vector2 finger = Along("MusicVolume", 0.3f);
    E().input().QueuePointerDown(finger);
    Step(3);
    // Nothing is stored while the finger is down, so the value found after closing must have been
    // written by the closing itself.
    ASSERT_FALSE(PeltoStorageManager::Exists(PeltoStorageFilename::Settings_Data, "VolumeBGM"));
    PressEscape(); // the finger is still down
    Step(3);
    ASSERT_FALSE(Open(GameScenes::SettingsDialog));
    EXPECT_NEAR(PeltoStorageManager::LoadOrDefault(PeltoStorageFilename::Settings_Data, "VolumeBGM", 1.0f),
                0.3f, 0.03f);
    // The finger lifts after its bar has gone; this late release must not disturb what was kept.
    E().input().QueuePointerUp(finger);
    Step();
    Restart();
    EXPECT_NEAR(SoundManager::Instance()->GetVolume(SoundType::BGM), 0.3f, 0.03f);

    // The game closing with a finger on the bar keeps what it was set to as well.
    OpenSettings();
    // Far from the 0.3 stored before, so finding the old value after the restart would fail.
    const Vector2 again = Along("MusicVolume", 0.7f);
    E().input().QueuePointerDown(again);
    Step(3);
    // No release and no Escape this time: tearing down the engine is the last chance to store the
    // volume, and it comes before the caches are dropped.
    Restart();
    EXPECT_NEAR(SoundManager::Instance()->GetVolume(SoundType::BGM), 0.7f, 0.03f);
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(SettingsDialogTest, ADialogComesInOverAFewFramesOfTheRealClockAndTakesTapsFromTheStart) {
    Load();
    // Opened through the manager instead of the gear, because a tap takes two frames of its own
    // and the fade is checked early.
    DialogManager::Instance()->Open(GameScenes::SettingsDialog);
    Step(2);
    ASSERT_TRUE(Open(GameScenes::SettingsDialog));
    const CanvasGroup* group = Find("SettingsCanvas", "")->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Two frames in, the fade has to be under way but not yet halfway.
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 0.5f) << "just come in";
    // Tapped while the dialog is still fading in, so the controls may not wait for full opacity.
    Tap(Control("MusicSwitch"));
    EXPECT_FALSE(SoundManager::Instance()->IsEnabled(SoundType::BGM)) << "a quick tap is not lost";
    // At sixty frames a second this is about nine more; a fade that ran on the stopped stage clock
    // would never reach 1.
    StepSeconds(0.15); // the stage's clock stands still meanwhile: this is the real one
    EXPECT_EQ(group->alpha, 1.0f);
}

} // namespace
} // namespace pelto
