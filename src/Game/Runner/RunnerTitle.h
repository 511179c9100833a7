#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <string>

namespace pelto {

class SceneObject;

// The runner's title: the stage waits behind it with its controller's object inactive. The first
// press on the panel (not on one of its controls) hides the panel and wakes the controller, whose
// start lays the stage out and sets the player running. With no panel the stage starts at once.
class RunnerTitle : public Behaviour {
public:
    Ref<SceneObject> titlePanel;
    Ref<SceneObject> stageManagerObject;
    // The music that plays from the title on (a name among the music clips); empty: none.
    std::string music;

    void Start() override;
    void Update() override;

    // Hides the panel and wakes the controller; nothing once it has started.
    void BeginStage();
    bool started() const { return started_; }

private:
    bool started_ = false;
};

} // namespace pelto
