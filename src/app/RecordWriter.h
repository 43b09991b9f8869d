// The runner's record: what a player would see of the game at one moment (screens, board, labels,
// controls and their colours, the store, ads) and what happened since the last snapshot (log lines,
// sounds, screenshots asked for), as one JSON object. docs/runner.md describes every field.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace ws {
class Engine;
class HeadlessAudio;
class HeadlessScreen;
class LogCapture;
class SimulatedAdService;
}  // namespace ws

namespace ws::app {

class RecordWriter {
public:
    // The services are the engine's own; `screen` may be null (no screenshot requests are recorded).
    RecordWriter(Engine& engine, SimulatedAdService& ads, HeadlessAudio& audio, HeadlessScreen* screen);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    nlohmann::json Snapshot();
    // No snapshot will follow: log lines, sounds and screenshot requests are no longer kept, so a long
    // run's memory stays flat. Later snapshots show none of them.
    void Stop();

private:
    nlohmann::json State() const;
    nlohmann::json Play() const;
    nlohmann::json Board() const;
    void Controls(nlohmann::json& s) const;
    nlohmann::json Ads() const;
    void SinceLast(nlohmann::json& s);

    Engine& engine_;
    SimulatedAdService& ads_;
    HeadlessAudio& audio_;
    HeadlessScreen* screen_;
    std::unique_ptr<LogCapture> log_;
};

}  // namespace ws::app
