#pragma once

#include <memory>

#include "game/SinglePlayerGame.h"

// The busiest single-player moment the benchmarks measure: level 10 in play,
// half of the field already broken into medium and small pieces whose bursts
// are still flying, the ship holding fire, thrust and turn with triple cannons
// (a volley every frame), the UFO crossing with its shots in the air, the
// power-up on screen and both star layers with their images. A scene lasts a
// fixed cycle of frames and is then rebuilt from the same seed, so every cycle
// does the same work. The benchmarks under bench/ time it, and
// `korvane --benchmark-scene busy` shows it in the game's own window.
//
// The same moment can be set at a higher level, for how a frame's cost grows
// with what is on screen: the level's asteroids (two more than the level),
// half of them broken the same way.
class BusyScene {
public:
    static constexpr int defaultLevel = 10;
    static constexpr int warmUpFrames = 10;   // played before a cycle is measured
    static constexpr int measuredFrames = 40; // frames per measured cycle
    static constexpr float frameSeconds = 0.01f;

    // It draws with `look`.
    explicit BusyScene(const view::Look& look, int level = defaultLevel) : look_(look), level_(level) {}
    ~BusyScene();

    int level() const { return level_; }

    // A fresh scene from the fixed seed, with its warm-up frames played (and
    // drawn when `drawn`, as they are on screen).
    void rebuild(bool drawn);
    bool cycleDone() const { return frame_ >= measuredFrames; }
    int frame() const { return frame_; }

    // One frame of the game's own update at dt = 0.01 s. The frame's clock
    // moves by 10 ms, and the fire key's interval is cleared so that the held
    // Space fires every frame, as it would at a much slower frame rate.
    void update();
    // The same frame split in two, so that the collision pass can be timed on
    // its own: everything the Playing state moves, then the collision pass.
    // Identical to update() while the UFO is flying, which it does for the
    // whole cycle (its relaunch timer only runs while it is gone).
    void move();
    void collide();
    void draw();

    SinglePlayerGame& game() { return *game_; }

private:
    void breakField();
    Frame nextFrame();

    const view::Look& look_;
    std::unique_ptr<SinglePlayerGame> game_;
    int level_;
    Controls controls_; // fire, thrust and a left turn, held throughout
    uint32_t clock_ = 100000;
    int frame_ = 0;
};
