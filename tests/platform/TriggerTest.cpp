// Trigger volumes: entries and exits reported once per change, sweeps at any frame time, jumps, and
// callbacks that tear the scene down while the pass is running.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Trigger.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

using Calls = std::vector<std::string>;

// Writes "<own object> enter|exit <other object>".
class Recorder : public Component {
public:
    Calls* calls = nullptr;
    std::string label;  // empty: the object's name
    std::function<void(GameObject&)> onEnter;

protected:
    void OnTriggerEnter(GameObject& other) override {
        calls->push_back(Name() + " enter " + other.name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(GameObject& other) override { calls->push_back(Name() + " exit " + other.name()); }

private:
    std::string Name() const { return label.empty() ? gameObject().name() : label; }
};

struct Scene {
    Engine engine{{.echoLog = false}, HeadlessServices()};
    Calls calls;

    GameObject& Box(std::string name, Vec3 position, Vec3 size = Vec3(1.0f), bool trigger = false) {
        GameObject& o = engine.CreateObject(std::move(name));
        o.SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size).SetTrigger(trigger);
        o.AddComponent<Recorder>().calls = &calls;
        return o;
    }
    GameObject& Trigger(std::string name, Vec3 position, Vec3 size = Vec3(1.0f)) {
        return Box(std::move(name), position, size, true);
    }
    // One frame, returning what it reported.
    Calls Step(float frameTime = 1.0f / 60.0f) {
        calls.clear();
        engine.Step(frameTime);
        return calls;
    }
};

class TriggerTest : public ::testing::Test, protected Scene {};

TEST_F(TriggerTest, SmallStepsReportEntryAndExitOncePerChange) {
    Trigger("gate", {0, 0, 0});
    GameObject& unit = Box("unit", {-2, 0, 0}, Vec3(0.2f));
    Calls all;
    int enteredAt = -1, exitedAt = -1;
    for (int frame = 0; frame <= 80; ++frame) {
        unit.SetPosition({-2.025f + 0.05f * static_cast<float>(frame), 0, 0});
        const Calls got = Step();
        if (!got.empty() && got.front() == "gate enter unit") enteredAt = frame;
        if (!got.empty() && got.front() == "gate exit unit") exitedAt = frame;
        all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(all, (Calls{"gate enter unit", "unit enter gate", "gate exit unit", "unit exit gate"}));
    // The boxes overlap while |x| < 0.6: from x = -0.575 (frame 29) to x = 0.575 (frame 52).
    EXPECT_EQ(enteredAt, 29);
    EXPECT_EQ(exitedAt, 53);
}

struct LongStep {
    const char* name;
    Vec3 from, to;
    Motion motion;
    bool moveGate;      // the trigger moves instead of the unit
    Vec3 unitScale;
    Calls expected;       // during the long step, then nothing at rest
};

TEST(TriggerSweep, OneLongStepSweepsThePathUnlessItIsAJump) {
    const Calls through{"gate enter unit", "unit enter gate", "gate exit unit", "unit exit gate"};
    const Calls onto{"gate enter unit", "unit enter gate"};
    const Calls none{};
    const Vec3 one(1.0f), point(1.0f, 0.0f, 1.0f);
    const LongStep cases[] = {
        {"across", {-10, 0, 0}, {10, 0, 0}, Motion::Continuous, false, one, through},
        {"onto", {-10, 0, 0}, {0, 0, 0}, Motion::Continuous, false, one, onto},
        {"off", {0, 0, 0}, {10, 0, 0}, Motion::Continuous, false, one, {"gate exit unit", "unit exit gate"}},
        {"diagonal through", {-10, -10, -10}, {10, 10, 10}, Motion::Continuous, false, one, through},
        {"passes beside", {-10, 1.5f, 0}, {10, 1.5f, 0}, Motion::Continuous, false, one, none},
        {"grazes a face", {-10, 0.5f, 0}, {10, 0.5f, 0}, Motion::Continuous, false, one, none},
        {"trigger moves across", {-10, 0, 0}, {10, 0, 0}, Motion::Continuous, true, one, through},
        {"flat box crosses", {0, -10, 0}, {0, 10, 0}, Motion::Continuous, false, point, through},
        {"jump across", {-10, 0, 0}, {10, 0, 0}, Motion::Jump, false, one, none},
        {"jump onto", {-10, 0, 0}, {0, 0, 0}, Motion::Jump, false, one, onto},
        {"trigger jumps across", {-10, 0, 0}, {10, 0, 0}, Motion::Jump, true, one, none},
    };
    for (const LongStep& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject& gate = s.Trigger("gate", c.moveGate ? c.from : Vec3(0.0f), Vec3(0.5f));
        GameObject& unit = s.Box("unit", c.moveGate ? Vec3(0.0f) : c.from, Vec3(0.5f));
        unit.SetLocalScale(c.unitScale);
        s.Step();
        (c.moveGate ? gate : unit).SetPosition(c.to, c.motion);
        EXPECT_EQ(s.Step(10.0f), c.expected);
        EXPECT_EQ(s.Step(10.0f), none) << "nothing more while at rest";
    }
}

TEST_F(TriggerTest, APathStartsOnlyAtAPreviousPass) {
    Trigger("gate", {0, 0, 0});
    // Made and moved across within one frame: first seen on the far side.
    GameObject& fresh = Box("fresh", {-10, 0, 0});
    fresh.SetPosition({10, 0, 0});
    EXPECT_EQ(Step(), Calls{});

    // Moved across while its box was off: seen again on the far side.
    GameObject& hidden = Box("hidden", {-10, 0, 0});
    Step();
    hidden.GetComponent<BoxCollider>()->SetEnabled(false);
    Step();
    hidden.SetPosition({10, 0, 0});
    hidden.GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(Step(), Calls{});

    // A parent's jump carries its child without a path.
    GameObject& carrier = engine.CreateObject("carrier");
    carrier.SetPosition({-10, 0, 0});
    GameObject& rider = engine.CreateObject("rider", &carrier);
    rider.AddComponent<BoxCollider>();
    rider.AddComponent<Recorder>().calls = &calls;
    Step();
    carrier.SetPosition({10, 0, 0}, Motion::Jump);
    EXPECT_EQ(Step(), Calls{});
    carrier.SetPosition({-10, 0, 0});  // and its continuous move still sweeps the child
    EXPECT_EQ(Step(), (Calls{"gate enter rider", "rider enter gate", "gate exit rider", "rider exit gate"}));

    // Handed to a new parent keeping its local place: it moves across without a path.
    GameObject& dock = engine.CreateObject("dock");
    dock.SetPosition({10, 0, 0}, Motion::Jump);
    rider.SetParent(&dock, false);
    EXPECT_EQ(Step(), Calls{});
}

struct Placement {
    const char* name;
    Vec3 position, scale;
    bool overlaps;
};

TEST(TriggerOverlap, BoxesFollowWorldScaleAndCenter) {
    // The gate: a unit box scaled by 4 through its parent, its centre moved to x = 2: x in (0, 4).
    const Placement cases[] = {
        {"inside the scaled box", {3.5f, 0, 0}, Vec3(0.5f), true},
        {"left of the offset centre", {-0.5f, 0, 0}, Vec3(0.5f), false},
        {"touching a face", {4.25f, 0, 0}, Vec3(0.5f), false},
        {"a point strictly inside", {2, 1, 1}, Vec3(0.0f), true},
        {"a point on a face", {4, 0, 0}, Vec3(0.0f), false},
        {"flat on one axis, inside", {2, 0, 0}, Vec3(1, 0, 1), true},
        {"mirrored by a negative scale", {4.2f, 0, 0}, Vec3(-1.0f), true},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject& holder = s.engine.CreateObject("holder");
        holder.SetLocalScale(Vec3(4.0f));
        GameObject& gate = s.engine.CreateObject("gate", &holder);
        auto& box = gate.AddComponent<BoxCollider>();
        box.SetTrigger(true).SetCenter({0.5f, 0, 0});
        gate.AddComponent<Recorder>().calls = &s.calls;
        s.Box("unit", c.position).SetLocalScale(c.scale);
        EXPECT_EQ(!s.Step().empty(), c.overlaps);
    }
}

TEST_F(TriggerTest, OnlyATriggerAndABodyOnUnrelatedObjectsMakeAPair) {
    Box("wall", {0, 0, 0});
    Box("unit", {0.5f, 0, 0});
    Trigger("star", {0, 10, 0});
    Trigger("switch", {0, 10, 0});  // two pieces on one cell
    GameObject& zone = Trigger("zone", {0, 5, 0});
    GameObject& part = engine.CreateObject("part", &zone);  // overlaps its own parent
    part.AddComponent<BoxCollider>().SetTrigger(true);
    zone.AddComponent<BoxCollider>().SetTrigger(true);  // a second box on the same object
    EXPECT_EQ(Step(), Calls{});
}

TEST_F(TriggerTest, ExitsComeFirstThenEntriesInCreationOrderThenPassesThrough) {
    GameObject& first = Trigger("first", {0, 0, 0});
    Trigger("second", {0, 10, 0});
    Trigger("third", {0, 20, 0});
    GameObject& runner = Box("runner", {0, 0, 0});  // in the first
    GameObject& visitor = Box("visitor", {-10, 0, 0});
    GameObject& dasher = Box("dasher", {-10, 10, 0});
    Step();
    runner.SetPosition({0, 20, 0}, Motion::Jump);  // from the first into the third
    visitor.SetPosition({0, 0, 0});                // lands in the first
    dasher.SetPosition({10, 10, 0});               // passes through the second
    auto& extra = first.AddComponent<Recorder>();
    extra.label = "first.extra";
    extra.calls = &calls;
    EXPECT_EQ(Step(), (Calls{"first exit runner", "first.extra exit runner", "runner exit first",        //
                             "first enter visitor", "first.extra enter visitor", "visitor enter first",  //
                             "second enter dasher", "dasher enter second",                              //
                             "third enter runner", "runner enter third",                                //
                             "second exit dasher", "dasher exit second"}));
}

TEST_F(TriggerTest, OnlyLiveComponentsHearIt) {
    GameObject& gate = Trigger("gate", {0, 0, 0});
    auto& quiet = gate.AddComponent<Recorder>();
    quiet.calls = &calls;
    quiet.label = "quiet";
    quiet.SetEnabled(false);
    Box("unit", {0, 0, 0});
    EXPECT_EQ(Step(), (Calls{"gate enter unit", "unit enter gate"}));
}

TEST(TriggerDrop, ABoxThatStopsBeingLiveLeavesAndOneThatGoesLeavesSilently) {
    const struct {
        const char* name;
        std::function<void(GameObject& gate, GameObject& unit)> stop;
        Calls heard;
    } ways[] = {
        {"box disabled", [](GameObject&, GameObject& unit) { unit.GetComponent<BoxCollider>()->SetEnabled(false); }, {"gate exit unit"}},
        {"unit deactivated", [](GameObject&, GameObject& unit) { unit.SetActive(false); }, {"gate exit unit"}},
        {"volume deactivated", [](GameObject& gate, GameObject&) { gate.SetActive(false); }, {"unit exit gate"}},
        {"unit destroyed", [](GameObject&, GameObject& unit) { unit.Destroy(); }, {}},
        {"unit deactivated and destroyed", [](GameObject&, GameObject& unit) {
             unit.SetActive(false);
             unit.Destroy();
         }, {}},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        Scene s;
        GameObject& gate = s.Trigger("gate", {0, 0, 0});
        GameObject& unit = s.Box("unit", {0, 0, 0});
        EXPECT_EQ(s.Step().size(), 2u);
        w.stop(gate, unit);
        EXPECT_EQ(s.Step(), w.heard);
        EXPECT_EQ(s.Step(), Calls{});
    }
    // A box destroyed in the frame it arrives enters nothing.
    {
        Scene s;
        s.Trigger("gate", {0, 0, 0});
        GameObject& unit = s.Box("unit", {-10, 0, 0});
        s.Step();
        unit.SetPosition({0, 0, 0});
        unit.Destroy();
        EXPECT_EQ(s.Step(), Calls{});
    }
    // Once live again it enters afresh.
    Scene s;
    s.Trigger("gate", {0, 0, 0});
    GameObject& unit = s.Box("unit", {0, 0, 0});
    s.Step();
    unit.SetActive(false);
    s.Step();
    unit.SetActive(true);
    EXPECT_EQ(s.Step(), (Calls{"gate enter unit", "unit enter gate"}));
}

TEST_F(TriggerTest, DestroyingInsideAnEnterCallbackIsSafe) {
    GameObject& coin = Trigger("coin", {0, 0, 0});
    coin.GetComponent<Recorder>()->onEnter = [](GameObject& other) { other.Destroy(); };
    GameObject& pit = Trigger("pit", {0, 5, 0});
    pit.GetComponent<Recorder>()->onEnter = [&pit](GameObject&) { pit.Destroy(); };
    Box("unit", {0, 0, 0});
    Box("first", {0, 5, 0});
    Box("second", {0, 5, 0});
    // The coin takes the unit before the unit hears of it; the pit goes with its first visitor,
    // so its second pair is never reported.
    EXPECT_EQ(Step(), (Calls{"coin enter unit", "pit enter first"}));
    EXPECT_EQ(engine.Find("unit"), nullptr);
    EXPECT_EQ(engine.Find("pit"), nullptr);
    EXPECT_EQ(Step(), Calls{});
    EXPECT_EQ(Step(), Calls{});
}

TEST_F(TriggerTest, ABoxDisabledByAnEntryLeavesInTheNextPass) {
    GameObject& gate = Trigger("gate", {0, 0, 0});
    gate.GetComponent<Recorder>()->onEnter = [](GameObject& other) {
        other.GetComponent<BoxCollider>()->SetEnabled(false);
    };
    GameObject& unit = Box("unit", {-10, 0, 0});
    GameObject& sitter = Box("sitter", {-10, 5, 0});
    Step();
    unit.SetPosition({10, 0, 0});  // straight through the gate
    EXPECT_EQ(Step(), Calls{"gate enter unit"}) << "its box stopped inside the entry: no pass-through exit";
    EXPECT_EQ(Step(), Calls{"gate exit unit"});
    sitter.SetPosition({0, 0, 0});  // onto the gate, and stays
    EXPECT_EQ(Step(), Calls{"gate enter sitter"});
    EXPECT_EQ(Step(), Calls{"gate exit sitter"});
    EXPECT_EQ(Step(), Calls{});
}

// A box that keeps its size ignores its own object's scale: a unit shrunk to nothing by a jump and growing
// back meets a trigger exactly where a full-sized one would, entering no later and leaving no sooner.
TEST_F(TriggerTest, ABoxThatKeepsItsSizeIgnoresItsObjectsScale) {
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "keeps its size" : "scales with its object");
        Scene scene;
        scene.Trigger("pad", {0, 0, 0}, Vec3(0.5f));
        GameObject& near = scene.Trigger("star", {1.0f, 0, 0}, Vec3(0.5f));
        GameObject& unit = scene.Box("unit", {0, 0, 0}, Vec3(0.8f));
        unit.GetComponent<BoxCollider>()->SetKeepsSize(keeps);
        unit.SetLocalScale(Vec3(0.0f));
        const Calls first = scene.Step();
        EXPECT_EQ(first, (Calls{"pad enter unit", "unit enter pad"})) << "shrunk to nothing, it still stands on the pad";
        // Growing in place to twice its size: only a box that scales reaches the star a cell away.
        unit.SetLocalScale(Vec3(2.0f));
        const Calls grown = scene.Step();
        EXPECT_EQ(grown.empty(), keeps);
        (void)near;
    }
}

