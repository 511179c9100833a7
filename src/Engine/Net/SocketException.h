#pragma once

#include <stdexcept>
#include <string>

namespace pelto {

// A failed network call: a name that does not resolve, a refused or closed socket, a send or a
// receive that did not happen.
class SocketException : public std::runtime_error {
public:
    explicit SocketException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace pelto
