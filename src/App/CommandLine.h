#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelto {

// What `pelto save ...` asks for.
enum class SaveCommand { None, Show, Export, Import };

struct CommandLine {
    bool help = false;
    SaveCommand save = SaveCommand::None;
    std::string importText;    // the stored text of `pelto save import TEXT`
    std::optional<int> course; // the stage of `pelto course N`
    bool headless = false;
    std::optional<int64_t> frames;
    double fixedDt = 1.0 / 60.0;
    // Whether --fixed-dt was given: a window measures the wall clock unless it was.
    bool fixedDtGiven = false;
    // The window's size, and the screen's size headless.
    int width = 540;
    int height = 960;
    // A PNG of the frame after the last of --frames; empty for none.
    std::string screenshot;
    // Print the frame rate and the cost of a frame by part as one JSON line at exit.
    bool profile = false;
    uint32_t seed = 0;
    std::string dataDir; // empty: the default data folder
    bool summary = false;
    // "null" or "wave:FILE"; empty: the default sound device in a window, the null output headless.
    std::string audio;
    // The stage mode, a name of the registry: the run's, or the record's of `pelto save`. None: the
    // stored choice (else the registry's default).
    std::optional<std::string> stage;
    // A bot plays the stage, and the run ends soon after the stage does.
    bool bot = false;
    // "name=value" settings of the stage's tuning, in the order given. Checked against the --stage
    // mode's tunables, else against those of every mode that can be played: the run checks them again
    // once it knows its mode.
    std::vector<std::string> tunes;
    // The folder of the stage modes' content assets; empty: PELTO_ASSETS, else the build's own.
    std::string assets;
    // `pelto time`: one check of the clock against network time.
    bool time = false;
    // The time servers, "H[:P],..." or "none"; unset: PELTO_TIME_SERVERS, else the build's own in a
    // window and for `pelto time`, none headless.
    std::optional<std::string> servers;
    // `pelto time`'s first-round time-out per server, in milliseconds.
    int timeoutMs = 3000;
    // Write the play to this file at the end of the run; empty for none.
    std::string record;
    // Play this recording back; empty for none. The recording gives the mode, seed, frame length,
    // screen size, tuning and starting data, so the flags that set those do not go with it.
    std::string replay;
    // Which flags were given, for the ones that do not go with --replay.
    std::vector<std::string> given;
};

struct ParseResult {
    CommandLine options;
    std::string error; // empty when the arguments were good
};

class StageModeRegistry;

// Mode names and tunables come from `modes`, the game's own by default.
ParseResult ParseCommandLine(const std::vector<std::string>& args);
ParseResult ParseCommandLine(const std::vector<std::string>& args, const StageModeRegistry& modes);
std::string Usage();
std::string Usage(const StageModeRegistry& modes);
// What is wrong with a stage number given as text (not a whole number, below 1, past the last stage);
// empty when it is good.
std::string CheckStageNumber(const std::string& text);

} // namespace pelto
