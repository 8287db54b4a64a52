#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one exception type of the platform layer. Every failure (a missing file,
// an unknown resource, a refused connection) throws it with a message that names
// the file, resource, address or port involved.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace platform
