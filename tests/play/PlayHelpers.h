// Whole-game test helpers: the real scene and levels, played through the headless runner.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessGame.h"
#include "core/Types.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "platform/GameObject.h"

namespace ws::play {

inline Vec2 DirectionOf(char c) {
    switch (c) {
        case 'L': return Direction::left;
        case 'R': return Direction::right;
        case 'U': return Direction::up;
        default: return Direction::down;
    }
}

inline Key KeyOf(char c) {
    switch (c) {
        case 'L': return Key::A;
        case 'R': return Key::D;
        case 'U': return Key::W;
        default: return Key::S;
    }
}

inline int TaskCounter(app::HeadlessGame& game) { return game.Find("Input")->GetComponent<GetInput>()->totalBgTask; }

inline LevelInfo* LiveBoard(app::HeadlessGame& game) {
    GameObject* board = game.Find("LevelLoader")->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get();
    return board ? board->GetComponent<LevelInfo>() : nullptr;
}

// Steps until no unit moves and no repeat pass waits (a few frames in a row), at most `limit` seconds.
inline void WaitForRest(app::HeadlessGame& game, double limit = 20.0) {
    int still = 0;
    for (double t = 0; t < limit && still < 3; t += game.engine().frameTime()) {
        game.Frames(1);
        const LevelInfo* board = LiveBoard(game);
        still = TaskCounter(game) == 0 && (!board || !board->isRunning) ? still + 1 : 0;
    }
}

// Plays a line of moves given as letters (L, R, U, D) on the keys, each once the board has come to rest.
inline void PlayKeys(app::HeadlessGame& game, const std::string& moves) {
    for (char c : moves) {
        game.TapKey(KeyOf(c));
        game.Frames(2);
        WaitForRest(game);
    }
}

inline std::string Click(app::HeadlessGame& game, const std::string& path) {
    std::string error;
    game.Click(path, error);
    return error;
}

}  // namespace ws::play
