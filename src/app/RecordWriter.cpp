/*
 * Builds one JSON snapshot of the running game for the record. Snapshot collects the current state
 * by looking up scene objects by path and reading the game's single instances, then SinceLast adds
 * the events gathered between snapshots. Looking at the state changes nothing, but taking the
 * events does, so Snapshot is not const and each call starts a new interval. Stop ends the
 * gathering of events; later snapshots still carry the full state.
 */
#include "app/RecordWriter.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "ads/AdManager.h"
#include "ads/GoogleMobileAdController.h"
#include "app/ScenePath.h"
#include "flow/GameManager.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "objects/Teleporter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/SimulatedAdService.h"
#include "ui/HintShower.h"
#include "ui/SwipeCounter.h"
#include "ui/UIScreenManager.h"

namespace ws::app {

using nlohmann::json;

namespace {

// The switch has no default, so a compiler can warn when a new state is left out here. A value
// outside the enum falls through to "?".
const char* StateName(GameManager::GameState s) {
    switch (s) {
        case GameManager::GameState::HomeScreenOpen: return "HomeScreenOpen";
        case GameManager::GameState::LevelSelectScreenOpen: return "LevelSelectScreenOpen";
        case GameManager::GameState::LevelLoad: return "LevelLoad";
        case GameManager::GameState::LevelFailed: return "LevelFailed";
        case GameManager::GameState::LevelCompleted: return "LevelCompleted";
    }
    return "?";
}

json Vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// "#RRGGBBAA", as a level author writes colours.
std::string Hex(Color c) {
    // Clamps before scaling, so an overbright or negative channel still fits two hex digits. 0.5
    // gives 127.5, which rounds to 128 and prints as 80; 1.7 prints as FF.
    const auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // Exactly '#', eight hex digits and the closing zero; a wider format needs a larger buffer.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return text;
}

// Flattens the tree of screens into one list, parent before children. The children are visited
// even when the parent is hidden or has no object, because each screen is judged by its own
// object.
void VisibleScreens(const std::vector<Screen>& list, json& out) {
    for (const Screen& s : list) {
        if (GameObject* o = s.screen.get(); o && o->activeInHierarchy()) out.push_back(ToString(s.Id));
        VisibleScreens(s.childs, out);
    }
}

// Visits every object below `o` with its path; siblings that share a name are told apart as "name#2",
// "name#3", the way paths are read.
template <class Fn>
void EachInTree(GameObject& o, const std::string& path, Fn&& fn) {
    // Counted afresh for each parent, so numbering never runs across branches: three LevelBtn
    // siblings become LevelBtn, LevelBtn#2 and LevelBtn#3.
    std::map<std::string, int> seen;
    for (const auto& child : o.children()) {
        const int n = ++seen[child->name()];
        const std::string name = n == 1 ? child->name() : child->name() + "#" + std::to_string(n);
        // The start object passes an empty path, which keeps a leading slash out of the result:
        // "Canvas", then "Canvas/InGamePage".
        const std::string childPath = path.empty() ? name : path + "/" + name;
        // The parent is reported before its children, and `o` itself is not reported.
        fn(childPath, *child);
        EachInTree(*child, childPath, fn);
    }
}

// Looks the component up again on each call, so no pointer into the scene is kept between
// snapshots. Null when either the object or the component is missing, and callers must test for
// it.
template <class T>
T* Part(Engine& engine, const char* path) {
    GameObject* o = FindInGame(engine, path);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// The engine, the services and a non-null screen are held by reference or pointer and must outlive
// the writer.
RecordWriter::RecordWriter(Engine& engine, SimulatedAdService& ads, HeadlessAudio& audio, HeadlessScreen* screen)
    : engine_(engine), ads_(ads), audio_(audio), screen_(screen), log_(std::make_unique<LogCapture>(engine.log())) {}

// Defined here because the header only declares LogCapture, and unique_ptr needs the complete type
// to delete it.
RecordWriter::~RecordWriter() = default;

json RecordWriter::Snapshot() {
    json s = State();
    s["board"] = Board();
    json store = json::object();
    for (const auto& [key, value] : engine_.store().All()) store[key] = value;
    s["store"] = store;
    // Controls and SinceLast write several top-level keys into `s` themselves; the other parts
    // return a value that gets one key.
    Controls(s);
    s["ads"] = Ads();
    s["play"] = Play();
    SinceLast(s);
    return s;
}

// Dropping the capture leaves log_ null, which SinceLast checks, so a later snapshot has an empty
// log list and not a missing key.
void RecordWriter::Stop() {
    log_.reset();
    audio_.SetRecording(false);
    if (screen_) screen_->SetRecording(false);
}

json RecordWriter::Play() const {
    json p = json::object();
    // Without a counter, or with a negative levelID, the swipe keys are absent altogether. A null
    // par or starPar means something else: a level is being counted but has no such target.
    if (const SwipeCounter* counter = SwipeCounter::instance.get(); counter && counter->levelID >= 0) {
        p["swipes"] = counter->count();
        p["route"] = counter->swipes;
        p["par"] = counter->par >= 0 ? json(counter->par) : json(nullptr);
        p["starPar"] = counter->starPar >= 0 ? json(counter->starPar) : json(nullptr);
        p["hintsUsed"] = counter->hintsUsed;
    }
    if (const HintShower* hints = HintShower::instance.get()) {
        p["hint"] = hints->shown.empty() ? json(nullptr) : json(hints->shown);
        p["hintMessage"] = hints->message.empty() ? json(nullptr) : json(hints->message);
    }
    return p;
}

json RecordWriter::State() const {
    json s;
    s["frame"] = engine_.frameCount();
    s["time"] = engine_.time();
    s["gameState"] = StateName(GameManager::gameState.get());
    auto* input = Part<GetInput>(engine_, "Input");
    // A missing component is written as null, which keeps it distinct from a real 0.
    s["taskCounter"] = input ? json(input->totalBgTask) : json(nullptr);
    auto* loader = Part<LevelLoader>(engine_, "LevelLoader");
    s["CurrentLoadedLevelID"] = loader ? json(loader->CurrentLoadedLevelID) : json(nullptr);
    json screens = json::array();
    if (auto* manager = Part<UIScreenManager>(engine_, "Canvas/UIScreenManager")) VisibleScreens(manager->AllScreens, screens);
    s["screens"] = screens;
    return s;
}

json RecordWriter::Board() const {
    auto* loader = Part<LevelLoader>(engine_, "LevelLoader");
    GameObject* live = loader ? loader->CurrentSpawnedLevel.get() : nullptr;
    // Becomes JSON null, so "board" is present in the snapshot even when no level is spawned.
    if (!live) return nullptr;
    auto* info = live->GetComponent<LevelInfo>();
    json board = json::object();
    board["name"] = live->name();
    board["isMenuLevel"] = info ? info->isMenuLevel : false;
    if (info && info->grid) {
        json rows = json::array();
        for (int y = info->grid->height - 1; y >= 0; --y) {  // top row first, as the board is seen
            json row = json::array();
            // The outer loop runs downwards, so cell (x, y) lands in cells[height - 1 - y][x]. On
            // a board of height 8, y = 0 is the last row, cells[7].
            for (int x = 0; x < info->grid->width; ++x) row.push_back(info->grid->GetValue(x, y));
            rows.push_back(row);
        }
        board["cells"] = rows;
    }
    json units = json::array();
    // A group exists only when info does, so the loop may use info->grid without testing info
    // again.
    if (GameObject* group = info ? info->MovingUnitTileMap.get() : nullptr) {
        for (const auto& unit : group->children()) {
            json u;
            u["name"] = unit->name();
            u["tag"] = unit->tag();
            if (info->grid) {
                int x = 0, y = 0;
                // The cell is worked out from the unit's present position, which is also written
                // unrounded below.
                info->grid->GetXY(unit->position(), x, y);
                u["cell"] = json::array({x, y});
            }
            u["position"] = Vec(unit->position());
            // The unit's own flag, whatever its parents are; Controls uses activeInHierarchy,
            // which takes them into account.
            u["active"] = unit->activeSelf();
            units.push_back(u);
        }
    }
    board["units"] = units;
    if (info) board["stars"] = {{"collected", info->currentColletedStarCount}, {"total", info->TotalLevelStar}};
    if (auto* t = live->GetComponentInChildren<Teleporter>(true))
        board["teleporter"] = {{"charges", t->currentCharges}, {"required", t->requiredCharges}, {"canTeleport", t->canTeleport}};
    return board;
}

// Every control as a player meets it: shown or hidden, what its label reads, the colour of its image.
void RecordWriter::Controls(json& s) const {
    json buttons = json::object(), toggles = json::object(), labels = json::object(), images = json::object(), shown = json::object();
    // The walk starts at the same "Game" object as FindInGame, so a key written here can serve as
    // the path in a click or toggle command.
    if (GameObject* game = engine_.Find("Game")) {
        EachInTree(*game, "", [&](const std::string& path, GameObject& o) {
            // Set by any of the four components, so "shown" has exactly the paths found in the
            // other lists. An object with both a Button and an Image appears under both.
            bool control = false;
            if (auto* b = o.GetComponent<Button>()) buttons[path] = b->interactable, control = true;
            if (auto* t = o.GetComponent<Toggle>()) toggles[path] = t->isOn(), control = true;
            if (auto* t = o.GetComponent<Text>()) labels[path] = t->text, control = true;
            if (auto* i = o.GetComponent<Image>()) images[path] = Hex(i->color), control = true;
            if (control) shown[path] = o.activeInHierarchy();
        });
    }
    s["buttons"] = buttons;
    s["toggles"] = toggles;
    s["labels"] = labels;
    s["images"] = images;
    s["shown"] = shown;
}

json RecordWriter::Ads() const {
    json ads = json::object();
    // The keys of the two ad managers are left out while their instance does not exist; "showing"
    // and "pendingLoads" come from the simulated service and are always written.
    if (AdManager* m = AdManager::instance.get()) ads["currentTotalTry"] = m->currentTotalTry;
    if (GoogleMobileAdController* c = GoogleMobileAdController::_instance.get()) {
        ads["rewardLoaded"] = c->HasRewardVideoAD();
        ads["interstitialLoaded"] = c->HasInterstitialAD();
    }
    ads["showing"] = ads_.isShowing();
    ads["pendingLoads"] = ads_.pendingLoads();
    return ads;
}

void RecordWriter::SinceLast(json& s) {
    json log = json::array();
    if (log_)
        for (const LogLine& line : log_->Take()) log.push_back({{"level", ToString(line.level)}, {"text", line.text}});
    s["log"] = log;
    json sounds = json::array();
    for (const SoundPlay& p : audio_.TakePlays())
        sounds.push_back({{"frame", p.frame}, {"source", p.source}, {"clip", p.clip}, {"volume", p.volume}, {"pitch", p.pitch}});
    s["sounds"] = sounds;
    json screenshots = json::array();
    if (screen_)
        for (const auto& capture : screen_->TakeCaptures()) screenshots.push_back({{"file", capture.path}, {"scale", capture.scale}});
    s["screenshots"] = screenshots;
}

}  // namespace ws::app
