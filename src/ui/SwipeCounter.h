// The swipe counter of the level in play: the swipes taken since its start (the line undo and hints work
// from), the level's title and par on the in-game page, the result against par and star par on the
// completion popup, and the best result of each level in the save store.
#pragma once

#include <cstdint>
#include <string>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Singleton.h"
#include "platform/Ui.h"

namespace ws {

class SwipeCounter : public Component {
public:
    static inline Singleton<SwipeCounter> instance;

    // In the scene.
    Ref<Text> TitleTxt;    // in-game page, under "Level - N"
    Ref<Text> CounterTxt;  // in-game page: "Swipes 3 · Par 5"
    Ref<Text> ResultTxt;   // completion popup: "4 swipes · par 4: perfect"
    Ref<Text> StarParTxt;  // completion popup: "Star par 6: 2 over"
    Ref<Text> HintsTxt;    // completion popup: "2 hints used"

    int32_t levelID = -1;  // the level in play; -1 on the menu
    int32_t par = -1;      // from the level file; -1 when not stated
    int32_t starPar = -1;  // the fewest swipes with every star, once the solver has said; -1 before
    int32_t hintsUsed = 0;
    std::string swipes;    // since the level's start, as keys: W up, A left, S down, D right
    bool completed = false;

    int count() const { return static_cast<int>(swipes.size()); }
    // The board was rebuilt at the level's start to be played forward again (undo): the swipes that
    // follow are counted as they are played.
    void Restart();
    void SetStarPar(int value);
    void HintShown() { ++hintsUsed; }

    // The popup's texts for a result (kept apart for tests); each also written over `out`, whose room
    // is kept.
    static std::string ResultText(int swipes, int par);
    static void ResultText(int swipes, int par, std::string& out);
    static std::string StarParText(int swipes, int starPar, bool star);
    static void StarParText(int swipes, int starPar, bool star, std::string& out);
    static std::string HintsText(int hints);
    static void HintsText(int hints, std::string& out);
    static std::string CounterText(int swipes, int par);
    static void CounterText(int swipes, int par, std::string& out);

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void LevelRequested(int id);
    void MenuRequested();
    void Taken(Vec2 direction);
    void Completed(int id);
    void ShowCounter();
    void ShowResult();
    bool star_ = false;
};

}  // namespace ws
