#include "content/Clips.h"

#include <memory>
#include <string>

namespace ws::content {

namespace {
AudioClipPtr Clip(std::string name, double seconds) { return std::make_shared<AudioClip>(AudioClip{std::move(name), seconds}); }

GameClips Make() {
    GameClips c;
    c.swipe = Clip("swipe", 0.18);
    c.starCollect = Clip("star-collect", 0.45);
    c.batteryCollect = Clip("battery-collect", 0.4);
    c.teleportWin = Clip("teleport-win", 1.2);
    c.buttonPlay = Clip("button-play", 0.2);
    c.buttonRestart = Clip("button-restart", 0.2);
    c.buttonBack = Clip("button-back", 0.2);
    c.buttonToggle = Clip("button-toggle", 0.15);
    c.unitDeath = Clip("unit-death", 0.6);
    c.wormhole = Clip("wormhole", 0.5);
    c.switchOn = Clip("switch-on", 0.25);
    c.teleportLift = Clip("teleport-lift", 2.0);
    c.playerDeath = Clip("player-death", 0.9);
    c.starSuccess = Clip("star-success", 0.8);
    c.starFail = Clip("star-fail", 0.8);
    c.music = {Clip("music-drift", 64.0), Clip("music-circuit", 72.0), Clip("music-glow", 56.0)};
    return c;
}
}  // namespace

const GameClips& Clips() {
    static const GameClips clips = Make();
    return clips;
}

}  // namespace ws::content
