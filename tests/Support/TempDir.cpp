/*
 * Makes a uniquely named folder and removes it with its contents; mkdtemp fills in the X's in
 * place, so the path is kept afterwards.
 */
#include "Support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pelto::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelto-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace pelto::test
