#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "App/Recording/PlayRecording.h"

namespace pelto {

// The data folder a replay plays in, holding the files the recording started with. It is the folder
// --data-dir names, which must be empty or absent (a replay never mixes its data with a player's and
// never overwrites anything), or else a fresh one under the system's temporary folder that is removed
// with this object.
class ReplayFolder {
public:
    // Throws std::runtime_error saying why the folder cannot be used.
    ReplayFolder(const std::string& requested, const std::vector<PlayRecording::File>& files);
    ~ReplayFolder();
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

} // namespace pelto
