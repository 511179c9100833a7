/*
 * Gives each storage file its base name. PeltoStorageManager also builds its cache and backup keys
 * from these names, so changing one cuts the game off from data already stored under it.
 */
#include "Lib/Data/PeltoStorageFilename.h"

#include <stdexcept>
#include <string>

namespace pelto {

const char* ToString(PeltoStorageFilename filename) {
    switch (filename) {
    case PeltoStorageFilename::Main_Data:
        return "Main_Data";
    case PeltoStorageFilename::Settings_Data:
        return "Settings_Data";
    case PeltoStorageFilename::Wallet_Data:
        return "Wallet_Data";
    case PeltoStorageFilename::Purchaser_Data:
        return "Purchaser_Data";
    }
    // Reached only by a number cast to the enum, such as 7.
    throw std::invalid_argument("no storage file " + std::to_string(static_cast<int>(filename)));
}

} // namespace pelto
