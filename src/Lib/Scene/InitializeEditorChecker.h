#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

class Engine;

// Its start-up hook has work only in the editor's play mode, which a device never has.
class InitializeEditorChecker : public Behaviour {
public:
    static constexpr const char* StartupName = "InitializeEditorChecker";

    static void OnEngineStart(Engine& engine);
    static void Install();
};

} // namespace pelto
