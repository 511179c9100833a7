#pragma once

#include "Engine/Storage/FileOp.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pelto {

// Whole-file access for the game's data. Every failure is an IOException naming the file.
class Files {
public:
    // Far above any record or settings file the game writes (a few kilobytes), far below what would
    // hurt a phone's memory.
    static constexpr size_t MaxStoredFileBytes = 16u << 20;

    // Reads a regular file of at most maxBytes. Anything else (a folder, a device, a pipe, a link to
    // /dev/zero, a file that grew huge) is an UnsuitableFileException: its content is not the game's.
    static std::string ReadAllText(const std::filesystem::path& path, size_t maxBytes = MaxStoredFileBytes);

    // False only when the file is known to be absent; a folder that cannot be searched is an error,
    // so that callers never take an unreachable file for a missing one and write over it.
    static bool Exists(const std::filesystem::path& path);

    // Writes a temporary file in the same folder, flushes it to the disk and renames it over the old
    // file, so a crash or a full disk leaves either the old text or the new one, never a torn file.
    // On failure the temporary file is removed and the old file is untouched.
    static void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

    // Renames a file; refuses to replace an existing one.
    static void Move(const std::filesystem::path& from, const std::filesystem::path& to);

    // Removes the temporary files WriteAllTextAtomic left in `folder` when its writer died before the
    // rename (a kill, a crash, a power cut); those of a writer still running are left alone. Returns how
    // many were removed; a file that cannot be removed is logged and skipped.
    static int RemoveDeadTemporaries(const std::filesystem::path& folder);

    // For tests: the hook is asked before each read, write and rename and returns the errno to fail
    // that step with, 0 to let it run. nullptr removes it. Main thread only.
    using FaultHook = std::function<int(FileOp, const std::filesystem::path&)>;
    static void SetFaultHook(FaultHook hook);
};

} // namespace pelto
