// Hints from the level's solver, asked off the frame loop and shown over the board.
#include "ui/HintShower.h"

#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "ui/SwipeCounter.h"

namespace ws {

namespace {
const char* ArrowSprite(char key) {
    switch (key) {
        case 'W': return "arrow-up";
        case 'S': return "arrow-down";
        case 'A': return "arrow-left";
        case 'D': return "arrow-right";
        default: return "";
    }
}

// A question nobody answers counts as a board at rest.
bool BoardMoving() {
    return GetInput::GetTaskRunningValue.Ask().value_or(0) > 0 || LevelInfo::IsRepeatWaiting.Ask().value_or(false);
}
}  // namespace

void HintShower::OnCreate() { instance.Claim(*this); }

void HintShower::OnEnable() {
    if (instance.get() != this) return;
    Listen<&HintShower::LevelRequested>(LevelLoader::LoadLevelByID);
    Listen<&HintShower::MenuRequested>(LevelLoader::LoadMenuLevel);
    Listen<&HintShower::Swiped>(LevelInfo::SwipeTaken);
    if (GameManager* manager = GameManager::instance.get()) Listen<&HintShower::Completed>(manager->LevelCompleted);
    Show("", "");
}

void HintShower::OnDestroy() { worker_.reset(); }  // waits for a search still running

void HintShower::OnUpdate() {
    // Answers are taken here, in the update, so the counter and the labels are not touched from
    // the worker's thread.
    if (worker_)
        while (auto done = worker_->Take()) Answered(done->first, done->second);
    if (engine().input().GetKeyUp(Key::H)) ShowHint();
}

bool HintShower::ShowHint() {
    const SwipeCounter* counter = SwipeCounter::instance.get();
    if (!finder || !counter || counter->levelID < 0 || counter->completed) return false;
    if (asking || !shown.empty() || engine().fastForwarding() || BoardMoving()) return false;
    // Set before Ask: with answerAtOnce the answer arrives inside that call and resets it, so
    // setting it afterwards would leave it true and refuse later hints.
    asking = true;
    Ask(Purpose::Hint, counter->levelID, counter->swipes);
    return true;
}

// Tickets start at 1, so 0 matches no answer: a search still running finishes, but its hint is
// dropped.
void HintShower::Clear() {
    hintTicket_ = 0;
    asking = false;
    Show("", "");
}

void HintShower::LevelRequested(int id) {
    // A refused request leaves the level in play, so its hint and its awaited star par stay too.
    if (LevelLoader::Refuses(id)) return;
    Clear();
    // Dropped here and in MenuRequested rather than in Clear, which also runs on swipes and
    // completion: the star par belongs to the level's start and stays valid through both.
    starTicket_ = 0;
    if (!finder) return;
    // Searched while the level is played, so the popup knows it. A run that answers at once searches
    // here too, at the load, and keeps the answer for the level's end, where the popup learns it: the
    // frame that completes a level makes no search, and a level played again is not searched again.
    if (!answerAtOnce)
        Ask(Purpose::StarPar, id, "");
    else if (id != keptStarParLevel_)
        KeepStarPar(id, finder(id, ""));
}

void HintShower::MenuRequested() {
    Clear();
    starTicket_ = 0;
}

// Swipes replayed while fast-forwarding leave the hint state alone.
void HintShower::Swiped(Vec2 /*direction*/) {
    if (!engine().fastForwarding()) Clear();
}

void HintShower::Completed(int id) {
    Clear();
    SwipeCounter* counter = SwipeCounter::instance.get();
    // With a worker there is nothing to do: its answer goes to SetStarPar whenever it comes, and
    // the counter rewrites a result already shown.
    if (!finder || !answerAtOnce || !counter || counter->starPar >= 0) return;
    if (id != keptStarParLevel_) KeepStarPar(id, finder(id, ""));
    if (keptStarPar_ >= 0) counter->SetStarPar(keptStarPar_);
}

// A star route "WWD" keeps 3; no route, or a star out of reach, keeps -1. The level is stored
// either way, so a failed search is not repeated.
void HintShower::KeepStarPar(int id, const RouteAdvice& advice) {
    keptStarParLevel_ = id;
    keptStarPar_ = advice.kind == RouteAdvice::Kind::Route && advice.starReachable ? static_cast<int>(advice.star.size()) : -1;
}

void HintShower::Ask(Purpose purpose, int levelID, const std::string& swipes) {
    // The ticket is stored before the finder is called, because Answered recognises an answer by
    // it. A newer question of the same purpose replaces the older one's ticket.
    const uint64_t ticket = nextTicket_++;
    (purpose == Purpose::Hint ? hintTicket_ : starTicket_) = ticket;
    if (answerAtOnce) {
        Answered(ticket, finder(levelID, swipes));
        return;
    }
    if (!worker_) worker_ = std::make_unique<Worker<RouteAdvice>>();
    // The finder and the swipes are captured by value, since the counter's string goes on changing
    // while the search runs.
    worker_->Post(ticket, [find = finder, levelID, swipes] { return find(levelID, swipes); });
}

void HintShower::Answered(uint64_t ticket, const RouteAdvice& advice) {
    SwipeCounter* counter = SwipeCounter::instance.get();
    if (ticket == starTicket_) {
        starTicket_ = 0;
        if (counter && advice.kind == RouteAdvice::Kind::Route && advice.starReachable)
            counter->SetStarPar(static_cast<int>(advice.star.size()));
        return;
    }
    // If hint 5 is cleared by a swipe and hint 6 is then asked for, answer 5 stops here and 6 is
    // still awaited.
    if (ticket != hintTicket_) return;  // asked about a board that is gone
    hintTicket_ = 0;
    asking = false;
    switch (advice.kind) {
        case RouteAdvice::Kind::Route: {
            const std::string& route = advice.starReachable ? advice.star : advice.plain;
            if (route.empty()) return;  // the level is complete
            if (counter) counter->HintShown();
            // Only the first swipe is shown: "DDW" gives "D". The next hint is searched afresh
            // from the swipes made by then.
            Show(route.substr(0, 1), "");
            return;
        }
        case RouteAdvice::Kind::NoWayOut: Show("", kNoWayOut); return;
        case RouteAdvice::Kind::Unknown: Show("", kNoHint); return;
    }
}

// Arrow and message are set together, so showing one hides the other, and two empty strings hide
// both.
void HintShower::Show(const std::string& key, const std::string& text) {
    shown = key;
    message = text;
    if (Image* arrow = ArrowImage.get()) {
        arrow->sprite = key.empty() ? "" : ArrowSprite(key[0]);
        arrow->gameObject().SetActive(!key.empty());
    }
    if (Text* label = MessageTxt.get()) {
        label->text = text;
        label->gameObject().SetActive(!text.empty());
    }
}

}  // namespace ws
