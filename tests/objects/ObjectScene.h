// A small hand-built scene for the level-object tests: units and trigger volumes, the sound-effect pool
// and sound switch, what was heard, and a stand-in for the board's cell channels.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/PlayAudioEffect.h"
#include "audio/SoundManager.h"
#include "core/Types.h"
#include "flow/LevelInfo.h"
#include "platform/Ads.h"  // the engine's default services need their whole types where an engine is made
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Store.h"
#include "platform/Trigger.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"

namespace ws::test {

inline AudioClipPtr Clip(std::string name) { return std::make_shared<AudioClip>(AudioClip{std::move(name), 0.5}); }

// The board's cell channels over a plain map keyed by the rounded x and z of a position.
class FakeCells {
public:
    using Key = std::pair<int, int>;
    static Key At(Vec3 p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))}; }

    void Register() {
        LevelInfo::GetValueAt.Add({}, [this](Vec3 p) {
            const auto it = values.find(At(p));
            return it == values.end() ? CellEmpty : it->second;
        });
        LevelInfo::SetValueAt.Add({}, [this](Vec3 p, int v) { values[At(p)] = v; });
        LevelInfo::SetPieceAt.Add({}, [this](Vec3 p, GameObject* o) { pieces[At(p)] = o; });
        LevelInfo::GetPieceAt.Add({}, [this](Vec3 p) {
            const auto it = pieces.find(At(p));
            return it == pieces.end() ? nullptr : it->second;
        });
    }

    int Value(Vec3 p) const {
        const auto it = values.find(At(p));
        return it == values.end() ? CellEmpty : it->second;
    }
    GameObject* Piece(Vec3 p) const {
        const auto it = pieces.find(At(p));
        return it == pieces.end() ? nullptr : it->second;
    }

    std::map<Key, int> values;
    std::map<Key, GameObject*> pieces;
};

class ObjectScene {
public:
    Engine engine{{.echoLog = false}, HeadlessServices()};
    LogCapture log{engine.log()};

    // A unit: a solid box a little smaller than a cell.
    GameObject& Unit(std::string name, Vec3 position, GameObject* parent = nullptr, std::string tag = {}) {
        GameObject& o = engine.CreateObject(std::move(name), parent);
        o.SetPosition(position, Motion::Jump);
        o.SetTag(std::move(tag));
        o.AddComponent<BoxCollider>().SetSize(Vec3(0.8f));
        return o;
    }

    // A level object's trigger volume of one cell.
    GameObject& Volume(std::string name, Vec3 position, GameObject* parent = nullptr) {
        GameObject& o = engine.CreateObject(std::move(name), parent);
        o.SetPosition(position, Motion::Jump);
        o.AddComponent<BoxCollider>().SetTrigger(true);
        return o;
    }

    // The pool of effect sounds, each clip named after what it is for.
    PlayAudioEffect& EffectPool() {
        GameObject& o = engine.CreateObject("AudioEffects");
        auto& pool = o.AddComponent<PlayAudioEffect>();
        pool.AudioSourcePrefeb = std::make_shared<Template>(
            Template{.name = "PooledSource", .build = [](GameObject& root) { root.AddComponent<AudioSource>(); }});
        pool.PoolParent = &o;
        pool.unitWormHoleClip = Clip("wormhole");
        pool.switchOnClip = Clip("switchOn");
        pool.unitTeleportAnimationClip = Clip("teleportAnimation");
        return pool;
    }

    // The sound-effects switch, at the value the player chose.
    SoundManager& Sound(int audioValue) {
        auto& sound = engine.CreateObject("SoundManager").AddComponent<SoundManager>();
        sound.audioValue = audioValue;
        return sound;
    }

    // The clips heard so far, in order.
    std::vector<std::string> Heard() {
        std::vector<std::string> clips;
        for (const SoundPlay& play : static_cast<HeadlessAudio&>(engine.audio()).plays()) clips.push_back(play.clip);
        return clips;
    }

    int Count(const std::vector<std::string>& clips, const std::string& clip) {
        int n = 0;
        for (const auto& c : clips) n += c == clip ? 1 : 0;
        return n;
    }
};

}  // namespace ws::test
