#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelto {

// Where stored data that exists but cannot be read is kept before a save replaces it: the data folder's
// "unreadable" folder, so that it can be looked at or brought back by hand. Only writers call this;
// reading the data folder never changes it.
class UnreadableCopies {
public:
    static constexpr const char* FolderName = "unreadable";

    // Keeps `text` as "<what>-<content hash>.txt"; a text already kept is not kept again. Returns the
    // file that holds it. Throws IOException.
    static std::filesystem::path KeepText(const std::filesystem::path& dataFolder, const std::string& what,
                                          std::string_view text);

    // Keeps the stored file `file` before it is overwritten: its text (as KeepText) when it can be read,
    // else the file itself moved there under a name not yet taken (a link to a device, a huge file).
    // A folder in the file's place is left where it is. Returns the kept path, empty when nothing was
    // there to keep. Throws IOException when the file could not be kept.
    static std::filesystem::path KeepFile(const std::filesystem::path& dataFolder,
                                          const std::filesystem::path& file);
};

} // namespace pelto
