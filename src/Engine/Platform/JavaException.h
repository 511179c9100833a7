#pragma once

#include <stdexcept>

namespace pelto {

// A failure on the Java side or in reaching it: a missing class or member, a wrong type, a thrown
// Java exception, a stale reference.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pelto
