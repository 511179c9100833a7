#include "App/Application.h"

#include "App/Assets/GameSounds.h"
#include "App/CommandLine.h"
#include "App/CourseCommand.h"
#include "App/DataFolder.h"
#include "App/GameWindow.h"
#include "App/Modes/GameModes.h"
#include "App/Recording/PlayRecorder.h"
#include "App/Recording/PlayReplayer.h"
#include "App/Recording/ReplayFolder.h"
#include "App/RunProfile.h"
#include "App/SaveCommand.h"
#include "App/Scenes/MainScene.h"
#include "App/TimeCommand.h"
#include "App/TimeServers.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Net/Network.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/UnreadableCopies.h"
#include "Game/BuildSettings.h"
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
    return RunApplication(args, out, err, ApplicationHooks{});
}

int RunApplication(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const ApplicationHooks& hooks) {
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "pelto: " << parsed.error << "\n\n" << Usage();
        return 2;
    }
    CommandLine& cl = parsed.options;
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

    // A replay runs as its recording says, from the data it started with, in a folder of its own.
    std::optional<PlayRecording> replay;
    std::optional<ReplayFolder> replayFolder;
    if (!cl.replay.empty()) {
        try {
            replay = PlayRecording::Read(cl.replay);
            replayFolder.emplace(cl.dataDir, replay->files);
        } catch (const std::exception& e) {
            err << "pelto: " << e.what() << "\n";
            return 1;
        }
        cl.seed = replay->seed;
        cl.fixedDt = replay->frameSeconds;
        cl.fixedDtGiven = true;
        cl.width = replay->width;
        cl.height = replay->height;
        cl.tunes = replay->tunes;
        cl.frames = replay->frames;
        if (replay->game != build::AppVersion) {
            Log::Warningf("{} was recorded by pelto {}; this is {}, which may play it otherwise", cl.replay,
                          replay->game, build::AppVersion);
        }
    }

    // Only a run that can save makes the folder and clears what interrupted saves left in it; the
    // commands that only read (save show, save export) leave the folder exactly as it was.
    const bool writes = cl.save == SaveCommand::None || cl.save == SaveCommand::Import;
    std::filesystem::path dataFolder;
    try {
        dataFolder = replayFolder ? replayFolder->path() : ResolveDataFolder(cl.dataDir);
        if (writes) {
            std::filesystem::create_directories(dataFolder);
            Files::RemoveDeadTemporaries(dataFolder);
            Files::RemoveDeadTemporaries(dataFolder / UnreadableCopies::FolderName);
        }
    } catch (const std::exception& e) {
        err << "pelto: cannot use the data folder '" << dataFolder.string() << "': " << e.what() << "\n";
        return 1;
    }
    // What a recording starts from is taken before anything of the run can change it; a file that
    // could not be written at the end would lose the whole play, so its folder is checked now.
    std::vector<PlayRecording::File> startFiles;
    if (!cl.record.empty() && cl.save == SaveCommand::None) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(cl.record, ec).parent_path();
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            err << "pelto: cannot record to '" << cl.record << "': the folder '" << folder.string()
                << "' does not exist\n";
            return 1;
        }
        try {
            startFiles = PlayRecording::SnapshotDataFolder(dataFolder);
        } catch (const std::exception& e) {
            err << "pelto: cannot record the data folder '" << dataFolder.string() << "': " << e.what()
                << "\n";
            return 1;
        }
    }

    if (cl.save != SaveCommand::None) {
        return RunSaveCommand(cl, dataFolder, out, err);
    }
    const StageModeRegistry& modes = GameModes();
    std::string modeName;
    if (replay) {
        const StageMode* recorded = modes.Find(replay->mode);
        if (!recorded || !recorded->play) {
            err << "pelto: " << cl.replay << ": the recording is of the '" << replay->mode
                << "' stage mode, which this build cannot play (it plays " << modes.Names(", ", true)
                << ")\n";
            return 1;
        }
        modeName = replay->mode;
    }
    try {
        modeName = !modeName.empty() ? modeName : cl.stage ? *cl.stage : StoredStageMode(modes, dataFolder);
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
            if (replay) {
                err << "pelto: " << cl.replay << ": the tuning " << text << " cannot be played: " << error
                    << "\n";
                return 1;
            }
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
        // A replay cannot play the network's answers back; it asks nothing unless told.
        timeServers = ResolveTimeServers(cl.servers, windowed && !replay);
        internetReachable = ForcedInternetReachable();
    } catch (const std::invalid_argument& e) {
        err << "pelto: " << e.what() << "\n";
        return 2;
    }

    EngineOptions options;
    // A window runs on the wall clock unless a frame length was asked for; headless frames are fixed.
    // A window's run that is recorded has fixed frames too: a replay must get the same frame lengths.
    options.fixedFrameSeconds = windowed && !cl.fixedDtGiven && cl.record.empty() ? 0.0 : cl.fixedDt;
    options.seed = cl.seed;
    options.dataFolder = dataFolder;
    options.audio = !cl.audio.empty() ? cl.audio : windowed ? "default" : "null";
    // A replay's screen is the recording's; its window follows the screen, not the other way round.
    options.screenWidth = windowed && !replay ? window->Width() : cl.width;
    options.screenHeight = windowed && !replay ? window->Height() : cl.height;
    // The start-up settings (frame rate, single touch) run when the engine is made.
    InitializeEngineSettings::Install();
    InitializeEditorChecker::Install();
    Engine engine(options);
    Network::SetTimeServers(timeServers);
    Network::SetInternetReachable(internetReachable);
    std::optional<GameWindow> gameWindow;
    if (window) {
        gameWindow.emplace(engine, std::move(window),
                           !windowed ? GameWindow::Use::Pictures
                           : replay  ? GameWindow::Use::Watch
                                     : GameWindow::Use::Play);
    }
    // The record and the storage files belong to this run's data folder.
    PeltoStorageManager::Reset();
    GameDataManager::Reset();
    GameSounds::RegisterAll();
    // Sounds that will be heard are mixed ahead, beside the start; a silent run never needs them. A
    // recording keeps pace with the wall clock, so it waits for them rather than stall a frame later.
    if (engine.audio().kind() != AudioOutputKind::Null) {
        GameSounds::Prepare();
        if (engine.audio().kind() == AudioOutputKind::Wave) {
            GameSounds::WaitUntilPrepared();
        }
    }
    MainSceneOptions sceneOptions;
    sceneOptions.mode = mode.name;
    sceneOptions.bot = cl.bot;
    sceneOptions.tunes = cl.tunes;
    sceneOptions.content = content;
    sceneOptions.assets = ResolveAssetsFolder(cl.assets);
    sceneOptions.askBeforeQuit = replay ? replay->askBeforeQuit : windowed;
    sceneOptions.showSaveProblems = windowed || !cl.screenshot.empty();
    const std::shared_ptr<StageProgression> progression =
        RegisterMainScene(engine.scenes(), modes, sceneOptions);
    const int stageBefore = progression->Stage();
    std::optional<PlayRecorder> recorder;
    std::optional<PlayReplayer> replayer;
    if (!cl.record.empty()) {
        PlayRecording start;
        start.game = build::AppVersion;
        start.mode = mode.name;
        start.stage = stageBefore;
        start.seed = cl.seed;
        start.frameSeconds = options.fixedFrameSeconds;
        start.width = options.screenWidth;
        start.height = options.screenHeight;
        start.tunes = cl.tunes;
        start.askBeforeQuit = sceneOptions.askBeforeQuit;
        start.files = std::move(startFiles);
        recorder.emplace(engine, std::move(start), mode.play->digest);
    }
    if (replay) {
        if (stageBefore != replay->stage) {
            err << "pelto: " << cl.replay << ": the data it keeps starts at stage " << stageBefore
                << ", but it was recorded at stage " << replay->stage << "\n";
            return 1;
        }
        replayer.emplace(engine, *replay, mode.play->digest);
    }
    engine.scenes().LoadScene("Main");

    interrupted = false;
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    auto wallStart = std::chrono::steady_clock::now();
    int64_t frames = 0;
    RunProfile profile;
    Window* playedWindow = windowed && !replay ? &gameWindow->window() : nullptr;
    auto frame = [&] {
        if (hooks.beforeFrame) {
            hooks.beforeFrame(frames, engine, playedWindow);
        }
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
    // Before a screenshot's frame, which the recording does not have.
    const bool replayedAsRecorded = !replayer || replayer->Finish(frames);
    std::string screenshotError;
    if (!cl.screenshot.empty()) {
        screenshotError = TakeScreenshot(cl.screenshot, *gameWindow, frame);
    }
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::string recordError;
    if (recorder) {
        try {
            recorder->Finish(frames, cl.record);
        } catch (const std::exception& e) {
            recordError = std::string("the recording could not be written: ") + e.what();
        }
    }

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
    if (!recordError.empty()) {
        err << "pelto: " << recordError << "\n";
        result = 1;
    }
    if (!replayedAsRecorded) {
        err << "pelto: " << cl.replay << ": the replay went another way than the recording at "
            << replayer->divergence() << "\n";
        result = 1;
    }
    return result;
}

} // namespace pelto
