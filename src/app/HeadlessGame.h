// The whole game without a window: the real scene and levels on the headless engine, driven by calls
// that read like play (keys, swipes, clicks, ad events) and read back as a JSON snapshot.
#pragma once

#include <functional>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RecordWriter.h"
#include "content/Catalogue.h"
#include "content/Tuning.h"
#include "core/Types.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace ws {
class SimulatedAdService;
class HeadlessAudio;
}  // namespace ws

namespace ws::app {

struct GameOptions {
    std::string levelsFolder;  // empty: the default folder
    std::string saveFile;      // empty: a store in memory, forgotten at the end
    // Opens the game's store in place of saveFile (tests that watch or fake the store).
    std::function<std::unique_ptr<KeyValueStore>(Log&)> openStore = nullptr;
    uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f;
    bool echoLog = false;
    content::Tuning tuning{};  // the scene's authored values, as --set changes them
    // Also heard through the backend this makes (a sound device); the record stays as it is without.
    std::function<std::unique_ptr<AudioBackend>(Log&)> speakers = nullptr;
    // Swaps services before the engine is made: a benchmark gives it a real window and a renderer.
    std::function<void(EngineServices&)> adjustServices = nullptr;
};

class HeadlessGame {
public:
    explicit HeadlessGame(GameOptions options);
    ~HeadlessGame();

    Engine& engine() { return *engine_; }
    const content::Catalogue& catalogue() const { return catalogue_; }

    void Frames(int count);
    void Seconds(double seconds);

    // Input reaches the game at the start of the next frame.
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void TapKey(Key key);  // down and up in one frame
    void TouchBegin(Vec2 point, int finger = 0);
    void TouchMove(Vec2 point, int finger = 0);
    void TouchEnd(Vec2 point, int finger = 0);
    // A quick swipe of 150 pixels from the middle of the screen, over a few frames.
    void Swipe(Vec2 direction);

    // A tap on a control named by its path below the scene root ("Canvas/InGamePage/RestartBtn"); among
    // siblings of one name "name#N" is the N-th ("Canvas/LevelSelectPage/LevelGrid/LevelBtn#3", the third
    // level). False, with `error` set, when the control is missing, hidden or not interactable.
    bool Click(const std::string& path, std::string& error);
    bool SetToggle(const std::string& path, bool on, std::string& error);
    // Undo and Hint, as their buttons do it, between frames: the board is back at once, the hint is in
    // at once. False when the game refused.
    bool Undo();
    bool Hint();

    // The simulated advertising service, by hand.
    int AdFill();
    int AdFail(const std::string& message);
    int AdReward();
    int AdClose();

    GameObject* Find(const std::string& path) const;
    // The game's state now, with the log lines and sounds since the last snapshot.
    nlohmann::json Snapshot();
    // No snapshot will follow: log lines, sounds and screenshot requests are no longer kept, so a long
    // run's memory stays flat. Later snapshots show none of them.
    void StopRecording();

private:
    GameOptions options_;
    content::Catalogue catalogue_;
    std::unique_ptr<Engine> engine_;
    SimulatedAdService* ads_ = nullptr;
    HeadlessAudio* audio_ = nullptr;
    std::unique_ptr<RecordWriter> record_;
};

}  // namespace ws::app
