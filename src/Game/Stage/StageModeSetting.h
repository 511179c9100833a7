#pragma once

#include <string>

namespace pelto {

// The player's chosen stage mode, a setting kept with the others in the settings file and shared by
// every mode. The command line's --stage overrides it for one run without changing it.
class StageModeSetting {
public:
    static constexpr const char* Tag = "StageMode";

    // The stored name; empty when none is stored (or the settings cannot be read).
    static std::string Load();
    static void Save(const std::string& mode);
};

} // namespace pelto
