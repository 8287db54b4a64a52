/*
 * Draws the ship and its gauges into a real OpenGL buffer and judges the result by the colours of
 * the pixels read back. Each test sets the fields of the fixture's ship, clears the screen, draws
 * through drawAtCentre or drawGauges, and then samples. Ship tests probe single pixels around the
 * screen centre, while gauge tests copy a band of rows into ScreenRows and scan that. Within a
 * test the cases share one ship and one screen, so whatever a case depends on has to be set again
 * before its draw.
 */
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "core/Angles.h"
#include "core/GameRandom.h"
#include "game/Hud.h"
#include "platform/Clock.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "support/GlTestEnvironment.h"
#include "view/EffectViews.h"
#include "view/WorldViews.h"
#include "world/Ship.h"

using testing_support::clearScreen;
using testing_support::Pixel;
using testing_support::readPixel;
using testing_support::testFont;

namespace {

bool lit(const Pixel& p) { return p.r > 40 || p.g > 40 || p.b > 40; }
// Green has to be over four times red, so with g at 120 red must stay below 30. White label text,
// with its channels about equal, therefore never counts as fill.
bool greenFill(const Pixel& p) { return p.g > 100 && p.r * 4 < p.g; }
bool redFill(const Pixel& p) { return p.r > 100 && p.g * 4 < p.r; }
// The low floor of 30 lets a dim, half-faded glow count, while the ratios keep out white and grey:
// at g 60, both red and blue must be below 30.
bool shieldGlow(const Pixel& p) { return p.g > 30 && p.g > 2 * p.r && p.g > 2 * p.b; }

// The screen from y = top down, read once so that scans stay cheap.
class ScreenRows {
public:
    // Only the rows from top down to 767 are stored, so the buffer holds 768 - top rows of 1024
    // pixels. The copy is taken at construction and later drawing does not change it.
    explicit ScreenRows(int top) : top_(top), pixels_(1024 * (768 - top))
    {
        render::finish();
        // A double-buffered context draws into the back buffer, whose contents are undefined after
        // a swap, so the read has to come before one.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 1024, 768 - top, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }

    // OpenGL delivers the bottom row first, hence the flip: y 767 is row 0, and with top 512, y
    // 512 is row 255, the last one stored. There is no range check, so y must lie between top and
    // 767.
    const Pixel& at(int x, int y) const { return pixels_[(767 - y) * 1024 + x]; }

    // The highest row in which a pixel of the columns matches, or -1.
    template <class Match>
    int topmost(int left, int right, Match match) const
    {
        // Rows form the outer loop, so the first match is also the highest. Both column bounds are
        // included.
        for (int y = top_; y < 768; ++y)
            for (int x = left; x <= right; ++x)
                if (match(at(x, y)))
                    return y;
        return -1;
    }

private:
    int top_;
    std::vector<Pixel> pixels_;
};

class ShipRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeding comes before respawn so that any random numbers drawn from there on repeat from
        // run to run.
        gameRandom::seed(99);
        ship.respawn();
        // Past the protection and the last hit: only the hull is drawn.
        ship.protectTime = 10.0f;
        ship.sinceHit = 10.0f;
        clearScreen();
    }

    // How far from the centre of an arena-centred ship the lit pixels reach in
    // one of the four screen directions.
    static int reach(int dx, int dy)
    {
        int farthest = 0;
        // A dark gap does not end the walk; the last lit distance wins. The result is 0 when
        // nothing is lit and never exceeds 40.
        for (int d = 1; d <= 40; ++d)
            if (lit(readPixel(512 + d * dx, 384 + d * dy)))
                farthest = d;
        return farthest;
    }

    // Samples a circle of radius 35 around the screen centre every 10 degrees, giving 0 to 36.
    // Step 9, for example, is 90 degrees and reads the pixel (512, 419).
    int ringGlowCount()
    {
        int count = 0;
        for (int step = 0; step < 36; ++step) {
            const float a = step * 10.0f * degreesToRadians;
            const int px = 512 + static_cast<int>(std::lround(35.0f * std::cos(a)));
            const int py = 384 + static_cast<int>(std::lround(35.0f * std::sin(a)));
            count += shieldGlow(readPixel(px, py)) ? 1 : 0;
        }
        return count;
    }

