/*
 * Records the runs one frame sends and merges them by picture for redrawing or counting; quads
 * keep their order within a picture, but not between pictures.
 */
#include "DrawCapture.h"

#include "render/Gl.h"

namespace {

DrawCapture::Batch& batchFor(DrawCapture::Frame& frame, platform::Texture::Picture* picture)
{
    for (DrawCapture::Batch& batch : frame)
        if (batch.picture == picture)
            return batch;
    frame.push_back({picture, {}});
    return frame.back();
}

} // namespace

DrawCapture::Frame DrawCapture::capture(const std::function<void()>& drawFrame)
{
    std::vector<render::Run> runs;
    // Sends what was queued earlier, so that it stays out of the recording.
    render::flush();
    render::recordRuns(&runs);
    try {
        drawFrame();
        // Recording is still on here, so the last queued quads are kept too.
        render::flush();
    } catch (...) {
        // The recorder points at the local runs and must be detached before unwinding destroys
        // them.
        render::recordRuns(nullptr);
        throw;
    }
    render::recordRuns(nullptr);
    Frame frame;
    for (const render::Run& run : runs) {
        Batch& batch = batchFor(frame, run.picture);
        batch.vertices.insert(batch.vertices.end(), run.vertices.begin(), run.vertices.end());
    }
    return frame;
}

void DrawCapture::draw(const Frame& frame)
{
    render::clear();
    for (const Batch& batch : frame)
        render::drawRun(batch);
}

int DrawCapture::quads(const Frame& frame)
{
    size_t vertices = 0;
    for (const Batch& batch : frame)
        vertices += batch.vertices.size();
    return static_cast<int>(vertices / 4);
}
