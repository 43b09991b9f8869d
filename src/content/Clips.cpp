#include "content/Clips.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "content/EffectSounds.h"
#include "content/Synth.h"

namespace ws::content {

namespace {

AudioClipPtr Effect(std::string name, sounds::Samples samples) {
    AudioClip clip{.name = std::move(name), .sampleRate = synth::kSampleRate, .samples = std::move(samples)};
    clip.length = static_cast<double>(clip.samples.size()) / clip.sampleRate;
    return std::make_shared<const AudioClip>(std::move(clip));
}

// The length is the file's own, up to its end-of-track mark (the loop point); tests hold the two equal.
AudioClipPtr Track(std::string name, double seconds) {
    const std::string file = DefaultAssetsFolder() + "/music/" + name + ".mid";
    return std::make_shared<const AudioClip>(AudioClip{.name = "music-" + name, .length = seconds, .midiFile = file});
}

}  // namespace

std::vector<AudioClipPtr> GameClips::effects() const {
    return {swipe,     starCollect, batteryCollect, teleportWin, buttonPlay,   buttonRestart, buttonBack, buttonToggle,
            unitDeath, wormhole,    switchOn,       teleportLift, playerDeath, starSuccess,   starFail};
}

GameClips MakeClips() {
    GameClips c;
    c.swipe = Effect("swipe", sounds::Swipe());
    c.starCollect = Effect("star-collect", sounds::StarCollect());
    c.batteryCollect = Effect("battery-collect", sounds::BatteryCollect());
    c.teleportWin = Effect("teleport-win", sounds::TeleportWin());
    c.buttonPlay = Effect("button-play", sounds::ButtonPlay());
    c.buttonRestart = Effect("button-restart", sounds::ButtonRestart());
    c.buttonBack = Effect("button-back", sounds::ButtonBack());
    c.buttonToggle = Effect("button-toggle", sounds::ButtonToggle());
    c.unitDeath = Effect("unit-death", sounds::UnitDeath());
    c.wormhole = Effect("wormhole", sounds::Wormhole());
    c.switchOn = Effect("switch-on", sounds::SwitchOn());
    c.teleportLift = Effect("teleport-lift", sounds::TeleportLift());
    c.playerDeath = Effect("player-death", sounds::PlayerDeath());
    c.starSuccess = Effect("star-success", sounds::StarSuccess());
    c.starFail = Effect("star-fail", sounds::StarFail());
    c.music = {Track("drift", 64.0), Track("circuit", 72.0), Track("glow", 56.0)};
    return c;
}

const GameClips& Clips() {
    static const GameClips clips = MakeClips();
    return clips;
}

std::string DefaultAssetsFolder() {
    if (const char* env = std::getenv("WARPSLIDE_ASSETS"); env && *env) return env;
#ifdef WS_SOURCE_DIR
    return std::string(WS_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

}  // namespace ws::content
