#include "App/Scenes/StageModeSwitch.h"

#include "App/Scenes/InterfaceBuilder.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Game/Stage/StageModeSetting.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace pelto {

StageModeSwitch& StageModeSwitch::Of(Engine& engine) {
    return engine.Subsystem<StageModeSwitch>();
}

void StageModeSwitch::Switch() {
    if (other.empty()) {
        return;
    }
    try {
        StageModeSetting::Save(other);
    } catch (const std::exception& e) {
        // The switch still happens for this run; only the next start forgets it.
        Log::Errorf("the stage mode '{}' could not be stored: {}", other, e.what());
    }
    Log::Infof("switching to the {} stage", other);
    requested = other;
    SceneManager::LoadScene("Main");
}

std::string StageModeSwitch::TakeRequest() {
    std::string taken;
    taken.swap(requested);
    return taken;
}

Button* StageModeSwitch::AddButton(Transform& parent, Vector2 anchor, Vector2 size, int fontSize, Color color,
                                   Color textColor) {
    StageModeSwitch& modes = Of(Engine::Current());
    if (modes.other.empty()) {
        return nullptr;
    }
    std::string name = modes.other;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    Button& button = InterfaceBuilder::MakeButton("StageModeButton", "StageModeLabel", parent,
                                                  "<b>PLAY " + name + "</b>", color, anchor, size, fontSize);
    button.transform().Find("StageModeLabel")->gameObject().GetComponent<Text>()->color = textColor;
    // A press reloads the scene: the handler reads the engine's switch then, not a captured one.
    button.onClick.AddListener([] { Of(Engine::Current()).Switch(); });
    return &button;
}

} // namespace pelto
