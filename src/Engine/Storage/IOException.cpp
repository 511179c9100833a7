#include "Engine/Storage/IOException.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace pelto {

namespace {

constexpr uint32_t kWin32Facility = 0x80070000u;
constexpr uint32_t kUnspecifiedFailure = 0x80004005u;

// The Windows error number closest in meaning to an errno value, 0 when there is none.
uint32_t Win32Code(int error) {
    switch (error) {
    case ENOENT:
        return 2; // file not found
    case ENOTDIR:
        return 3; // path not found
    case EMFILE:
    case ENFILE:
        return 4; // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5; // access denied
    case ENOMEM:
        return 8; // not enough memory
    case EXDEV:
        return 17; // not the same device
    case EROFS:
        return 19; // write protected
    case ETXTBSY:
        return 32; // sharing violation
    case EDQUOT:
        return 39; // handle disk full (quota exceeded)
    case EEXIST:
        return 80; // file exists
    case EINVAL:
        return 87; // invalid parameter
    case ENOSPC:
        return 112; // disk full
    case ENOTEMPTY:
        return 145; // folder not empty
    case EBUSY:
        return 170; // busy
    case ENAMETOOLONG:
        return 206; // file name too long
    case EFBIG:
        return 223; // file too large
    case EIO:
        return 1117; // device I/O error
    default:
        return 0;
    }
}

} // namespace

int IOException::HResultFromErrno(int error) {
    uint32_t code = Win32Code(error);
    return static_cast<int>(code ? (kWin32Facility | code) : kUnspecifiedFailure);
}

IOException IOException::FromErrno(int error, std::string_view action, const std::filesystem::path& path) {
    std::string text = std::generic_category().message(error);
    return IOException(fmt::format("cannot {} {}: {}", action, path.string(), text), HResultFromErrno(error),
                       error);
}

} // namespace pelto
