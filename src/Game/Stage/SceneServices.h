#pragma once

namespace pelto {

// The scene-wide managers every stage mode's Main scene reaches through their instances: scene
// transitions, sound, vibration and the full-screen fade.
class SceneServices {
public:
    // Creates them in the scene being built.
    static void Build();
};

} // namespace pelto
