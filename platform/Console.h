#pragma once

#include <string>

namespace platform {

// The game's console is its standard output. The close prompt after a fatal
// error waits for Enter only when a person can answer it (standard input is a
// terminal), so a run from a script or a desktop launcher never hangs.
class Console {
public:
    Console(const std::string& title, int columns, int rows);
    ~Console();

    void closePrompt();

    const std::string& title() const { return title_; }

private:
    std::string title_;
};

} // namespace platform
