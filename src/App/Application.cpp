#include "App/Application.h"

#include "App/Assets/GameSounds.h"
#include "App/CommandLine.h"
#include "App/CourseCommand.h"
#include "App/DataFolder.h"
#include "App/GameWindow.h"
#include "App/Modes/GameModes.h"
#include "App/RunProfile.h"
#include "App/SaveCommand.h"
#include "App/Scenes/MainScene.h"
#include "App/TimeCommand.h"
#include "App/TimeServers.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Net/Network.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/UnreadableCopies.h"
#include "Game/Data/GameData.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Stage/StageModeRegistry.h"
#include "Game/Stage/StageModeSetting.h"
#include "Game/Stage/StageProgression.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Scene/InitializeEditorChecker.h"
#include "Lib/Scene/InitializeEngineSettings.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>
#include <variant>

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

nlohmann::ordered_json ToJson(const SummaryField& field) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, field.value);
}

// Draws one more frame and writes it to `file`; returns what went wrong, or nothing.
template <class F>
std::string TakeScreenshot(const std::string& file, GameWindow& gameWindow, F&& frame) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec) {
        return "the screenshot '" + file + "' has no usable path: " + ec.message();
    }
    // The file must come from this frame, not be left from an earlier run.
    const auto before = std::filesystem::file_time_type::clock::now();
    gameWindow.StartDrawing();
    ScreenCapture::CaptureScreenshot(path);
    frame();
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec || written < before - std::chrono::seconds(1)) {
        return "the screenshot could not be written to '" + path.string() + "'";
    }
    return "";
}

