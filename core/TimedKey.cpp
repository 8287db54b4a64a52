#include "core/TimedKey.h"

TimedKey::TimedKey(platform::Key key, uint32_t intervalMs, uint32_t startTime)
    : key(key),
      interval(intervalMs),
      lastPress(startTime)
{
}

bool TimedKey::fire(bool down, uint32_t now)
{
    // Strictly more than the interval: after a press at 1000 with interval 200, 1201 is the
    // earliest.
    if (now > lastPress + interval && down) {
        lastPress = now;
        return true;
    }
    return false;
}