// The pass measures again only boxes whose objects moved, and gathers every box again only when one
// joins, leaves or is reshaped: each way a box can change without its own object being set must still
// be seen, and a box that stops must still be known to overlap.
TEST(TriggerChanges, EveryWayABoxChangesIsSeenByTheNextPass) {
    struct Board {
        GameObject& gate;
        GameObject& holder;  // carries the unit, and has no box of its own
        GameObject& unit;
        GameObject& stand;   // an empty object standing on the gate
    };
    const struct {
        const char* name;
        std::function<void(Board&)> change;
        Calls heard;
    } cases[] = {
        {"its parent moves", [](Board& b) { b.holder.SetPosition({0, 0, 0}); }, {"gate enter unit", "unit enter gate"}},
        {"its parent jumps", [](Board& b) { b.holder.SetPosition({0, 0, 0}, Motion::Jump); }, {"gate enter unit", "unit enter gate"}},
        {"it moves under a parent on the gate", [](Board& b) { b.unit.SetParent(&b.stand, false); }, {"gate enter unit", "unit enter gate"}},
        {"its box grows to the gate", [](Board& b) { b.unit.GetComponent<BoxCollider>()->SetSize(Vec3(30.0f)); }, {"gate enter unit", "unit enter gate"}},
        {"its box is moved onto the gate", [](Board& b) { b.unit.GetComponent<BoxCollider>()->SetCenter({10, 0, 0}); }, {"gate enter unit", "unit enter gate"}},
        {"the gate grows to it", [](Board& b) { b.gate.GetComponent<BoxCollider>()->SetSize(Vec3(30.0f)); }, {"gate enter unit", "unit enter gate"}},
        {"the gate moves to it", [](Board& b) { b.gate.SetPosition({-10, 0, 0}); }, {"gate enter unit", "unit enter gate"}},
        {"it moved while its box was off", [](Board& b) {
             auto* box = b.unit.GetComponent<BoxCollider>();
             box->SetEnabled(false);
             b.holder.engine().Step();
             b.holder.SetPosition({0, 0, 0});
             b.holder.engine().Step();
             box->SetEnabled(true);
         }, {"gate enter unit", "unit enter gate"}},
        {"its object grows with a box that scales", [](Board& b) { b.holder.SetLocalScale(Vec3(30.0f)); }, {"gate enter unit", "unit enter gate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject& gate = s.Trigger("gate", {0, 0, 0});
        GameObject& holder = s.engine.CreateObject("holder");
        holder.SetPosition({-10, 0, 0});
        GameObject& unit = s.engine.CreateObject("unit", &holder);
        unit.AddComponent<BoxCollider>();
        unit.AddComponent<Recorder>().calls = &s.calls;
        GameObject& stand = s.engine.CreateObject("stand");
        Board board{gate, holder, unit, stand};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Step(), Calls{});  // settled: later passes only measure
        s.calls.clear();
        c.change(board);
        EXPECT_EQ(s.Step(), c.heard);
        EXPECT_EQ(s.Step(), Calls{});
    }
}

// A body that stops inside a trigger is not measured again, yet the pair stands: the pair ends only
// when either side moves away or goes.
TEST(TriggerChanges, ABodyThatStopsInsideStaysInsideUntilItLeaves) {
    const struct {
        const char* name;
        std::function<void(GameObject& gate, GameObject& unit)> leave;
        Calls heard;
    } cases[] = {
        {"the unit moves off", [](GameObject&, GameObject& unit) { unit.SetPosition({10, 0, 0}); }, {"gate exit unit", "unit exit gate"}},
        {"the gate moves off", [](GameObject& gate, GameObject&) { gate.SetPosition({10, 0, 0}); }, {"gate exit unit", "unit exit gate"}},
        {"the gate is switched off", [](GameObject& gate, GameObject&) { gate.GetComponent<BoxCollider>()->SetEnabled(false); }, {"unit exit gate"}},
        {"the unit shrinks off the gate's edge", [](GameObject&, GameObject& unit) { unit.GetComponent<BoxCollider>()->SetSize(Vec3(0.1f)); }, {"gate exit unit", "unit exit gate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject& gate = s.Trigger("gate", {0, 0, 0});
        GameObject& unit = s.Box("unit", {-10, 0, 0});
        s.Step();
        unit.SetPosition({0.9f, 0, 0});  // the boxes overlap by a tenth
        EXPECT_EQ(s.Step(), (Calls{"gate enter unit", "unit enter gate"}));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Step(), Calls{});
        c.leave(gate, unit);
        EXPECT_EQ(s.Step(), c.heard);
    }
}

// A body sliding along an open lane keeps a clear region around its path and is not looked up while
// it stays inside. Whatever puts a trigger in its way, in any frame, just ahead of it, the body still
// meets it: in the frame their boxes first overlap, or inside the one long step that carries it through.
TEST(TriggerLanes, ABodyInAnOpenLaneMeetsWhateverComesIntoItsWay) {
    struct Lane {
        Scene& scene;
        GameObject& unit;
        GameObject& gate;    // the trigger that comes into the lane
        GameObject& holder;  // carries the gate, with no box of its own
        Vec3 ahead;          // the gate's place in the lane
    };
    const auto make = [](Lane& l) {
        GameObject& gate = l.scene.engine.CreateObject("gate");
        gate.SetPosition(l.ahead, Motion::Jump);
        gate.AddComponent<BoxCollider>().SetTrigger(true);
        gate.AddComponent<Recorder>().calls = &l.scene.calls;
    };
    const Vec3 beside(0, 0, -3), far(0, 0, -30);
    const struct {
        const char* name;
        Vec3 offset;  // where the gate stands until the change, from its place in the lane
        std::function<void(Lane&)> before, change;
        float leap;          // how far the unit is carried on in the change's frame, besides its own step
        int entry, exit;     // the frames the entry and the exit are heard in, after the change's
    } cases[] = {
        {"switched on ahead", {}, [](Lane& l) { l.gate.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](Lane& l) { l.gate.GetComponent<BoxCollider>()->SetEnabled(true); }, 0, 1, 7},
        {"woken ahead", {}, [](Lane& l) { l.gate.SetActive(false); }, [](Lane& l) { l.gate.SetActive(true); }, 0, 1, 7},
        {"slides in from beside the lane", beside, nullptr, [](Lane& l) { l.gate.SetPosition(l.ahead); }, 0, 1, 7},
        {"jumps in from beside the lane", beside, nullptr, [](Lane& l) { l.gate.SetPosition(l.ahead, Motion::Jump); }, 0, 1, 7},
        {"carried in by its holder", beside, nullptr, [](Lane& l) { l.holder.SetPosition({0, 0, 3}); }, 0, 1, 7},
        {"grows across the lane", beside, nullptr, [](Lane& l) { l.gate.GetComponent<BoxCollider>()->SetSize({1, 1, 7}); }, 0, 1, 7},
        {"made in the lane", far, nullptr, make, 0, 1, 7},
        {"crossed in one long step", {}, nullptr, [](Lane&) {}, 7, 0, 0},
    };
    for (const auto& c : cases) {
        // Each frame of a stretch: one of them falls just after the body's clear region was made.
        for (int changed = 10; changed < 20; ++changed) {
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(changed));
            Scene s;
            // A quarter of a cell a frame; the gate stands an eighth of a cell ahead of the unit's box.
            const auto at = [](int frame) { return 0.25f * static_cast<float>(frame); };
            const Vec3 ahead(at(changed) + 0.875f, 0, 0);
            // Triggers in a row beside the lane, so that the body's clear region is drawn back from them.
            for (int x = 0; x < 24; x += 2) s.Trigger("post", {static_cast<float>(x), 0, 2});
            GameObject& holder = s.engine.CreateObject("holder");
            GameObject& gate = s.engine.CreateObject("gate", &holder);
            gate.SetLocalPosition(ahead + c.offset, Motion::Jump);
            gate.AddComponent<BoxCollider>().SetTrigger(true);
            gate.AddComponent<Recorder>().calls = &s.calls;
            // A unit on a board, its box keeping its size as the game's units do.
            GameObject& board = s.engine.CreateObject("board");
            GameObject& unit = s.engine.CreateObject("unit", &board);
            unit.AddComponent<BoxCollider>().SetSize(Vec3(0.5f)).SetKeepsSize(true);
            unit.AddComponent<Recorder>().calls = &s.calls;
            Lane lane{s, unit, gate, holder, ahead};
            if (c.before) c.before(lane);
            int entered = -1, exited = -1;
            Calls heard;
            for (int frame = 0; frame <= changed + 20; ++frame) {
                if (frame == changed) c.change(lane);
                unit.SetLocalPosition({at(frame) + (frame >= changed ? c.leap : 0.0f), 0, 0});
                const Calls got = s.Step();
                for (const std::string& call : got) {
                    if (call == "gate enter unit") entered = frame - changed;
                    if (call == "gate exit unit") exited = frame - changed;
                }
                heard.insert(heard.end(), got.begin(), got.end());
            }
            // Each side hears each change once (the order within a frame follows creation, tested above).
            std::sort(heard.begin(), heard.end());
            EXPECT_EQ(heard, (Calls{"gate enter unit", "gate exit unit", "unit enter gate", "unit exit gate"}));
            EXPECT_EQ(entered, c.entry);
            EXPECT_EQ(exited, c.exit);
        }
    }
}

}  // namespace
}  // namespace ws
