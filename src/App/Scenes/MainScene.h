#pragma once

namespace pelto {

class SceneDirector;

// Registers the "Main" scene, where the stage modes live.
void RegisterMainScene(SceneDirector& scenes);

} // namespace pelto
