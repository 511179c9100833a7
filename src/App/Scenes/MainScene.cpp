#include "App/Scenes/MainScene.h"

#include "Engine/Core/Engine.h"

namespace pelto {

void RegisterMainScene(SceneDirector& scenes) {
    // The stages fill this scene in; until then it holds only its camera rig's root.
    scenes.Register("Main", [](Scene&) { SceneObject::Create("Main"); });
}

} // namespace pelto
