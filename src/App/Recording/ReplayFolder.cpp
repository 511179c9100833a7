/*
 * Prepares the folder a replay reads its data from and fills it with the recorded files. A
 * requested folder is kept afterwards, while a temporary one is marked with owned_ and deleted by
 * the destructor, or by the constructor if filling it fails.
 */
#include "App/Recording/ReplayFolder.h"

#include "App/DataFolder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace pelto {

ReplayFolder::ReplayFolder(const std::string& requested, const std::vector<PlayRecording::File>& files) {
    std::error_code ec;
    if (!requested.empty()) {
        path_ = ResolveDataFolder(requested);
        // When is_empty fails it returns false, so a folder that cannot be listed is refused too.
        if (std::filesystem::exists(path_, ec) && !std::filesystem::is_empty(path_, ec)) {
            throw std::runtime_error(
                "the data folder '" + path_.string() +
                "' of a replay must be empty: a replay starts from the recording's data");
        }
        std::filesystem::create_directories(path_);
    } else {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("pelto-replay-" + std::to_string(random()));
            // True only when the call made the folder, so a name already taken leads to another
            // random number.
            if (std::filesystem::create_directory(candidate, ec)) {
                path_ = candidate;
            }
        }
        if (path_.empty()) {
            throw std::runtime_error("no folder for the replay's data could be made in '" + base.string() +
                                     "': " + ec.message());
        }
        owned_ = true;
    }
    try {
        PlayRecording::RestoreDataFolder(files, path_);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        if (owned_) {
            std::filesystem::remove_all(path_, ec);
        }
        throw;
    }
}

ReplayFolder::~ReplayFolder() {
    if (owned_) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

} // namespace pelto
