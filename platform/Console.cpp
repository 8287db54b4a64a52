#include "platform/Console.h"

#include <iostream>
#include <string>
#include <unistd.h>

namespace platform {

Console::Console(const std::string& title, int /*columns*/, int /*rows*/) : title_(title) {}

Console::~Console() { std::cout.flush(); }

void Console::closePrompt()
{
    std::cout.flush();
#ifdef __EMSCRIPTEN__
    // In a page standard input is the browser's prompt box; the console below
    // the game already shows what went wrong.
#else
    if (!isatty(STDIN_FILENO))
        return;
    std::cout << "Press Enter to close the " << title_ << "." << std::endl;
    std::string ignored;
    std::getline(std::cin, ignored);
#endif
}

} // namespace platform
