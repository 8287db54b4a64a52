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

// A message as it may go to a terminal: every control byte (an escape
// sequence in a name typed on the command line, in a file name or in a line
// of a file) shown as \x and two hex digits, so that repeating what came in
// can never move the cursor, set the title or worse. Everything the game
// prints that holds something from outside goes through this.
inline std::string printable(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            shown += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
        else
            shown += c;
    }
    return shown;
}

} // namespace platform
