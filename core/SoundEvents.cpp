#include "core/SoundEvents.h"

namespace sounds {

namespace {

// Far more than one frame ever asks for; a run that nobody listens to (a
// headless replay, a test) drops the oldest rather than growing.
constexpr size_t maxPendingShots = 64;

std::vector<platform::Sound> pendingShots;
LoopSet loopsOn;
platform::Music musicOn = platform::Music::Silence;
int hushes = 0;

} // namespace

void play(platform::Sound sound)
{
    if (hushes > 0)
        return;
    if (pendingShots.size() >= maxPendingShots)
        pendingShots.erase(pendingShots.begin());
    pendingShots.push_back(sound);
}

void loop(platform::Sound sound, bool on)
{
    if (hushes == 0)
        loopsOn[static_cast<size_t>(sound)] = on;
}

void stopLoops()
{
    if (hushes == 0)
        loopsOn.reset();
}

void playMusic(platform::Music piece)
{
    if (hushes == 0)
        musicOn = piece;
}

Hush::Hush() { ++hushes; }

Hush::~Hush() { --hushes; }

std::vector<platform::Sound> takeShots()
{
    std::vector<platform::Sound> shots;
    shots.swap(pendingShots);
    return shots;
}

const LoopSet& loops() { return loopsOn; }

platform::Music music() { return musicOn; }

} // namespace sounds
