// Runs pelto with the given arguments and, in the window a person would play in, plays the snowball
// title and stage by hand through the platform's own event queue: a click on the settings gear,
// Escape to close the settings, a tap beside the buttons to start, drags steering right and left (one
// starting where the gear was), and then the window's close button in the middle of the stage. It
// prints what the clicks did, then whatever pelto prints (the summary last).
// usage: pelto_helper_WindowPlayer PELTO_ARGS...
#include "App/Application.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Platform/Window.h"
#include "Engine/UI/Graphic.h"
#include "Game/Snowball/GameManager.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace pelto;
using Action = Window::PointerAction;

// The rectangle of an interface element, in pixels from the bottom-left.
std::optional<Rect> RectOf(Engine& engine, const char* root, const char* path) {
    for (int i = 0; i < engine.scenes().sceneCount(); ++i) {
        for (SceneObject* r : engine.scenes().GetSceneAt(i).GetRootGameObjects()) {
            if (r->name == root) {
                if (Transform* t = r->transform().Find(path)) {
                    if (const Graphic* g = t->gameObject().GetComponent<Graphic>()) {
                        return g->screenRect;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

struct Play {
    int gearX = -1, gearY = -1; // window units from the top-left
    std::vector<std::string> notes;

    void BeforeFrame(int64_t frame, Engine& engine, Window* window) {
        if (!window) {
            return;
        }
        const int height = engine.screen().Height();
        const int besideX = 270, besideY = height - 600;
        const GameManager* game = engine.FindObjectOfType<GameManager>();
        switch (frame) {
        case 90:
            if (auto gear = RectOf(engine, "Canvas", "SafeArea/TitlePanel/SettingsButton")) {
                gearX = static_cast<int>(gear->Center().x);
                gearY = height - static_cast<int>(gear->Center().y);
                window->PostPointerEvent(Action::Down, gearX, gearY);
            } else {
                notes.push_back("no settings gear on the title");
            }
            break;
        case 93:
            window->PostPointerEvent(Action::Up, gearX, gearY);
            break;
        case 130:
            notes.push_back(SceneManager::GetSceneByName("SettingsDialog") ? "settings opened"
                                                                           : "settings not opened");
            window->PostKeyEvent(KeyCode::Escape, true);
            break;
        case 132:
            window->PostKeyEvent(KeyCode::Escape, false);
            break;
        case 165:
            notes.push_back(SceneManager::GetSceneByName("SettingsDialog") ? "settings still open"
                                                                           : "settings closed");
            notes.push_back(game && game->gameState == GameState::Title ? "title after the gear"
                                                                        : "left the title");
            window->PostPointerEvent(Action::Down, besideX, besideY);
            break;
        case 168:
            window->PostPointerEvent(Action::Up, besideX, besideY);
            break;
        case 190:
            notes.push_back(game && game->gameState == GameState::Running ? "running" : "not running");
            window->PostPointerEvent(Action::Down, 200, besideY);
            break;
        case 260:
            window->PostPointerEvent(Action::Up, 350, besideY);
            break;
        case 280:
            // Where the gear was: the title's buttons are gone, so this press steers.
            window->PostPointerEvent(Action::Down, gearX, gearY);
            break;
        case 330:
            window->PostPointerEvent(Action::Up, gearX - 150, gearY);
            break;
        case 420:
            window->PostCloseRequest();
            break;
        default:
            if (frame > 190 && frame <= 210) {
                window->PostPointerEvent(Action::Move, 200 + static_cast<int>(frame - 190) * 150 / 20,
                                         besideY);
            } else if (frame > 280 && frame <= 300 && gearX >= 0) {
                window->PostPointerEvent(Action::Move, gearX - static_cast<int>(frame - 280) * 150 / 20,
                                         gearY);
            }
            break;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Play play;
    ApplicationHooks hooks;
    hooks.beforeFrame = [&play](int64_t frame, Engine& engine, Window* window) {
        play.BeforeFrame(frame, engine, window);
    };
    const int code = RunApplication(args, std::cout, std::cerr, hooks);
    for (const std::string& note : play.notes) {
        std::cerr << "played: " << note << "\n";
    }
    return code;
}
