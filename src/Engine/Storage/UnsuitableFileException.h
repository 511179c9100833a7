#pragma once

#include "Engine/Storage/IOException.h"

namespace pelto {

// A stored file that is there but cannot be the game's data: not a regular file, or larger than any
// file the game writes. Callers treat it like a damaged copy, never as a passing read error.
class UnsuitableFileException : public IOException {
public:
    using IOException::IOException;
};

} // namespace pelto
