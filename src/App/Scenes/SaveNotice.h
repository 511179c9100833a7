#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <memory>
#include <string>

namespace pelto {

class SceneObject;
class StageProgression;
class Text;

// One line at the top of the screen while the player's progress could not be saved, and why ("the
// disk is full", "the data folder is read-only"). The game goes on; the line goes once a later save
// succeeds. It builds its own small canvas that takes no taps.
class SaveNotice : public Behaviour {
public:
    static constexpr int SortingOrder = 90; // over the stage's interface, under the dialogs

    std::shared_ptr<StageProgression> progression;

    // The line being shown; empty when none is.
    std::string Shown() const;

    void Update() override;

private:
    void Show(const std::string& line);
    void Hide();

    Ref<SceneObject> canvas;
    Ref<Text> label;
};

} // namespace pelto
