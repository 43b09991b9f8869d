// Whole-game test helpers: the real scene and levels, played through the headless runner.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "core/Types.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "ui/DecideStar.h"
#include "ui/UIScreenManager.h"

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

// Runs display frames until the game's logic has run that many steps more (a short frame may run none).
inline void Steps(app::HeadlessGame& game, int steps) {
    const uint64_t until = game.engine().stepCount() + static_cast<uint64_t>(steps);
    while (game.engine().stepCount() < until) game.Frames(1);
}

// Steps until no unit moves and no repeat pass waits (a few logic steps in a row), at most `limit` seconds.
inline void WaitForRest(app::HeadlessGame& game, double limit = 20.0) {
    int still = 0;
    for (const double until = game.engine().time() + limit; game.engine().time() < until && still < 3;) {
        Steps(game, 1);
        const LevelInfo* board = LiveBoard(game);
        still = TaskCounter(game) == 0 && (!board || !board->isRunning) ? still + 1 : 0;
    }
}

// Plays a line of moves given as letters (L, R, U, D) on the keys, each once the board has come to rest.
inline void PlayKeys(app::HeadlessGame& game, const std::string& moves) {
    for (char c : moves) {
        game.TapKey(KeyOf(c));
        Steps(game, 2);
        WaitForRest(game);
    }
}

inline std::string Click(app::HeadlessGame& game, const std::string& path) {
    std::string error;
    game.Click(path, error);
    return error;
}

// Put on a board piece: notes the game time at which the player's unit first enters it. The note
// outlives the piece, which goes with its board.
class EntryWitness : public Component {
public:
    double* enteredAt = nullptr;

protected:
    void OnTriggerEnter(GameObject& other) override {
        if (*enteredAt < 0 && other.CompareTag("Player")) *enteredAt = engine().time();
    }
};

// The screens the player sees now, by name ("HomePage_0"), in the order of the screen tree.
inline std::vector<std::string> ScreensShown(app::HeadlessGame& game) {
    std::vector<std::string> shown;
    std::function<void(const std::vector<Screen>&)> walk = [&](const std::vector<Screen>& list) {
        for (const Screen& s : list) {
            if (GameObject* o = s.screen.get(); o && o->activeInHierarchy()) shown.emplace_back(ToString(s.Id));
            walk(s.childs);
        }
    };
    walk(game.Find("Canvas/UIScreenManager")->GetComponent<UIScreenManager>()->AllScreens);
    return shown;
}

inline bool Shown(app::HeadlessGame& game, const std::string& path) {
    GameObject* o = game.Find(path);
    return o && o->activeInHierarchy();
}

// The text of the label at a path, or of the first label below it (a button's caption).
inline std::string LabelText(app::HeadlessGame& game, const std::string& path) {
    GameObject* o = game.Find(path);
    Text* text = o ? o->GetComponentInChildren<Text>(true) : nullptr;
    return text ? text->text : "<no label at " + path + ">";
}

inline bool Interactable(app::HeadlessGame& game, const std::string& path) {
    GameObject* o = game.Find(path);
    Button* button = o ? o->GetComponent<Button>() : nullptr;
    return button && button->interactable;
}

inline bool ToggleOn(app::HeadlessGame& game, const std::string& path) {
    GameObject* o = game.Find(path);
    Toggle* toggle = o ? o->GetComponent<Toggle>() : nullptr;
    return toggle && toggle->isOn();
}

// The ID of a level by its file name (without .tmj), so a test follows its level wherever the catalogue puts it.
inline int LevelID(app::HeadlessGame& game, const std::string& name) {
    const auto& files = game.catalogue().files;
    for (std::size_t id = 0; id < files.size(); ++id)
        if (std::filesystem::path(files[id]).stem() == name) return static_cast<int>(id);
    ADD_FAILURE() << name << " is not in the catalogue";
    return 0;
}

inline std::string LevelButton(int id) { return "Canvas/LevelSelectPage/LevelGrid/LevelBtn#" + std::to_string(id + 1); }

// Whether the level button shows its star as earned.
inline bool ButtonStarEarned(app::HeadlessGame& game, int id) {
    GameObject* o = game.Find(LevelButton(id));
    DecideStar* star = o ? o->GetComponent<DecideStar>() : nullptr;
    return star && star->MyStarImage && star->MyStarImage->color == star->OnColor;
}

inline int Stored(app::HeadlessGame& game, const std::string& key, int fallback = -1) { return game.engine().store().GetInt(key, fallback); }

// Steps a frame at a time until the condition holds, at most `limit` seconds; the game time then, or -1.
inline double WaitUntil(app::HeadlessGame& game, const std::function<bool()>& condition, double limit = 20.0) {
    for (double t = 0; t < limit; t += game.engine().frameTime()) {
        if (condition()) return game.engine().time();
        game.Frames(1);
    }
    return condition() ? game.engine().time() : -1.0;
}

// The player's unit on the live board.
inline GameObject* PlayerUnit(app::HeadlessGame& game) {
    LevelInfo* board = LiveBoard(game);
    GameObject* units = board ? board->MovingUnitTileMap.get() : nullptr;
    if (units)
        for (const auto& unit : units->children())
            if (unit->CompareTag("Player")) return unit.get();
    return nullptr;
}

// On the home menu board: one move pushes the player's unit onto a block (U play, L level select,
// R settings); returns once the block has acted.
inline void PressMenuBlock(app::HeadlessGame& game, char move) {
    game.TapKey(KeyOf(move));
    game.Frames(2);
    WaitForRest(game);
    game.Seconds(0.5);  // the block's top goes down, then it acts
}

// From the home menu, through the level select page, into a level that is unlocked; returns once its
// pieces have risen into place.
inline std::string OpenLevelFromMenu(app::HeadlessGame& game, int id) {
    PressMenuBlock(game, 'L');
    const std::string error = Click(game, LevelButton(id));
    game.Seconds(3.0);
    return error;
}

// The player's unit is lifted away and the popup that follows is up.
inline void WaitForCompletion(app::HeadlessGame& game) { game.Seconds(4.0); }

}  // namespace ws::play
