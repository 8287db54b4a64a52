// How many of a burst's fragments are drawn.

#include <GL/gl.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "core/GameRandom.h"
#include "effects/FragmentBurst.h"
#include "effects/ParticleSystem.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"
#include "support/WorldStandIns.h"
#include "view/EffectViews.h"

using testing_support::Anchor;
using testing_support::liveSlots;

namespace {

constexpr int gridColumns = 10;
constexpr int cellSize = 40;

// Parks every particle in its own 40 px grid cell, so a draw shows each slot
// that is drawn separately.
void spreadOverGrid(ParticleSystem& effect)
{
    for (int i = 0; i < ParticleSystem::slotCount; ++i) {
        Particle& p = effect.particles[i];
        // Takes the cell's centre from top-left pixel coordinates to ones with the origin in the
        // middle of the 1024x768 frame. Slot 57 is column 7, row 5: its centre pixel (300, 220)
        // becomes (-212, -164). With a half size of 16 a picture spans 32 px, which leaves 4 px
        // free on each side of the 40 px cell, so no slot lights its neighbour's cell.
        p.x = static_cast<float>((i % gridColumns) * cellSize + cellSize / 2 - 512);
        p.y = static_cast<float>((i / gridColumns) * cellSize + cellSize / 2 - 384);
        p.halfSize = 16.0f;
        p.r = p.g = p.b = p.a = 1.0f;
    }
}

// The slots whose grid cell has any lit pixel, read back in one go.
std::vector<int> litCells()
{
    std::vector<uint8_t> frame(1024 * 768 * 4);
    render::finish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    std::vector<int> lit;
    for (int slot = 0; slot < ParticleSystem::slotCount; ++slot) {
        const int left = (slot % gridColumns) * cellSize;
        const int top = (slot / gridColumns) * cellSize;
        bool any = false;
        for (int y = top; y < top + cellSize && !any; ++y)
            for (int x = left; x < left + cellSize && !any; ++x) {
                // glReadPixels delivers the bottom row first while the grid counts rows from the
                // top, hence 767 - y. Alpha is left out of the sum below, so a cleared but opaque
                // pixel does not count as lit.
                const uint8_t* px = &frame[static_cast<size_t>(((767 - y) * 1024 + x) * 4)];
                any = px[0] + px[1] + px[2] > 0;
            }
        if (any)
            lit.push_back(slot);
    }
    return lit;
}

std::vector<int> range(int from, int to)
{
    std::vector<int> slots;
    for (int i = from; i < to; ++i)
        slots.push_back(i);
    return slots;
}

} // namespace

TEST(FragmentBurstTest, OnlyTheFirstFiftySlotsAreDrawn)
{
    gameRandom::seed(6);
    Anchor anchor;
    FragmentBurst burst;
    burst.owner = &anchor;
    // Being alive and being drawn are separate: all 80 fragments live in slots 0 to 79, yet only
    // the cells of slots 0 to 49 may light up.
    burst.emit(80);
    EXPECT_EQ(liveSlots(burst, 0, 50), 50);
    EXPECT_EQ(liveSlots(burst, 50, 80), 30);
    EXPECT_EQ(liveSlots(burst, 80, 100), 0);

    spreadOverGrid(burst);
    testing_support::clearScreen();
    view::drawFragments(burst, testing_support::pictures());
    EXPECT_EQ(litCells(), range(0, 50));
    testing_support::clearScreen();
}
