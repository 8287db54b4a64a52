/*
 * Adds up how many particles, objects and circle tests one frame of a busy scene involves, by
 * walking its effects and lists as they stand at the call.
 */
#include "SceneCensus.h"

#include "effects/Background.h"
#include "effects/StarField.h"

namespace {

int liveParticles(const ParticleSystem& effect)
{
    int live = 0;
    for (const Particle& particle : effect.particles)
        live += particle.life > 0.0f ? 1 : 0;
    return live;
}

template <class List>
int bulletParticles(List& bullets)
{
    int live = 0;
    for (Bullet& bullet : bullets)
        live += liveParticles(bullet.trail);
    return live;
}

} // namespace

SceneCensus SceneCensus::take(BusyScene& scene)
{
    SinglePlayerGame& g = scene.game();
    SceneCensus c;
    c.particles = liveParticles(backgroundLayer(0)) + liveParticles(backgroundLayer(1)) +
                  liveParticles(g.session.ship.exhaust) + liveParticles(g.session.ship.fragments) +
                  liveParticles(g.session.ufo.fragments) + liveParticles(g.session.special.fragments) +
                  bulletParticles(g.session.ship.bullets) + bulletParticles(g.session.ufo.bullets);
    int aliveAsteroids = 0;
    for (Asteroid& asteroid : g.session.asteroids.asteroids) {
        // Fragments are counted before isDead is asked: a dead asteroid's live particles still add
        // to the total, while only living asteroids enter the tests.
        c.particles += liveParticles(asteroid.fragments);
        aliveAsteroids += asteroid.isDead() ? 0 : 1;
    }
    // With 4 live asteroids, 2 live ship bullets and 3 UFO shots, the tests come to 4 * (1 + 2) +
    // 2 + 3 + 2 = 19.
    int liveBullets = 0;
    for (Bullet& bullet : g.session.ship.bullets)
        liveBullets += bullet.isDead() ? 0 : 1;
    c.objects = g.session.asteroids.asteroids.count() + g.session.ship.bullets.count() + g.session.ufo.bullets.count() +
                3;
    // Ram and shoot per live asteroid, the UFO against every live bullet, its
    // own shots against the ship, the ram of the UFO and the pick-up.
    c.collisionTests = aliveAsteroids * (1 + liveBullets) + liveBullets + g.session.ufo.bullets.count() + 2;
    return c;
}
