#pragma once

// What a pilot asks of one ship in one frame: the first player's bound keys,
// a second player's, or a computer pilot's answer. A ship obeys only this; it
// never reads a key.
struct ShipCommand {
    bool turnLeft = false;
    bool turnRight = false;
    bool thrust = false;
    bool fire = false;

    bool operator==(const ShipCommand& other) const
    {
        return turnLeft == other.turnLeft && turnRight == other.turnRight && thrust == other.thrust &&
               fire == other.fire;
    }
    bool operator!=(const ShipCommand& other) const { return !(*this == other); }
};
