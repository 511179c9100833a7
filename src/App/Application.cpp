#include "App/Application.h"

#include "App/Assets/GameSounds.h"
#include "App/CommandLine.h"
#include "App/DataFolder.h"
#include "App/SaveCommand.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <ostream>

namespace pelto {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

double Round(double v, int digits) {
    double f = std::pow(10.0, digits);
    return std::round(v * f) / f;
}

} // namespace

int RunApplication(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "pelto: " << parsed.error << "\n\n" << Usage();
        return 2;
    }
    const CommandLine& cl = parsed.options;
    if (cl.help) {
        out << Usage();
        return 0;
    }

    std::filesystem::path dataFolder;
    try {
        dataFolder = ResolveDataFolder(cl.dataDir);
        std::filesystem::create_directories(dataFolder);
    } catch (const std::exception& e) {
        err << "pelto: cannot use the data folder '" << dataFolder.string() << "': " << e.what() << "\n";
        return 1;
    }

    if (cl.save != SaveCommand::None) {
        return RunSaveCommand(cl, dataFolder, out, err);
    }

    if (!cl.headless) {
        Log::Info("this build has no window yet: running headless");
    }

    EngineOptions options;
    options.fixedFrameSeconds = cl.fixedDt;
    options.seed = cl.seed;
    options.dataFolder = dataFolder;
    options.audio = !cl.audio.empty() ? cl.audio : cl.headless ? "null" : "default";
    Engine engine(options);
    GameSounds::RegisterAll();
    RegisterMainScene(engine.Scenes());
    engine.Scenes().LoadScene("Main");

    interrupted = false;
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    auto wallStart = std::chrono::steady_clock::now();
    int64_t frames = 0;
    while (!engine.QuitRequested() && !interrupted && (!cl.frames || frames < *cl.frames)) {
        engine.Frame();
        ++frames;
    }
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    if (cl.summary) {
        nlohmann::ordered_json summary;
        summary["frames"] = frames;
        summary["simSeconds"] = Round(engine.TimeData().unscaledTime, 2);
        summary["wallSeconds"] = Round(wallSeconds, 2);
        out << summary.dump() << std::endl;
    }
    return 0;
}

} // namespace pelto
