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

void Say(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

std::string Swipes(int n) { return std::to_string(n) + (n == 1 ? " swipe" : " swipes"); }
}  // namespace

void SwipeCounter::OnCreate() { instance.Claim(*this); }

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
    Say(TitleTxt, LevelLoader::GetLevelTitle.Ask(id).value_or(""));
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
    Say(ResultTxt, ResultText(count(), par));
    Say(StarParTxt, StarParText(count(), starPar, star_));
    Say(HintsTxt, HintsText(hintsUsed));
}

std::string SwipeCounter::CounterText(int swipes, int par) {
    std::string text;
    CounterText(swipes, par, text);
    return text;
}

void SwipeCounter::CounterText(int swipes, int par, std::string& out) {
    char digits[16];
    out.assign("Swipes ");
    out.append(digits, std::to_chars(digits, digits + sizeof digits, swipes).ptr);
    if (par <= 0) return;
    out.append(kDot).append("Par ");
    out.append(digits, std::to_chars(digits, digits + sizeof digits, par).ptr);
}

std::string SwipeCounter::ResultText(int swipes, int par) {
    std::string text = Swipes(swipes);
    if (par <= 0) return text;
    text += kDot + std::string("par ") + std::to_string(par) + ": ";
    return text + (swipes <= par ? "perfect" : std::to_string(swipes - par) + " over par");
}

std::string SwipeCounter::StarParText(int swipes, int starPar, bool star) {
    if (starPar < 0) return "";
    std::string text = "Star par " + std::to_string(starPar) + ": ";
    if (!star) return text + "star missed";
    return text + (swipes <= starPar ? "perfect" : std::to_string(swipes - starPar) + " over");
}

std::string SwipeCounter::HintsText(int hints) {
    if (hints == 0) return "No hints used";
    return std::to_string(hints) + (hints == 1 ? " hint used" : " hints used");
}

}  // namespace ws
