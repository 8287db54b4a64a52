#pragma once

// What the owner's state lets its ships do in one frame. The ship knows
// nothing of the owner's states: it is told this with every step.
struct ShipPermissions {
    // The ship obeys its command: it turns and thrusts, and a fire it is
    // given is taken (and restarts the fire interval) even where no shot may
    // leave, so that a press between levels is spent there.
    bool obeys = false;
    // A fire that is taken becomes a shot.
    bool fires = false;
    // The protection after a respawn is used up.
    bool protectionRuns = false;

    bool operator==(const ShipPermissions& other) const
    {
        return obeys == other.obeys && fires == other.fires && protectionRuns == other.protectionRuns;
    }
    bool operator!=(const ShipPermissions& other) const { return !(*this == other); }
};
