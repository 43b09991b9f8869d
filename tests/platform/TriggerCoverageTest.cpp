// The trigger pass looks only at boxes whose paths come near each other; it must miss no pair. Random
// boxes of every size (points, slabs, one that covers most of the board) drift and jump for many
// frames, and after each the pairs each object believes it is in are exactly the trigger-body pairs
// that overlap, worked out pair by pair.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Trigger.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

using Pair = std::pair<const GameObject*, const GameObject*>;  // the body, then the trigger

// What one side of each pair has been told: entered and not yet left.
class Inside : public Component {
public:
    std::set<Pair>* pairs = nullptr;
    bool trigger = false;

protected:
    void OnTriggerEnter(GameObject& other) override {
        if (!trigger) pairs->insert({&gameObject(), &other});
    }
    void OnTriggerExit(GameObject& other) override {
        if (!trigger) pairs->erase({&gameObject(), &other});
    }
};

bool OverlapNow(const BoxCollider& a, const BoxCollider& b) {
    const Vec3 offset = a.WorldCenter() - b.WorldCenter();
    const Vec3 reach = a.WorldHalfExtents() + b.WorldHalfExtents();
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(offset[i]) < reach[i])) return false;
    return true;
}

// How the boxes move in a frame: the pass takes a different way when only bodies move, when only some
// move, and when triggers move as well.
struct Moves {
    const char* name;
    float bodies;    // the share of bodies that move each frame
    float triggers;  // the share of triggers that move each frame
};

TEST(TriggerCoverageTest, EveryOverlappingPairIsKnownWhateverTheSizesAndMoves) {
    const Moves cases[] = {
        {"everything moves", 1.0f, 1.0f},
        {"bodies move, triggers stay", 1.0f, 0.0f},
        {"a few bodies move", 0.1f, 0.0f},
        {"a trigger moves now and then", 0.5f, 0.01f},
    };
    for (const Moves& moves : cases) {
        SCOPED_TRACE(moves.name);
        Engine engine{{.echoLog = false}, HeadlessServices()};
        std::mt19937 random(3);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        std::set<Pair> told;
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < 120; ++i) {
            GameObject& o = engine.CreateObject("Box" + std::to_string(i));
            o.SetPosition({uniform(0, 40), uniform(-1, 1), uniform(0, 40)}, Motion::Jump);
            auto& box = o.AddComponent<BoxCollider>();
            box.SetTrigger(i % 3 != 0);
            const int shape = i % 7;
            box.SetSize(shape == 0 ? Vec3(0.0f) : shape == 1 ? Vec3(4.0f, 0.2f, 0.5f) : Vec3(uniform(0.2f, 2.0f)));
            if (i == 5) box.SetSize(Vec3(30.0f, 1.0f, 30.0f));  // one trigger as wide as most of the board
            auto& inside = o.AddComponent<Inside>();
            inside.pairs = &told;
            inside.trigger = box.isTrigger();
            boxes.push_back(&box);
        }
        for (int frame = 0; frame < 300; ++frame) {
            for (BoxCollider* box : boxes) {
                if (uniform(0, 1) >= (box->isTrigger() ? moves.triggers : moves.bodies)) continue;
                GameObject& o = box->gameObject();
                if (uniform(0, 1) < 0.02f)
                    o.SetPosition({uniform(0, 40), uniform(-1, 1), uniform(0, 40)}, Motion::Jump);
                else
                    o.SetPosition(o.position() + Vec3(uniform(-0.6f, 0.6f), 0.0f, uniform(-0.6f, 0.6f)));
            }
            engine.Step();
            std::set<Pair> overlapping;
            for (BoxCollider* body : boxes)
                for (BoxCollider* trigger : boxes)
                    if (!body->isTrigger() && trigger->isTrigger() && OverlapNow(*body, *trigger))
                        overlapping.insert({&body->gameObject(), &trigger->gameObject()});
            ASSERT_EQ(told, overlapping) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace ws
