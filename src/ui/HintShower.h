// Hints: the next swipe of a shortest route from the board as it is now (to the star while it can still
// be earned, else to completion), shown as an arrow over the board until the next swipe. The level's
// solver answers on a thread of its own, so no frame waits for it; it also gives the level's star par.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Types.h"
#include "flow/RouteAdvice.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Singleton.h"
#include "platform/Ui.h"
#include "platform/Worker.h"

namespace ws {

class HintShower : public Component {
public:
    static inline Singleton<HintShower> instance;
    static inline const std::string kNoWayOut = "No way out: undo or restart";
    static inline const std::string kNoHint = "No hint for this board";

    RouteFinder finder;         // given by the program; without one there are no hints
    bool answerAtOnce = false;  // the solver answers within the asking call (a scripted run stays reproducible)
    Ref<Image> ArrowImage;      // over the board; its sprite turns to "arrow-up", "arrow-down", ...
    Ref<Text> MessageTxt;

    std::string shown;    // the key of the swipe on show (W, A, S, D), or empty
    std::string message;  // what the message line says, or empty
    bool asking = false;  // a hint was asked for and the solver has not answered yet

    // The Hint button and H. False when refused: no level in play, the board moving or complete, a
    // hint already on show or asked for.
    bool ShowHint();
    void Clear();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    enum class Purpose : uint8_t { Hint, StarPar };
    void LevelRequested(int id);
    void MenuRequested();
    void Swiped(Vec2 direction);
    void Completed(int id);
    void Ask(Purpose purpose, int levelID, const std::string& swipes);
    void Answered(uint64_t ticket, const RouteAdvice& advice);
    void KeepStarPar(int id, const RouteAdvice& advice);  // from the search of the level's start
    void Show(const std::string& key, const std::string& text);

    std::unique_ptr<Worker<RouteAdvice>> worker_;
    uint64_t nextTicket_ = 1;
    uint64_t hintTicket_ = 0;     // of the hint awaited
    uint64_t starTicket_ = 0;     // of the star par awaited
    int keptStarParLevel_ = -1;   // answering at once: the level whose star par is kept, searched at its load
    int keptStarPar_ = -1;        // its star par; -1 when the star cannot be earned
};

}  // namespace ws