// The player's stored choice of mode, else the default. The run's engine comes after the window,
// which needs the mode decided, so the setting is read with a short-lived engine of its own.
std::string StoredStageMode(const StageModeRegistry& modes, const std::filesystem::path& dataFolder) {
    std::string stored;
    {
        EngineOptions options;
        options.dataFolder = dataFolder;
        Engine engine(options);
        PeltoStorageManager::Reset();
        stored = StageModeSetting::Load();
    }
    PeltoStorageManager::Reset();
    if (stored.empty()) {
        return modes.Default().name;
    }
    if (!modes.Find(stored)) {
        Log::Warningf("the stored stage mode '{}' is not one of {}; {} is played", stored, modes.Names(", "),
                      modes.Default().name);
        return modes.Default().name;
    }
    return stored;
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
    if (cl.course) {
        return RunCourseCommand(*cl.course, out, err);
    }
    if (cl.time) {
        return RunTimeCommand(cl.servers, cl.timeoutMs, out, err);
    }

    // Only a run that can save makes the folder and clears what interrupted saves left in it; the
    // commands that only read (save show, save export) leave the folder exactly as it was.
    const bool writes = cl.save == SaveCommand::None || cl.save == SaveCommand::Import;
    std::filesystem::path dataFolder;
    try {
        dataFolder = ResolveDataFolder(cl.dataDir);
        if (writes) {
            std::filesystem::create_directories(dataFolder);
            Files::RemoveDeadTemporaries(dataFolder);
            Files::RemoveDeadTemporaries(dataFolder / UnreadableCopies::FolderName);
        }
    } catch (const std::exception& e) {
        err << "pelto: cannot use the data folder '" << dataFolder.string() << "': " << e.what() << "\n";
        return 1;
    }

    if (cl.save != SaveCommand::None) {
        return RunSaveCommand(cl, dataFolder, out, err);
    }
    const StageModeRegistry& modes = GameModes();
    std::string modeName;
    try {
        modeName = cl.stage ? *cl.stage : StoredStageMode(modes, dataFolder);
    } catch (const std::exception& e) {
        err << "pelto: cannot read the stored stage mode in '" << dataFolder.string() << "': " << e.what()
            << "\n";
        return 1;
    }
    const StageMode& mode = *modes.Find(modeName);
    if (!mode.play) {
        err << "pelto: the " << mode.name << " stage is not built yet; only --stage "
            << modes.Names(" or ", true) << " can be played\n";
        return 2;
    }
    // The mode's content before anything else of the run: a broken asset stops it with one line that
    // names the file and the field, and no saved data is touched.
    std::shared_ptr<const void> content;
    if (mode.play->loadContent) {
        try {
            content = mode.play->loadContent(ResolveAssetsFolder(cl.assets));
        } catch (const std::exception& e) {
            err << "pelto: " << e.what() << "\n";
            return 1;
        }
    }
    // The mode is known only now when it was the stored one, and the ranges only with its content.
    for (const std::string& text : cl.tunes) {
        if (std::string error = mode.play->checkTunable(text, content.get()); !error.empty()) {
            err << "pelto: --tune " << text << ": " << error << " (the " << mode.name << " stage)\n\n"
                << Usage();
            return 2;
        }
    }

    // A person's window, else headless; headless screenshots draw in an offscreen one.
    std::unique_ptr<Window> window;
    WindowOptions windowOptions;
    windowOptions.width = cl.width;
    windowOptions.height = cl.height;
    if (!cl.headless) {
        try {
            window = Window::Open(windowOptions);
        } catch (const std::exception& e) {
            Log::Infof("no window: {}; running headless", e.what());
        }
    }
    const bool windowed = window != nullptr;
    if (!window && !cl.screenshot.empty()) {
        windowOptions.visible = false;
        windowOptions.vsync = false;
        try {
            window = Window::Open(windowOptions);
        } catch (const std::exception& e) {
            err << "pelto: cannot draw the screenshot '" << cl.screenshot << "': " << e.what() << "\n";
            return 1;
        }
    }
    if (windowed) {
        Log::Infof("window {}x{} on {}", window->Width(), window->Height(), window->RendererName());
    }
    // A player's window checks the clock against the build's servers; headless runs (tests, bots, CI)
    // ask none unless told, so no packet leaves the machine.
    std::vector<std::string> timeServers;
    std::optional<bool> internetReachable;
    try {
        timeServers = ResolveTimeServers(cl.servers, windowed);
        internetReachable = ForcedInternetReachable();
    } catch (const std::invalid_argument& e) {
        err << "pelto: " << e.what() << "\n";
        return 2;
    }

    EngineOptions options;
    // A window runs on the wall clock unless a frame length was asked for; headless frames are fixed.
    options.fixedFrameSeconds = windowed && !cl.fixedDtGiven ? 0.0 : cl.fixedDt;
    options.seed = cl.seed;
    options.dataFolder = dataFolder;
    options.audio = !cl.audio.empty() ? cl.audio : windowed ? "default" : "null";
    options.screenWidth = windowed ? window->Width() : cl.width;
    options.screenHeight = windowed ? window->Height() : cl.height;
    // The start-up settings (frame rate, single touch) run when the engine is made.
    InitializeEngineSettings::Install();
    InitializeEditorChecker::Install();
    Engine engine(options);
    Network::SetTimeServers(timeServers);
    Network::SetInternetReachable(internetReachable);
    std::optional<GameWindow> gameWindow;
    if (window) {
        gameWindow.emplace(engine, std::move(window), windowed);
    }
    // The record and the storage files belong to this run's data folder.
    PeltoStorageManager::Reset();
    GameDataManager::Reset();
    GameSounds::RegisterAll();
    MainSceneOptions sceneOptions;
    sceneOptions.mode = mode.name;
    sceneOptions.bot = cl.bot;
    sceneOptions.tunes = cl.tunes;
    sceneOptions.content = content;
    sceneOptions.assets = ResolveAssetsFolder(cl.assets);
    sceneOptions.askBeforeQuit = windowed;
    sceneOptions.showSaveProblems = windowed || !cl.screenshot.empty();
    const std::shared_ptr<StageProgression> progression =
        RegisterMainScene(engine.scenes(), modes, sceneOptions);
    const int stageBefore = progression->Stage();
    engine.scenes().LoadScene("Main");

    interrupted = false;
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    auto wallStart = std::chrono::steady_clock::now();
    int64_t frames = 0;
    RunProfile profile;
    auto frame = [&] {
        engine.Frame();
        ++frames;
        if (cl.profile) {
            profile.Record(engine, gameWindow && gameWindow->Drawing() ? &gameWindow->renderer().LastFrame()
                                                                       : nullptr);
        }
    };
    // Headless with nothing to end it, the title would wait for a tap that cannot come with the whole
    // of a core: such a run keeps to real time instead, and says once why nothing happens.
    const bool paced = !windowed && !cl.frames && !cl.bot;
    if (paced) {
        err << "pelto: headless, nothing happens without input: the title waits for a tap. Add --bot to "
               "let the bot play, or --frames N to stop after N frames. Running in real time until "
               "stopped (Ctrl+C).\n"
            << std::flush;
    }
    const auto frameLength = std::chrono::duration<double>(options.fixedFrameSeconds);
    while (!engine.quitRequested() && !interrupted && (!cl.frames || frames < *cl.frames)) {
        frame();
        if (paced) {
            std::this_thread::sleep_until(wallStart +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              frameLength * static_cast<double>(frames)));
        }
    }
    std::string screenshotError;
    if (!cl.screenshot.empty()) {
        screenshotError = TakeScreenshot(cl.screenshot, *gameWindow, frame);
    }
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    if (cl.profile) {
        out << profile.ToJson(gameWindow ? gameWindow->window().RendererName() : "none") << std::endl;
    }
    if (cl.summary) {
        const StageReport report = mode.play->report(engine);
        nlohmann::ordered_json summary;
        summary["mode"] = mode.name;
        summary["state"] = report.state;
        summary["stageBefore"] = stageBefore;
        summary["stageAfter"] = progression->Stage();
        summary["coins"] = progression->Record().coin;
        for (const SummaryField& field : report.fields) {
            summary[field.name] = ToJson(field);
        }
        // Only a result saves: a run that ends before it, or whose save failed, says false.
        summary["saved"] = progression->LastSave().value_or(false);
        summary["frames"] = frames;
        summary["simSeconds"] = Round(engine.time().unscaledTime, 2);
        summary["wallSeconds"] = Round(wallSeconds, 2);
        out << summary.dump() << std::endl;
    }
    int result = 0;
    // A window told the player already; a headless run (a script, a test) must not pass for a success.
    if (!windowed && progression->LastSave() == false) {
        const std::string& why = GameDataManager::LastSaveProblem(progression->RecordTag());
        err << "pelto: the progress could not be saved: " << (why.empty() ? "see the messages above" : why)
            << " (data folder " << dataFolder.string() << ")\n";
        result = 1;
    }
    if (!screenshotError.empty()) {
        err << "pelto: " << screenshotError << "\n";
        result = 1;
    }
    return result;
}

} // namespace pelto
