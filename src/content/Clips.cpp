#include "content/Clips.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "content/DataFolder.h"
#include "content/EffectSounds.h"
#include "content/Synth.h"

namespace ws::content {

namespace {

// Synthesized when a sound device first plays it; `seconds` is the length of the recipe's mix, which
// the tests hold equal to the samples it makes.
AudioClipPtr Effect(std::string name, double seconds, sounds::Samples (*recipe)()) {
    const double samples = static_cast<double>(std::lround(seconds * synth::kSampleRate));
    return std::make_shared<const AudioClip>(AudioClip{.name = std::move(name),
                                                       .length = samples / synth::kSampleRate,
                                                       .sampleRate = synth::kSampleRate,
                                                       .synthesize = recipe});
}

// The length is the file's own, up to its end-of-track mark (the loop point); tests hold the two equal.
// The build renders each track into the data folder's music/ (an installed copy has it too).
AudioClipPtr Track(std::string name, double seconds) {
    const std::string file = DefaultAssetsFolder() + "/music/" + name + ".mid";
    const DataLookup data = FindDataFolder();
    const std::string rendered = data.folder.empty() ? std::string() : (std::filesystem::path(data.folder) / "music" / (name + ".track")).string();
    return std::make_shared<const AudioClip>(AudioClip{.name = "music-" + name, .length = seconds, .midiFile = file, .renderedFile = rendered});
}

}  // namespace

std::vector<AudioClipPtr> GameClips::effects() const {
    return {swipe,     starCollect, batteryCollect, teleportWin, buttonPlay,   buttonRestart, buttonBack, buttonToggle,
            unitDeath, wormhole,    switchOn,       teleportLift, playerDeath, starSuccess,   starFail};
}

GameClips MakeClips() {
    GameClips c;
    c.swipe = Effect("swipe", 0.2, sounds::Swipe);
    c.starCollect = Effect("star-collect", 0.45, sounds::StarCollect);
    c.batteryCollect = Effect("battery-collect", 0.4, sounds::BatteryCollect);
    c.teleportWin = Effect("teleport-win", 1.2, sounds::TeleportWin);
    c.buttonPlay = Effect("button-play", 0.2, sounds::ButtonPlay);
    c.buttonRestart = Effect("button-restart", 0.2, sounds::ButtonRestart);
    c.buttonBack = Effect("button-back", 0.2, sounds::ButtonBack);
    c.buttonToggle = Effect("button-toggle", 0.15, sounds::ButtonToggle);
    c.unitDeath = Effect("unit-death", 0.6, sounds::UnitDeath);
    c.wormhole = Effect("wormhole", 0.5, sounds::Wormhole);
    c.switchOn = Effect("switch-on", 0.25, sounds::SwitchOn);
    c.teleportLift = Effect("teleport-lift", 2.0, sounds::TeleportLift);
    c.playerDeath = Effect("player-death", 0.9, sounds::PlayerDeath);
    c.starSuccess = Effect("star-success", 0.8, sounds::StarSuccess);
    c.starFail = Effect("star-fail", 0.8, sounds::StarFail);
    // Bars times beats a bar at their tempo.
    c.music = {Track("drift", 28 * 4 * 60.0 / 90), Track("circuit", 26 * 4 * 60.0 / 84), Track("glow", 32 * 3 * 60.0 / 90)};
    return c;
}

const GameClips& Clips() {
    static const GameClips clips = MakeClips();
    return clips;
}

std::string DefaultAssetsFolder() {
    if (const char* env = std::getenv("WARPSLIDE_ASSETS"); env && *env) return env;
    const DataLookup data = FindDataFolder();
    return data.folder.empty() ? std::string("assets") : (std::filesystem::path(data.folder) / "assets").string();
}

}  // namespace ws::content
