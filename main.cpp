#include "app/GameApplication.h"

static GameApplication application;

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <emscripten.h>

// In the browser the frame loop is the browser's: the runner hands its frame
// to emscripten_set_main_loop, which never returns but throws its way out to
// the browser, and its callbacks then run on this program's stack, where
// everything start-up made (the runner, its input, the settings, the game
// itself) still lies, unreachable by any other way. So start-up runs on a
// stack of its own, which nothing uses once it has handed over; what it left
// there stays for the rest of the page's life. The program ends with the last
// mode (Runner::browserFrame).
using Entry = int (*)(int, char**);
EM_JS(int, runOnOwnStack, (Entry entry, int argc, char** argv, char* stackTop), {
    var saved = stackSave();
    stackRestore(stackTop);
    try {
        return dynCall('iii', entry, [ argc, argv ]);
    } finally {
        stackRestore(saved);
    }
});

static int startUp(int argc, char** argv) { return application.main(argc, argv); }

int main(int argc, char** argv)
{
    // As large as the program's own stack (Emscripten's default), and aligned as it is.
    constexpr size_t stackSize = 5 * 1024 * 1024;
    char* stack = static_cast<char*>(std::aligned_alloc(16, stackSize));
    if (!stack)
        return 1;
    // Only when start-up ended without handing over (--help, --headless, a
    // failure): the page says so.
    const int status = runOnOwnStack(startUp, argc, argv, stack + stackSize);
    emscripten_force_exit(status);
    return status;
}
#else
#include <cstdio>
#include <cstdlib>
#include <iostream>

// By the time the game returns, everything the player keeps is written and
// the libraries are shut down; what is left (the heap, and the libraries' own
// teardown as the program unwinds, a software renderer's above all) the
// system takes back at once, so the program leaves without it.
int main(int argc, char** argv)
{
    const int status = application.main(argc, argv);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
#endif
