#include "app/HeadlessGame.h"

#include <map>

#include "ads/AdManager.h"
#include "app/GameScene.h"
#include "app/ScenePath.h"
#include "ads/GoogleMobileAdController.h"
#include "content/Scene.h"
#include "flow/GameManager.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/GetInput.h"
#include "objects/Teleporter.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "platform/headless/SimulatedAdService.h"
#include "platform/sqlite/SqliteStore.h"
#include "ui/UIScreenManager.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeardAudio.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"

namespace ws::app {

using nlohmann::json;

// What happened between two snapshots: log lines and sound plays.
class HeadlessGame::Recorder {
public:
    explicit Recorder(Log& log) : capture(log) {}
    LogCapture capture;
};

namespace {

constexpr Vec2 kScreenMiddle{207.0f, 368.0f};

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

void VisibleScreens(const std::vector<Screen>& list, json& out) {
    for (const Screen& s : list) {
        if (GameObject* o = s.screen.get(); o && o->activeInHierarchy()) out.push_back(ToString(s.Id));
        VisibleScreens(s.childs, out);
    }
}

// Visits every component of a type below an object, with its path; siblings that share a name are
// told apart as "name#2", "name#3", the way Find reads them.
template <class T, class Fn>
void EachInTree(GameObject& o, const std::string& path, Fn&& fn) {
    for (T* c : o.GetComponents<T>()) fn(path, *c);
    std::map<std::string, int> seen;
    for (const auto& child : o.children()) {
        const int n = ++seen[child->name()];
        const std::string name = n == 1 ? child->name() : child->name() + "#" + std::to_string(n);
        EachInTree<T>(*child, path.empty() ? name : path + "/" + name, fn);
    }
}

}  // namespace

HeadlessGame::HeadlessGame(GameOptions options) : options_(std::move(options)) {
    EngineServices services = HeadlessServices(options_.seed);
    ads_ = static_cast<SimulatedAdService*>(services.ads.get());
    audio_ = static_cast<HeadlessAudio*>(services.audio.get());
    engine_ = std::make_unique<Engine>(EngineOptions{.frameTime = options_.frameTime, .seed = options_.seed, .echoLog = options_.echoLog},
                                       std::move(services));
    recorder_ = std::make_unique<Recorder>(engine_->log());
    if (options_.speakers) {
        auto heard = std::make_unique<HeardAudio>(options_.speakers(engine_->log()));
        audio_ = &heard->recorder();
        engine_->UseAudio(std::move(heard));
    }
    if (options_.openStore)
        engine_->UseStore(options_.openStore(engine_->log()));
    else if (!options_.saveFile.empty())
        engine_->UseStore(OpenSaveStore(options_.saveFile, engine_->log()));
    catalogue_ = BuildGameScene(*engine_, options_.levelsFolder);
}

HeadlessGame::~HeadlessGame() {
    recorder_.reset();
    engine_.reset();
}

void HeadlessGame::Frames(int count) { engine_->Advance(count); }
void HeadlessGame::Seconds(double seconds) { engine_->AdvanceSeconds(seconds); }

namespace {
ScriptedInput& Scripted(Engine& e) { return static_cast<ScriptedInput&>(e.inputSource()); }
}  // namespace

void HeadlessGame::PressKey(Key key) { Scripted(*engine_).PressKey(key); }
void HeadlessGame::ReleaseKey(Key key) { Scripted(*engine_).ReleaseKey(key); }
void HeadlessGame::TapKey(Key key) { Scripted(*engine_).TapKey(key); }
void HeadlessGame::TouchBegin(Vec2 p, int finger) { Scripted(*engine_).BeginTouch(p, finger); }
void HeadlessGame::TouchMove(Vec2 p, int finger) { Scripted(*engine_).MoveTouch(p, finger); }
void HeadlessGame::TouchEnd(Vec2 p, int finger) { Scripted(*engine_).EndTouch(p, finger); }

void HeadlessGame::Swipe(Vec2 direction) {
    TouchBegin(kScreenMiddle);
    Frames(3);
    TouchEnd(kScreenMiddle + direction * 150.0f);
    Frames(1);
}

GameObject* HeadlessGame::Find(const std::string& path) const { return FindInGame(*engine_, path); }

bool HeadlessGame::Click(const std::string& path, std::string& error) {
    Button* button = PressableButton(*engine_, path, error);
    return button && button->Click();
}

bool HeadlessGame::SetToggle(const std::string& path, bool on, std::string& error) {
    Toggle* toggle = ToggleToTap(*engine_, path, on, error);
    return toggle ? toggle->Click() : error.empty();
}

void HeadlessGame::StopRecording() {
    recorder_.reset();
    audio_->SetRecording(false);
    if (auto* screen = dynamic_cast<HeadlessScreen*>(&engine_->screen())) screen->SetRecording(false);
}

int HeadlessGame::AdFill() { return ads_->FillPendingLoads(); }
int HeadlessGame::AdFail(const std::string& message) { return ads_->FailPendingLoads(message); }
int HeadlessGame::AdReward() { return ads_->EarnReward(); }
int HeadlessGame::AdClose() { return ads_->CloseShownAds(); }

json HeadlessGame::Snapshot() {
    json s;
    s["frame"] = engine_->frameCount();
    s["time"] = engine_->time();
    s["gameState"] = StateName(GameManager::gameState.get());

    GameObject* game = engine_->Find("Game");
    auto* input = Find("Input") ? Find("Input")->GetComponent<GetInput>() : nullptr;
    s["taskCounter"] = input ? json(input->totalBgTask) : json(nullptr);
    auto* loader = Find("LevelLoader") ? Find("LevelLoader")->GetComponent<LevelLoader>() : nullptr;
    s["CurrentLoadedLevelID"] = loader ? json(loader->CurrentLoadedLevelID) : json(nullptr);

    json screens = json::array();
    if (auto* manager = Find("Canvas/UIScreenManager") ? Find("Canvas/UIScreenManager")->GetComponent<UIScreenManager>() : nullptr)
        VisibleScreens(manager->AllScreens, screens);
    s["screens"] = screens;

    json board = nullptr;
    if (GameObject* live = loader ? loader->CurrentSpawnedLevel.get() : nullptr) {
        auto* info = live->GetComponent<LevelInfo>();
        board = json::object();
        board["name"] = live->name();
        board["isMenuLevel"] = info ? info->isMenuLevel : false;
        if (info && info->grid) {
            json rows = json::array();
            for (int y = info->grid->height - 1; y >= 0; --y) {  // top row first, as the board is seen
                json row = json::array();
                for (int x = 0; x < info->grid->width; ++x) row.push_back(info->grid->GetValue(x, y));
                rows.push_back(row);
            }
            board["cells"] = rows;
        }
        json units = json::array();
        if (GameObject* group = info ? info->MovingUnitTileMap.get() : nullptr) {
            for (const auto& unit : group->children()) {
                json u;
                u["name"] = unit->name();
                u["tag"] = unit->tag();
                if (info->grid) {
                    int x = 0, y = 0;
                    info->grid->GetXY(unit->position(), x, y);
                    u["cell"] = json::array({x, y});
                }
                u["position"] = Vec(unit->position());
                u["active"] = unit->activeSelf();
                units.push_back(u);
            }
        }
        board["units"] = units;
        if (info) board["stars"] = {{"collected", info->currentColletedStarCount}, {"total", info->TotalLevelStar}};
        if (auto* t = live->GetComponentInChildren<Teleporter>(true))
            board["teleporter"] = {{"charges", t->currentCharges}, {"required", t->requiredCharges}, {"canTeleport", t->canTeleport}};
    }
    s["board"] = board;

    json store = json::object();
    for (const auto& [key, value] : engine_->store().All()) store[key] = value;
    s["store"] = store;

    json buttons = json::object(), toggles = json::object();
    if (game) {
        EachInTree<Button>(*game, "", [&](const std::string& path, Button& b) { buttons[path] = b.interactable; });
        EachInTree<Toggle>(*game, "", [&](const std::string& path, Toggle& t) { toggles[path] = t.isOn(); });
    }
    s["buttons"] = buttons;
    s["toggles"] = toggles;

    json ads = json::object();
    if (AdManager* m = AdManager::instance.get()) ads["currentTotalTry"] = m->currentTotalTry;
    if (GoogleMobileAdController* c = GoogleMobileAdController::_instance.get()) {
        ads["rewardLoaded"] = c->HasRewardVideoAD();
        ads["interstitialLoaded"] = c->HasInterstitialAD();
    }
    ads["showing"] = ads_->isShowing();
    ads["pendingLoads"] = ads_->pendingLoads();
    s["ads"] = ads;

    json log = json::array();
    if (recorder_)
        for (const LogLine& line : recorder_->capture.Take()) log.push_back({{"level", ToString(line.level)}, {"text", line.text}});
    s["log"] = log;
    json sounds = json::array();
    for (const SoundPlay& p : audio_->TakePlays())
        sounds.push_back({{"frame", p.frame}, {"source", p.source}, {"clip", p.clip}, {"volume", p.volume}, {"pitch", p.pitch}});
    s["sounds"] = sounds;
    return s;
}

}  // namespace ws::app
