/*
 * Maps each stage state to a fixed string; the switch has no default, so a value that matches no
 * case drops to the last return.
 */
#include "Game/Snowball/GameState.h"

namespace pelto {

const char* ToString(GameState state) {
    switch (state) {
    case GameState::None:
        return "None";
    case GameState::Title:
        return "Title";
    case GameState::Continue:
        return "Continue";
    case GameState::Running:
        return "Running";
    case GameState::Fail:
        return "Fail";
    case GameState::Goal:
        return "Goal";
    case GameState::Result:
        return "Result";
    }
    return "None";
}

} // namespace pelto
