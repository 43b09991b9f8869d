// A board for the teleporter and battery tests: a tile map holding the teleporter at the origin and its
// batteries along x, the player's unit south of it and a helper unit that picks batteries up.
#pragma once

#include <vector>

#include "ObjectScene.h"
#include "objects/Battery.h"
#include "objects/Teleporter.h"
#include "platform/Render.h"

namespace ws::test {

class TeleporterBoard {
public:
    TeleporterBoard(ObjectScene& scene, int batteryCount, bool tileMap = true)
        : scene_(scene),
          board(scene.engine.CreateObject("Board")),
          group(scene.engine.CreateObject("Goods", &board)),
          teleporter(MakeTeleporter()),
          player(scene.Unit("Player", {0, 0, -10}, &board, "Player")),
          helper(scene.Unit("Helper", {-10, 0, 0}, &board)) {
        if (tileMap) group.AddComponent<TileMap>();
        for (int i = 0; i < batteryCount; ++i) {
            GameObject& o = scene.Volume("Battery", BatteryAt(i), &group);
            o.AddComponent<AudioSource>();
            auto& battery = o.AddComponent<Battery>();
            battery.MyTrigger = o.GetComponent<BoxCollider>();
            battery.myCollectClip = Clip("battery");
            batteries.push_back(&battery);
        }
    }

    static Vec3 BatteryAt(int i) { return {10.0f * static_cast<float>(i + 1), 0.0f, 0.0f}; }

    // The helper unit jumps into a battery and the frame runs.
    void PickUp(int i) {
        helper.SetPosition(BatteryAt(i), Motion::Jump);
        scene_.engine.Step();
    }

    // The player's unit comes to rest on the teleporter.
    void PlayerOntoTeleporter() {
        player.SetPosition({0, 0, 0});
        scene_.engine.Step();
    }

    bool Lifting() const { return scene_.engine.tweens().IsTweening(player); }

private:
    Teleporter& MakeTeleporter() {
        GameObject& o = scene_.Volume("Teleporter", {0, 0, 0}, &group);
        o.AddComponent<AudioSource>();
        auto& t = o.AddComponent<Teleporter>();
        t.TeleporterActivePS = &o.AddComponent<ParticleEffect>();
        t.winTeleportClip = Clip("win");
        return t;
    }

    ObjectScene& scene_;

public:
    GameObject& board;
    GameObject& group;
    Teleporter& teleporter;
    GameObject& player;
    GameObject& helper;
    std::vector<Battery*> batteries;
};

}  // namespace ws::test
