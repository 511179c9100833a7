#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelto {

// A failed file operation. HResult() is the engine's result code for it: 0x80070000 | a Windows error
// number (112 disk full, 39 quota exceeded, 2 not found, 5 access denied, ...), or 0x80004005 when the
// operating system's error has no such number. Callers that care about disk full test its low 16 bits.
class IOException : public std::runtime_error {
public:
    IOException(const std::string& message, int hresult, int systemError = 0)
        : std::runtime_error(message), hresult_(hresult), systemError_(systemError) {}

    // "cannot <action> <path>: <the OS error text>", with the code that errno maps to.
    static IOException FromErrno(int error, std::string_view action, const std::filesystem::path& path);
    static int HResultFromErrno(int error);

    int HResult() const { return hresult_; }
    // The errno the failure came from; 0 when it did not come from the operating system.
    int SystemError() const { return systemError_; }

private:
    int hresult_;
    int systemError_;
};

} // namespace pelto
