// Counts the swipes of the level in play and tells the player how they did against par.
#include "ui/SwipeCounter.h"

#include <charconv>

#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "flow/RouteAdvice.h"
#include "persistence/SaveDataManager.h"
#include "platform/GameObject.h"
#include "ui/UIScreenManager.h"

namespace ws {

namespace {
constexpr const char* kDot = " \u00B7 ";
// Room for the longest text a label of the counter or the popup shows, kept from the level's load on,
// so writing a result at the level's end allocates nothing.
constexpr std::size_t kTextRoom = 64;
constexpr std::size_t kSwipesRoom = 4096;  // far more than any level is played with before a restart

void AppendNumber(std::string& out, int n) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void AppendSwipes(std::string& out, int n) {
    AppendNumber(out, n);
    out.append(n == 1 ? " swipe" : " swipes");
}

void Reserve(const Ref<Text>& label) {
    if (Text* t = label.get()) t->text.reserve(kTextRoom);
}

template <class Write>
void Say(const Ref<Text>& label, Write write) {
    if (Text* t = label.get()) write(t->text);
}
}  // namespace

void SwipeCounter::OnCreate() {
    // Room for a long line of swipes from the start, so a swipe is counted without allocating.
    if (instance.Claim(*this)) swipes.reserve(kSwipesRoom);
}

void SwipeCounter::OnEnable() {
    if (instance.get() != this) return;
    Listen<&SwipeCounter::LevelRequested>(LevelLoader::LoadLevelByID);
    Listen<&SwipeCounter::MenuRequested>(LevelLoader::LoadMenuLevel);
    Listen<&SwipeCounter::Taken>(LevelInfo::SwipeTaken);
    if (GameManager* manager = GameManager::instance.get()) Listen<&SwipeCounter::Completed>(manager->LevelCompleted);
}

void SwipeCounter::LevelRequested(int id) {
    if (LevelLoader::Refuses(id)) return;  // no level comes: the one in play goes on
    levelID = id;
    par = LevelLoader::GetLevelPar.Ask(id).value_or(-1);
    starPar = -1;
    hintsUsed = 0;
    completed = false;
    swipes.clear();
    if (Text* title = TitleTxt.get()) title->text = LevelLoader::GetLevelTitle.Ask(id).value_or("");
    for (const Ref<Text>* label : {&CounterTxt, &ResultTxt, &StarParTxt, &HintsTxt}) Reserve(*label);
    ShowCounter();
}

void SwipeCounter::MenuRequested() {
    levelID = -1;
    swipes.clear();
    completed = false;
}

void SwipeCounter::Restart() {
    swipes.clear();
    completed = false;
    ShowCounter();
}

void SwipeCounter::Taken(Vec2 direction) {
    if (levelID < 0 || completed) return;
    if (const char key = SwipeKey(direction.x, direction.y)) swipes.push_back(key);
    ShowCounter();
}

void SwipeCounter::Completed(int id) {
    if (id != levelID || completed) return;
    completed = true;
    star_ = LevelInfo::IsCollectedAllStar.Ask().value_or(false);
    if (SaveDataManager* save = SaveDataManager::instance.get()) save->WriteLevelBestSwipes(id, count());
    UIScreenManager::UpdateParMark.Raise(id);
    ShowResult();
}

void SwipeCounter::SetStarPar(int value) {
    starPar = value;
    if (completed) ShowResult();
}

// Every swipe writes the counter: into the label's own text, which keeps its room from swipe to swipe.
void SwipeCounter::ShowCounter() {
    if (Text* t = CounterTxt.get()) CounterText(count(), par, t->text);
}

void SwipeCounter::ShowResult() {
    Say(ResultTxt, [&](std::string& out) { ResultText(count(), par, out); });
    Say(StarParTxt, [&](std::string& out) { StarParText(count(), starPar, star_, out); });
    Say(HintsTxt, [&](std::string& out) { HintsText(hintsUsed, out); });
}

std::string SwipeCounter::CounterText(int swipes, int par) {
    std::string text;
    CounterText(swipes, par, text);
    return text;
}

void SwipeCounter::CounterText(int swipes, int par, std::string& out) {
    out.assign("Swipes ");
    AppendNumber(out, swipes);
    if (par <= 0) return;
    out.append(kDot).append("Par ");
    AppendNumber(out, par);
}

std::string SwipeCounter::ResultText(int swipes, int par) {
    std::string text;
    ResultText(swipes, par, text);
    return text;
}

void SwipeCounter::ResultText(int swipes, int par, std::string& out) {
    out.clear();
    AppendSwipes(out, swipes);
    if (par <= 0) return;
    out.append(kDot).append("par ");
    AppendNumber(out, par);
    out.append(": ");
    if (swipes <= par) {
        out.append("perfect");
        return;
    }
    AppendNumber(out, swipes - par);
    out.append(" over par");
}

std::string SwipeCounter::StarParText(int swipes, int starPar, bool star) {
    std::string text;
    StarParText(swipes, starPar, star, text);
    return text;
}

void SwipeCounter::StarParText(int swipes, int starPar, bool star, std::string& out) {
    out.clear();
    if (starPar < 0) return;
    out.append("Star par ");
    AppendNumber(out, starPar);
    out.append(": ");
    if (!star) {
        out.append("star missed");
        return;
    }
    if (swipes <= starPar) {
        out.append("perfect");
        return;
    }
    AppendNumber(out, swipes - starPar);
    out.append(" over");
}

std::string SwipeCounter::HintsText(int hints) {
    std::string text;
    HintsText(hints, text);
    return text;
}

void SwipeCounter::HintsText(int hints, std::string& out) {
    out.clear();
    if (hints == 0) {
        out.append("No hints used");
        return;
    }
    AppendNumber(out, hints);
    out.append(hints == 1 ? " hint used" : " hints used");
}

}  // namespace ws
