#pragma once

#include <exception>
#include <functional>

namespace platform {

// One piece of work that needs no window and no OpenGL (reading and decoding
// files), done on a thread of its own while the caller gets on with what does
// (opening the window and its context), so that start-up waits for the longer
// of the two rather than for both. wait() hands back what the work threw, on
// the caller's thread, as if the work had been done there. Where there are no
// threads (the browser) the work is done in place, by wait(), at the moment a
// program without the job would have done it.
class BackgroundJob {
public:
    explicit BackgroundJob(std::function<void()> work);
    // Waits for work still under way; what it threw is dropped, since the
    // caller is already on its way out with an error of its own.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Until the work is done; rethrows what it threw. Once only.
    void wait();

private:
    void run();
    void join();

    std::function<void()> work_;
    std::exception_ptr failure_;
    void* thread_ = nullptr; // SDL's thread, null where the work is done in place
    bool waited_ = false;
};

// Gives every block of a megabyte or more (a decoded picture, a file read
// whole, a frame buffer) pages of its own, handed back to the system when it
// is freed. Left to itself, the C library raises that bound to the largest
// block freed so far: with a job freeing its decoding buffers while the window
// makes its buffers, those would be carved from the heap instead, where freed
// space stays with the program (some 4 MB more at the menu). Called before
// the first job starts.
void keepLargeBlocksApart();

} // namespace platform
