/*
 * Lets a held key count again only after its interval.
 */
#include "app/TimedKey.h"

#include "platform/Clock.h"

TimedKey::TimedKey(platform::Key key, uint32_t intervalMs)
    : key(key), interval(intervalMs), lastPress(platform::Clock::now())
{
}

bool TimedKey::fire()
{
    uint32_t now = platform::Clock::now();
    // With an interval of 200, a press at 1000 blocks 1200 and allows 1201.
    if (now > lastPress + interval && platform::Keyboard::isDown(key)) {
        lastPress = now;
        return true;
    }
    return false;
}