    void drawAtCentre()
    {
        ship.x = 0.0f;
        ship.y = 0.0f;
        // As a frame that draws the ship does.
        ship.holdShieldGlow();
        view::drawShip(ship, testing_support::pictures(), testing_support::viewFlags());
    }

    void drawGauges()
    {
        hud::drawGauges(ship.shields, ship.ammo, testing_support::pictures(), testing_support::testFont());
    }

    // GoogleTest builds a new fixture for each test, so changes to the ship last for one test but
    // carry over between the cases of its loop.
    Ship ship{platform::Clock::now()};
};

TEST_F(ShipRenderTest, NosePointsAlongTheAngle)
{
    const struct {
        float angle;
        int dx, dy;
    } cases[] = {{0.0f, 1, 0}, {90.0f, 0, 1}, {180.0f, -1, 0}, {270.0f, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        clearScreen();
        ship.angle = c.angle;
        drawAtCentre();
        const int nose = reach(c.dx, c.dy);
        const int tail = reach(-c.dx, -c.dy);
        EXPECT_GE(nose, 26) << "the nose nearly touches the sprite's edge";
        // Tells the nose from the tail: a nose reaching 28 pixels passes only if the tail reaches
        // 24 or less.
        EXPECT_GT(nose, tail + 3);
    }
}

TEST_F(ShipRenderTest, GaugeFillsRiseFromTheBottomToTheirLevel)
{
    // The two levels differ within a case and swap between cases, so mixing up shields and ammo
    // fails. A level of 0.75 puts the top of the fill at 512 + 0.25 * 256 = 576, and 0.5 puts it
    // at 640.
    const struct {
        float shields, ammo;
    } cases[] = {{0.5f, 0.75f}, {0.75f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shields " << c.shields << ", ammo " << c.ammo);
        clearScreen();
        ship.shields = c.shields;
        ship.ammo = c.ammo;
        drawGauges();
        const ScreenRows screen(512);
        EXPECT_NEAR(screen.topmost(0, 191, greenFill), 512 + (1 - c.shields) * 256, 2);
        EXPECT_NEAR(screen.topmost(832, 1023, redFill), 512 + (1 - c.ammo) * 256, 2);
        EXPECT_EQ(screen.topmost(832, 1023, greenFill), -1) << "the shield gauge stays on the left";
        EXPECT_EQ(screen.topmost(0, 191, redFill), -1) << "the ammunition gauge stays on the right";
    }
}

TEST_F(ShipRenderTest, EmptyGaugesShowNoFillButKeepFramesAndLabels)
{
    ship.shields = 0.0f;
    ship.ammo = 0.0f;
    ship.explode(); // the gauges show for a dead ship too
    drawGauges();
    const ScreenRows screen(512);
    EXPECT_EQ(screen.topmost(0, 191, greenFill), -1);
    EXPECT_EQ(screen.topmost(832, 1023, redFill), -1);
    // The scan itself starts at row 512, so this holds for any lit pixel in the columns and fails
    // only on the -1 for none.
    EXPECT_GE(screen.topmost(0, 191, lit), 512) << "left frame";
    EXPECT_GE(screen.topmost(832, 1023, lit), 512) << "right frame";

    // "Shields" starts at x 6 and "Ammo" ends at x 1018, both on the bottom line.
    int leftmost = 1024, rightmost = -1;
    // The starting values 1024 and -1 make both checks below fail when no white pixel turns up in
    // the outer columns.
    for (int y = 730; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            if (x < 100 || x > 924) {
                const Pixel& p = screen.at(x, y);
                if (p.r > 150 && p.g > 150 && p.b > 150) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
    EXPECT_NEAR(leftmost, 7, 2);
    EXPECT_NEAR(rightmost, 1017, 2);
}

// Each label shows as many white pixels in its corner as the same word printed
// in the open, and its lowest row of ink stays above the screen's last rows.
TEST_F(ShipRenderTest, TheGaugeLabelsAreDrawnWholeAboveTheBottomEdge)
{
    const auto white = [](const Pixel& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    struct Label {
        const char* text;
        int left, right; // the columns of its corner, clear of the gauge frames
        bool alignLeft;
    } labels[] = {{"Shields", 0, 85, true}, {"Ammo", 940, 1023, false}};
    ship.shields = 0.0f;
    ship.ammo = 0.0f;
    drawGauges();
    // Taken before the loop because its clearScreen wipes the gauges; both labels are then counted
    // from this copy.
    const ScreenRows corners(600);
    for (const Label& label : labels) {
        SCOPED_TRACE(label.text);
        int inCorner = 0, lowest = -1;
        for (int y = 600; y < 768; ++y)
            for (int x = label.left; x <= label.right; ++x)
                if (white(corners.at(x, y))) {
                    ++inCorner;
                    // Rows are visited downwards, so the last assignment leaves the lowest row
                    // with ink.
                    lowest = y;
                }
        clearScreen();
        if (label.alignLeft)
            render::printLeft(testFont(), 6, 300, label.text);
        else
            render::printRight(testFont(), 1018, 300, label.text);
        // The reference word is scanned over the same columns as the corner, so the two counts
        // differ only by what is lost or added vertically.
        const ScreenRows open(250);
        int inOpen = 0;
        for (int y = 250; y < 400; ++y)
            for (int x = label.left; x <= label.right; ++x)
                inOpen += white(open.at(x, y));
        // Guards against comparing two empty areas, and keeps the integer division below at 1 or
        // more: 120 pixels allow a difference of 2.
        ASSERT_GT(inOpen, 50);
        EXPECT_NEAR(inCorner, inOpen, inOpen / 50) << "pixels of the label lost at the bottom edge";
        EXPECT_LT(lowest, 766);
    }
}

TEST_F(ShipRenderTest, ShieldShowsWhileProtectedAndFlashesAtTheEndOfInvulnerability)
{
    const struct {
        const char* name;
        float protectTime;
        bool invulnerable;
        float invulnerableTime;
        bool shown;
    } cases[] = {
        {"just respawned", 0.0f, false, 0.0f, true},
        {"protection over, no recent hit", 10.0f, false, 0.0f, false},
        {"invulnerable, 1.4 s left: flash on", 10.0f, true, 8.6f, true},
        {"invulnerable, 1 s left: flash off", 10.0f, true, 9.0f, false},
        {"invulnerable, 0.4 s left: on again", 10.0f, true, 9.6f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        ship.protectTime = c.protectTime;
        ship.invulnerable = c.invulnerable;
        ship.invulnerableTime = c.invulnerableTime;
        // A case that shows the shield leaves sinceHit at 0, which would make the next one glow as
        // if just hit.
        ship.sinceHit = 10.0f;
        drawAtCentre();
        if (c.shown) {
            // Of the 36 sampled points at least 31 must glow, which leaves room for a few dim ones
            // on the ring.
            EXPECT_GT(ringGlowCount(), 30);
            EXPECT_EQ(ship.sinceHit, 0.0f) << "a full glow holds the fade at its start";
        } else {
            EXPECT_EQ(ringGlowCount(), 0);
        }
        EXPECT_EQ(ship.halfSize, Ship::spriteHalfSize);
    }
}

// protectTime stays at the 10 from SetUp, so the glow here depends on sinceHit alone. One glowing
// point of the ring is enough to count as shown.
TEST_F(ShipRenderTest, ShieldGlowFadesAfterAHit)
{
    const struct {
        float sinceHit;
        bool shown;
    } cases[] = {{0.0f, true}, {1.0f, true}, {2.4f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceHit);
        clearScreen();
        ship.sinceHit = c.sinceHit;
        drawAtCentre();
        EXPECT_EQ(ringGlowCount() > 0, c.shown);
    }
}

TEST_F(ShipRenderTest, ThrustFlameShowsBehindTheShipForHalfASecond)
{
    const struct {
        float sinceThrust;
        bool shown;
    } cases[] = {{0.0f, true}, {0.6f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceThrust);
        clearScreen();
        // The first draw, long after any thrust, measures the bare hull as a baseline. The angle
        // is not set here, so the test relies on respawn leaving the nose to the right and the
        // tail towards -x.
        ship.sinceThrust = 10.0f;
        drawAtCentre();
        const int hullOnly = reach(-1, 0);
        clearScreen();
        ship.sinceThrust = c.sinceThrust;
        drawAtCentre();
        EXPECT_EQ(reach(-1, 0) > hullOnly, c.shown);
    }
}

} // namespace
