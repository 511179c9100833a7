#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace pelto {

class Engine;
class Window;

// What a program that drives the game (a test playing in a window as a person would) adds to a run.
struct ApplicationHooks {
    // Called before each frame with the frames run so far, the engine, and the window a person plays
    // in (null headless and in a replay).
    std::function<void(int64_t frames, Engine& engine, Window* window)> beforeFrame;
};

// The whole program behind main(): parses the arguments, boots the engine, loads "Main", runs the
// frames and prints the summary. Returns the process exit code (2 for bad arguments).
int RunApplication(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunApplication(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const ApplicationHooks& hooks);

} // namespace pelto
