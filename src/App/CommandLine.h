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
    std::string importText; // the stored text of `pelto save import TEXT`
    bool headless = false;
    std::optional<int64_t> frames;
    double fixedDt = 1.0 / 60.0;
    uint32_t seed = 0;
    std::string dataDir; // empty: the default data folder
    bool summary = false;
    // "null" or "wave:FILE"; empty: the default sound device in a window, the null output headless.
    std::string audio;
};

struct ParseResult {
    CommandLine options;
    std::string error; // empty when the arguments were good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

} // namespace pelto
