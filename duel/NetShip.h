#pragma once

#include "duel/Messages.h"
#include "view/ViewFlags.h"
#include "view/WorldPictures.h"
#include "world/Ship.h"

// The other player's ship in a duel. It is never flown from this keyboard and
// never fires: it takes its motion from the ShipState messages the other side
// sends and coasts on between them, without drag or controls. Its bullets are
// the other player's bullets, added by the packet handlers. It draws only the
// hull and the glow of a recent hit, no flame and no gauges, and keeps its
// shields through the protection time after a respawn.
class NetShip : public Ship {
public:
    NetShip();

    // Copies the reported motion; the caller has already checked the values.
    void applyState(const duel::ShipState& state);

    // Of what the duel's state allows, only the protection clock matters here.
    void fly(float dt, ShipPermissions allowed) override;
    void hit() override;

    // Its bullets, exhaust and fragments, then while alive the hull and the
    // glow of a recent hit. Changes nothing of the ship.
    void draw(const view::WorldPictures& pictures, const view::ViewFlags& flags) const;
};
