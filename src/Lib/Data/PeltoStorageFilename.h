#pragma once

namespace pelto {

// The storage files; a value's name is its file's base name.
enum class PeltoStorageFilename : int {
    Main_Data = 0,
    Settings_Data = 1,
    Wallet_Data = 2,
    Purchaser_Data = 3,
};

// "Main_Data" ...; throws std::invalid_argument for a value outside the enum.
const char* ToString(PeltoStorageFilename filename);

} // namespace pelto
