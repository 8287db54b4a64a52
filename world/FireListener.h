#pragma once

class Bullet;

// Told of every single shot a ship fires, so that the game that owns the ship
// can pass the new bullet on (the duel sends it to the other player). Cannon
// volleys are not reported.
class FireListener {
public:
    virtual void bulletFired(Bullet& bullet) = 0;

protected:
    ~FireListener() = default;
};
