#include "effects/ParticleSystem.h"

#include <GL/gl.h>
#include <cmath>

bool ParticleSystem::isFinished() const
{
    for (const Particle& particle : particles)
        if (particle.life > 0.0f)
            return false;
    return true;
}

void ParticleSystem::store(const Particle& particle)
{
    particles[next] = particle;
    ++next;
    if (next == slotCount - 1)
        next = 0;
}

bool ParticleSystem::advanceEmissionClock(float dt)
{
    clock += dt;
    // A rate of 0 means an infinitely long interval: never emit.
    if (!emitting || rate <= 0)
        return false;
    if (clock - lastEmission <= 1.0f / static_cast<float>(rate))
        return false;
    lastEmission = clock;
    return true;
}

void ParticleSystem::move(Particle& particle, float dt)
{
    const float radians = particle.velocity.direction * degreesToRadians;
    const float distance = dt * particle.velocity.magnitude;
    particle.x += std::cos(radians) * distance;
    particle.y += std::sin(radians) * distance;
}

void ParticleSystem::drawBatch(const platform::Texture& texture, int slots) const
{
    texture.bind();
    glLoadIdentity();
    glTranslatef(512.0f, 384.0f, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    for (int i = 0; i < slots; ++i) {
        const Particle& p = particles[i];
        if (p.life <= 0.0f)
            continue;
        const float h = p.halfSize;
        glColor4f(p.r, p.g, p.b, p.a);
        glTexCoord2f(0, 0);
        glVertex2f(p.x - h, p.y - h);
        glTexCoord2f(1, 0);
        glVertex2f(p.x + h, p.y - h);
        glTexCoord2f(1, 1);
        glVertex2f(p.x + h, p.y + h);
        glTexCoord2f(0, 1);
        glVertex2f(p.x - h, p.y + h);
    }
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1, 1, 1);
}
