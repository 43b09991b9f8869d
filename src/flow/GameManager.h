// The game's state keeper: the game state, the five level-flow events, and what follows a completed level.
#pragma once

#include <cstdint>

#include "core/Channel.h"
#include "platform/Singleton.h"
#include "platform/Component.h"

namespace ws {

class GameManager : public Component {
public:
    enum class GameState : int32_t {
        HomeScreenOpen = 0,
        LevelSelectScreenOpen = 1,
        LevelLoad = 2,
        LevelFailed = 3,
        LevelCompleted = 4,
    };

    static inline Singleton<GameManager> instance;
    static inline ClassValue<GameState> gameState{GameState::HomeScreenOpen};

    // Events of the one instance.
    Channel<void()> HomeScreenOpen;
    Channel<void()> LevelSelectScreenOpen;
    Channel<void()> LevelLoad;
    Channel<void()> LevelFailed;  // declared; nothing raises it
    Channel<void(int)> LevelCompleted;

    void OnLevelLoaded();
    void OnLevelCompleted(int levelID);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
};

}  // namespace ws
