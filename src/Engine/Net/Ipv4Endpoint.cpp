/*
 * Shifts the host-order address down byte by byte, highest first, so 0x7F000001 starts with 127
 * and ends with 1.
 */
#include "Engine/Net/Ipv4Endpoint.h"

namespace pelto {

std::string Ipv4Endpoint::ToString() const {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF) + ":" +
           std::to_string(port);
}

} // namespace pelto
