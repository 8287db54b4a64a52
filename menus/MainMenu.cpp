#include "menus/MainMenu.h"

#include <GL/gl.h>
#include <cmath>

#include "app/Globals.h"
#include "effects/Background.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"

using platform::Key;
using platform::Keyboard;

platform::Texture MainMenu::headerTexture;
platform::Texture MainMenu::curveTexture;

namespace {

constexpr float openingAngle = -0.951204419f;
constexpr float openingSpeed = 0.0285f;
constexpr float stepAngle = 0.13962634f; // 8 degrees
constexpr float stepSpeed = 0.010888889f;
constexpr float deceleration = 0.00044444442f;
constexpr float underlineY = 399.0f;

void drawQuad(float left, float top, float right, float bottom)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(left, top);
    glTexCoord2f(1, 0); glVertex2f(right, top);
    glTexCoord2f(1, 1); glVertex2f(right, bottom);
    glTexCoord2f(0, 1); glVertex2f(left, bottom);
    glEnd();
}

} // namespace

MainMenu::MainMenu()
    : items(4), enterKey(Key::Enter, 300), upKey(Key::Up, 300), downKey(Key::Down, 300)
{
    items.add("Single Player Game", 0.0f);
    items.add("High Scores", 8.0f);
    items.add("2 Player Netgame", 16.0f);
    items.add("Quit", 24.0f);
    if (!headerTexture.isLoaded()) {
        headerTexture = resourceManager->texture("Menu/header");
        curveTexture = resourceManager->texture("Menu/curve");
    }
    resetRing();
}

void MainMenu::resetRing()
{
    ringSpeed = openingSpeed;
    items.selected = 0;
    ringAngle = openingAngle;
    targetAngle = 0.0f;
}

void MainMenu::run()
{
    running = true;
    backgroundImagesVisible = false;
    while (running) {
        if (Keyboard::isDown(Key::Escape))
            return;
        updateBackground(0.01f);
        updateRing();
        draw();
        handleKeys();
        platform::Display::flip();
        platform::Display::sleep(10);
        platform::Display::keepAlive();
    }
}

void MainMenu::updateRing()
{
    if (ringSpeed == 0.0f)
        return;
    for (int i = 0; i < items.size; ++i) {
        MenuItem* item = items[i];
        item->x = std::cos(item->angle * 0.017453292f + ringAngle) * radius + centreX;
        item->y = std::sin(item->angle * 0.017453292f + ringAngle) * radius + centreY;
    }
    if (ringAngle > targetAngle) {
        ringAngle -= ringSpeed;
        ringSpeed -= deceleration;
        if (ringAngle < targetAngle) {
            ringAngle = targetAngle;
            ringSpeed = 0.0f;
        }
    } else if (ringAngle < targetAngle) {
        ringAngle += ringSpeed;
        ringSpeed -= deceleration;
        if (ringAngle > targetAngle) {
            ringAngle = targetAngle;
            ringSpeed = 0.0f;
        }
    }
    if (ringSpeed < 0.0f)
        ringSpeed = 0.0f;
}

void MainMenu::handleKeys()
{
    if (enterKey.fire() && ringSpeed == 0.0f)
        choose(items.selected);
    if (upKey.fire() && items.selected > 0 && ringSpeed == 0.0f) {
        items.selected -= 1;
        targetAngle = ringAngle + stepAngle;
        ringSpeed = stepSpeed;
    }
    if (downKey.fire() && items.selected < items.size - 1 && ringSpeed == 0.0f) {
        items.selected += 1;
        targetAngle = ringAngle - stepAngle;
        ringSpeed = stepSpeed;
    }
}

void MainMenu::choose(int entry)
{
    switch (entry) {
    case SinglePlayerGame:
    case HighScores:
    case NetGame:
        // These modes are not playable yet; the menu just swings in again.
        resetRing();
        break;
    case Quit:
        running = false;
        break;
    default:
        break;
    }
}

void MainMenu::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawBackground();

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    curveTexture.bind();
    drawQuad(0, 0, 1024, 1024);
    headerTexture.bind();
    drawQuad(90, 128, 602, 640);

    if (ringSpeed == 0.0f)
        drawUnderline();
    items.print();
}

void MainMenu::drawUnderline() const
{
    const MenuItem* item = items[items.selected];
    float width = float(gameFont->textWidth(item->text));
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 0, 0, 0.8f);
    glLineWidth(1);
    glBegin(GL_LINE_LOOP);
    glVertex2f(item->x, underlineY);
    glVertex2f(item->x + width, underlineY);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
