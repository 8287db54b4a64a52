#include "menus/MainMenu.h"

#include <GL/gl.h>

#include "app/Globals.h"
#include "app/Quad.h"
#include "effects/Background.h"
#include "game/HighScoreScreen.h"
#include "game/SinglePlayerGame.h"
#include "menus/MenuArt.h"
#include "menus/NetSetupMenu.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"

using platform::Key;
using platform::Keyboard;

platform::Texture MainMenu::headerTexture;

namespace {

constexpr float underlineY = 399.0f;

} // namespace

MainMenu::MainMenu()
    : items(4), enterKey(Key::Enter, 300), upKey(Key::Up, 300), downKey(Key::Down, 300)
{
    items.add("Single Player Game", 0.0f);
    items.add("High Scores", 8.0f);
    items.add("2 Player Netgame", 16.0f);
    items.add("Quit", 24.0f);
    if (!headerTexture.isLoaded())
        headerTexture = resourceManager->texture("Menu/header");
    resetRing();
}

void MainMenu::resetRing() { ring.reset(items); }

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

void MainMenu::updateRing() { ring.update(items); }

void MainMenu::handleKeys()
{
    if (enterKey.fire() && ring.atRest())
        choose(items.selected);
    if (upKey.fire())
        ring.stepUp(items);
    if (downKey.fire())
        ring.stepDown(items);
}

void MainMenu::choose(int entry)
{
    platform::Audio::play(platform::Sound::MenuChoose);
    switch (entry) {
    case HighScoresEntry: {
        resetRing();
        HighScoreScreen screen;
        screen.run();
        break;
    }
    case SinglePlayerEntry: {
        resetRing();
        SinglePlayerGame game;
        game.run();
        break;
    }
    case NetGameEntry: {
        resetRing();
        NetSetupMenu setup;
        setup.run();
        break;
    }
    case QuitEntry:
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
    drawMenuCurve();
    headerTexture.bind();
    drawTexturedQuad(90, 128, 602, 640);

    if (ring.atRest())
        drawUnderline();
    items.print();
}

void MainMenu::drawUnderline() const
{
    const MenuItem* item = items[items.selected];
    drawRedLine(item->x, underlineY, float(gameFont->textWidth(item->text)));
}
