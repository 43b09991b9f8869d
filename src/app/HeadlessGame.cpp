/*
 * Builds an engine on simulated services, lets the options replace some of them, puts the scene on
 * it and then turns calls into scripted input, frames and control presses. The engine owns the
 * services; the ad and audio pointers kept here only borrow from it, and the record writer is
 * built on the same objects. That is why the constructor's order matters: audio is settled before
 * the recorder, and the store before the scene. Input calls only queue work, so frames must be
 * advanced for the game to react, while undo, hints and clicks act directly.
 */
#include "app/HeadlessGame.h"

#include "app/GameScene.h"
#include "app/ScenePath.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeardAudio.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/headless/SimulatedAdService.h"
#include "platform/sqlite/SqliteStore.h"
#include "ui/HintShower.h"
#include "ui/SwipeUndo.h"

namespace ws::app {

using nlohmann::json;

namespace {
constexpr Vec2 kScreenMiddle{207.0f, 368.0f};
}  // namespace

HeadlessGame::HeadlessGame(GameOptions options) : options_(std::move(options)) {
    EngineServices services = HeadlessServices(options_.seed);
    // The pointers are taken while the services are still at hand, since the move into the engine
    // below empties this struct. The casts rely on HeadlessServices making exactly these types.
    ads_ = static_cast<SimulatedAdService*>(services.ads.get());
    audio_ = static_cast<HeadlessAudio*>(services.audio.get());
    if (options_.adjustServices) options_.adjustServices(services);
    engine_ = std::make_unique<Engine>(EngineOptions{.frameTime = options_.frameTime, .seed = options_.seed, .echoLog = options_.echoLog},
                                       std::move(services));
    if (options_.speakers) {
        // The recorder inside the new audio takes over as the source of recorded sounds. This has
        // to come before the record writer is made, which is given whatever audio_ points to by
        // then.
        auto heard = std::make_unique<HeardAudio>(options_.speakers(engine_->log()));
        audio_ = &heard->recorder();
        engine_->UseAudio(std::move(heard));
    }
    // The cast gives null when the options swapped in another kind of screen, and the writer is
    // then built without a headless one.
    record_ = std::make_unique<RecordWriter>(*engine_, *ads_, *audio_, dynamic_cast<HeadlessScreen*>(&engine_->screen()));
    // The store function wins over the save file; with neither, the engine keeps the store it has.
    // It is set before the scene is built, so anything the scene reads while being built comes
    // from it.
    if (options_.openStore)
        engine_->UseStore(options_.openStore(engine_->log()));
    else if (!options_.saveFile.empty())
        engine_->UseStore(OpenSaveStore(options_.saveFile, engine_->log()));
    catalogue_ = BuildGameScene(*engine_, options_.levelsFolder, options_.tuning);
    // Touches take the window's road: a tap on a shown button presses it, a swipe begun on one moves nothing.
    if (auto* scripted = dynamic_cast<ScriptedInput*>(&engine_->inputSource())) scripted->Attach(*engine_);
    // The solver answers within the asking call, so a run's record does not depend on thread timing.
    if (HintShower* hints = HintShower::instance.get()) hints->answerAtOnce = true;
}

bool HeadlessGame::Undo() {
    SwipeUndo* undo = SwipeUndo::instance.get();
    return undo && undo->Undo();
}

bool HeadlessGame::Hint() {
    HintShower* hints = HintShower::instance.get();
    return hints && hints->ShowHint();
}

HeadlessGame::~HeadlessGame() {
    // The writer was built on references into the engine, so it goes first.
    record_.reset();
    engine_.reset();
}

void HeadlessGame::Frames(int count) { engine_->Advance(count); }
void HeadlessGame::Seconds(double seconds) { engine_->AdvanceSeconds(seconds); }

namespace {
// Unchecked, unlike the cast in the constructor: the key and touch calls need an engine whose
// input source is still the scripted one.
ScriptedInput& Scripted(Engine& e) { return static_cast<ScriptedInput&>(e.inputSource()); }
}  // namespace

void HeadlessGame::PressKey(Key key) { Scripted(*engine_).PressKey(key); }
void HeadlessGame::ReleaseKey(Key key) { Scripted(*engine_).ReleaseKey(key); }
void HeadlessGame::TapKey(Key key) { Scripted(*engine_).TapKey(key); }
void HeadlessGame::TouchBegin(Vec2 p, int finger) { Scripted(*engine_).BeginTouch(p, finger); }
void HeadlessGame::TouchMove(Vec2 p, int finger) { Scripted(*engine_).MoveTouch(p, finger); }
void HeadlessGame::TouchEnd(Vec2 p, int finger) { Scripted(*engine_).EndTouch(p, finger); }

// The finger rests for three frames, then lifts 150 pixels away, and one more frame lets the game
// see the release. A direction of length 1 is expected: (1, 0) ends at (357, 368), and a longer
// vector makes a longer swipe.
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
    // No toggle and no error means there was nothing to tap, which counts as success. The
    // emptiness of the error decides the result, so pass in an empty one.
    return toggle ? toggle->Click() : error.empty();
}

void HeadlessGame::StopRecording() { record_->Stop(); }

int HeadlessGame::AdFill() { return ads_->FillPendingLoads(); }
int HeadlessGame::AdFail(const std::string& message) { return ads_->FailPendingLoads(message); }
int HeadlessGame::AdReward() { return ads_->EarnReward(); }
int HeadlessGame::AdClose() { return ads_->CloseShownAds(); }

json HeadlessGame::Snapshot() { return record_->Snapshot(); }

}  // namespace ws::app
