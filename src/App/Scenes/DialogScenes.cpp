/*
 * Builds the settings and quit dialogs from DialogBuilder's pieces and connects the buttons that
 * open, close or answer them. RegisterDialogScenes ties each scene name to its build function,
 * while the gear button and the back action ask DialogManager to open those same scenes. The
 * callbacks capture nothing and look the manager up when they run, so they do nothing if there is
 * none. SettingsDialog receives its toggles, sliders and close button through reference fields
 * filled in here.
 */
#include "App/Scenes/DialogScenes.h"

#include "App/Assets/GameSounds.h"
#include "App/Scenes/DialogBuilder.h"
#include "App/Scenes/InterfaceBuilder.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Toggle.h"
#include "Game/Common/SettingsDialog.h"
#include "Lib/Scene/BackButtonManager.h"
#include "Lib/Scene/DialogManager.h"
#include "Lib/Scene/DialogYesNo.h"
#include "Lib/Scene/GameScenes.h"
#include "Lib/UI/ButtonEventReceiver.h"
#include "Lib/UI/SyncButtonPressedColor.h"

namespace pelto {

namespace {

using D = DialogBuilder;

// Dialogs draw above the stage's interface, under the full-screen fade.
constexpr int kDialogSortingOrder = 100;

// Both dialogs call this, and an event system that is already current is reused, so opening a
// dialog over a stage does not add a second one.
void EnsureEventSystem() {
    if (!EventSystem::current()) {
        SceneObject::Create("EventSystem").AddComponent<EventSystem>();
    }
}

void BuildSettingsDialog() {
    // Held until the function returns, so the canvas, the controls and the references between them
    // are put together within one scope.
    ConstructionScope construction(Engine::Current());
    EnsureEventSystem();
    const D::Palette& p = D::Colors();
    Transform& safe = D::MakeCanvas("SettingsCanvas", kDialogSortingOrder);
    SceneObject& panel = D::MakePanel(safe, "SettingsPanel", Vector2(640, 920), "Settings");
    SettingsDialog& dialog = panel.AddComponent<SettingsDialog>();
    dialog.sampleSE = "se_singlepin";
    dialog.sampleVoice = GameSounds::CheerVoice;

    constexpr float kLabelX = -90, kSwitchX = 210, kFirstRow = 205, kRowStep = 158, kSliderWidth = 500;
    struct Row {
        const char* name;
        const char* text;
        Ref<Toggle>* toggle;
        Ref<Slider>* slider;
    };
    // Each row points at the dialog's own reference fields, so the loop below fills them directly.
    // A null slider marks a switch without a volume.
    const Row rows[] = {{"Music", "Music", &dialog.bgmToggle, &dialog.bgmSlider},
                        {"Effects", "Sound effects", &dialog.seToggle, &dialog.seSlider},
                        {"Voice", "Voice", &dialog.voiceToggle, &dialog.voiceSlider},
                        {"Vibration", "Vibration", &dialog.vibrationToggle, nullptr}};
    // The rows land at 205, 363, 521 and 679, with the sliders 72 lower at 277, 435 and 593. The
    // Close button, 100 tall and centred at 820, starts at 770, so another row would run into it
    // unless the panel grows.
    float top = kFirstRow;
    for (const Row& row : rows) {
        const std::string name = row.name;
        D::MakeLabel(panel, name + "Label", row.text, kLabelX, top, Vector2(360, 64), 40, p.ink, true);
        *row.toggle = &D::MakeSwitch(panel, name + "Switch", kSwitchX, top);
        if (row.slider) {
            *row.slider = &D::MakeSlider(panel, name + "Volume", 0, top + 72, kSliderWidth);
        }
        top += kRowStep;
    }
    dialog.closeButton = &D::MakeButton(panel, "CloseButton", "Close", p.accent, 0, 820, Vector2(320, 100));
}

void BuildQuitDialog() {
    ConstructionScope construction(Engine::Current());
    EnsureEventSystem();
    const D::Palette& p = D::Colors();
    Transform& safe = D::MakeCanvas("QuitCanvas", kDialogSortingOrder);
    SceneObject& panel = D::MakePanel(safe, "QuitPanel", Vector2(600, 420), "Quit the game?");
    panel.AddComponent<DialogYesNo>();
    D::MakeLabel(panel, "Message", "Your stages so far are kept.", 0, 200, Vector2(520, 60), 34, p.softInk,
                 false);
    // At 230 wide and 135 either side of the middle, the two buttons leave a 40 unit gap between
    // them and 50 units to the panel's edges.
    Button& no = D::MakeButton(panel, "NoButton", "No", p.cancel, -135, 320, Vector2(230, 96));
    Button& yes = D::MakeButton(panel, "YesButton", "Yes", p.confirm, 135, 320, Vector2(230, 96));
    no.onClick.AddListener([] {
        if (DialogManager* dialogs = DialogManager::Instance()) {
            dialogs->Close(GameScenes::ApplicationExitConfirmDialog);
        }
    });
    // Quitting is requested directly; the dialog is not closed first.
    yes.onClick.AddListener([] { Engine::Current().RequestQuit(); });
}

} // namespace

// The names come from the same enum values that are passed to DialogManager, which keeps
// registering and opening in step.
void RegisterDialogScenes(SceneDirector& scenes) {
    scenes.Register(ToString(GameScenes::SettingsDialog), [](Scene&) { BuildSettingsDialog(); });
    scenes.Register(ToString(GameScenes::ApplicationExitConfirmDialog), [](Scene&) { BuildQuitDialog(); });
}

// With the default corner anchor and offset, the centre lies 78 units in from both edges, so the
// 112 unit button keeps a 22 unit margin.
Button& AddSettingsButton(Transform& titlePanel, Vector2 anchor, Vector2 offset) {
    const D::Palette& p = D::Colors();
    SceneObject& o = SceneObject::Create("SettingsButton", &titlePanel);
    InterfaceBuilder::Place(o, anchor, Vector2(112, 112), offset);
    // The disc is painted white and tinted by the picture's colour. It is the part that takes the
    // taps, which keeps them from reaching the title panel behind.
    Image& back = InterfaceBuilder::Picture(
        o, Color(p.ink.r, p.ink.g, p.ink.b, 0.72f),
        InterfaceBuilder::Disc("SettingsButtonBack", Color::White(), Color(1, 1, 1, 0.55f), 96, 4), true);
    Button& button = o.AddComponent<Button>();
    button.targetGraphic = &back;
    SceneObject& gear = SceneObject::Create("Gear", &o.transform());
    InterfaceBuilder::Place(gear, Vector2(0.5f, 0.5f), Vector2(72, 72));
    InterfaceBuilder::Picture(gear, Color::White(), D::GearSprite());
    // The button is put together by hand because it carries a picture instead of a label; the
    // press darkening, sound and vibration match InterfaceBuilder::MakeButton.
    o.AddComponent<SyncButtonPressedColor>();
    ButtonEventReceiver& feedback = o.AddComponent<ButtonEventReceiver>();
    feedback.onClickPlaySEFilename = GameSounds::ButtonEffect;
    feedback.vibrationType = VibrationType::OnceWeak;
    button.onClick.AddListener([] {
        if (DialogManager* dialogs = DialogManager::Instance()) {
            dialogs->Open(GameScenes::SettingsDialog);
        }
    });
    return button;
}

// Sets the manager's generic action, so calling this again supplies a new one.
void AskBeforeQuitting(BackButtonManager& back) {
    back.SetGenericAction([] {
        if (DialogManager* dialogs = DialogManager::Instance()) {
            dialogs->Open(GameScenes::ApplicationExitConfirmDialog);
        }
    });
}

} // namespace pelto
