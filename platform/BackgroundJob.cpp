#include "platform/BackgroundJob.h"

#include <SDL.h>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

BackgroundJob::BackgroundJob(std::function<void()> work) : work_(std::move(work))
{
#ifndef __EMSCRIPTEN__
    // An SDL thread rather than std::thread: SDL frees its per-thread error
    // text when the thread ends, which SDL_image and SDL_ttf write on failure.
    const auto entry = [](void* job) {
        static_cast<BackgroundJob*>(job)->run();
        return 0;
    };
    thread_ = SDL_CreateThread(entry, "loading", this);
    // No thread to be had: wait() does the work in place.
#endif
}

BackgroundJob::~BackgroundJob() { join(); }

void BackgroundJob::join()
{
#ifndef __EMSCRIPTEN__
    if (thread_)
        SDL_WaitThread(static_cast<SDL_Thread*>(thread_), nullptr);
#endif
    thread_ = nullptr;
}

void BackgroundJob::run()
{
    try {
        work_();
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void BackgroundJob::wait()
{
    if (waited_)
        return;
    waited_ = true;
    if (thread_)
        join();
    else
        run();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void keepLargeBlocksApart()
{
#ifdef __GLIBC__
    constexpr int largeBlockBytes = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

} // namespace platform
