#include "Engine/Storage/UnreadableCopies.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/UtcTime.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/IOException.h"
#include "Engine/Storage/UnsuitableFileException.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>

namespace pelto {

namespace {

// FNV-1a: names a content, so that the same damaged copy met on every start is kept once.
uint64_t Hash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

std::filesystem::path Folder(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = dataFolder / UnreadableCopies::FolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw IOException::FromErrno(ec.value(), "create the folder", folder);
    }
    return folder;
}

} // namespace

std::filesystem::path UnreadableCopies::KeepText(const std::filesystem::path& dataFolder,
                                                 const std::string& what, std::string_view text) {
    const std::filesystem::path folder = Folder(dataFolder);
    const std::string stem = fmt::format("{}-{:016x}", what, Hash(text));
    for (int n = 1;; ++n) {
        const std::filesystem::path file =
            folder / (n == 1 ? stem + ".txt" : fmt::format("{}.{}.txt", stem, n));
        if (!Files::Exists(file)) {
            Files::WriteAllTextAtomic(file, text);
            Log::Warningf("the unreadable {} was kept in {}", what, file.string());
            return file;
        }
        try {
            if (Files::ReadAllText(file) == text) {
                return file; // kept already
            }
        } catch (const IOException&) {
            // a damaged keepsake is left alone; the next name is tried
        }
    }
}

std::filesystem::path UnreadableCopies::KeepFile(const std::filesystem::path& dataFolder,
                                                 const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        return {};
    }
    const std::string what = file.filename().string();
    try {
        const std::string text = Files::ReadAllText(file);
        return text.empty() ? std::filesystem::path() : KeepText(dataFolder, what, text); // nothing to keep
    } catch (const UnsuitableFileException&) {
        // Not readable as text: the file itself goes, renamed, which costs nothing whatever its size.
    }
    const std::filesystem::path folder = Folder(dataFolder);
    std::filesystem::path aside = folder / fmt::format("{}-{}", what, UtcTime::NowTicks());
    for (int n = 2; Files::Exists(aside); ++n) {
        aside = folder / fmt::format("{}-{}.{}", what, UtcTime::NowTicks(), n);
    }
    Files::Move(file, aside);
    Log::Warningf("the unreadable {} was moved to {}", file.string(), aside.string());
    return aside;
}

} // namespace pelto
