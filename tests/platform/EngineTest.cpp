// The engine's lifecycle, frame order, destruction, templates and routines, as the game relies on them.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Channel.h"
#include "platform/Singleton.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"

namespace ws {
namespace {

// Runs small components through a headless engine and compares the order of their callbacks,
// written to this shared list or to lists of their own. A test builds objects, directly or from a
// template, changes them and steps the engine; much of what is checked turns on whether an effect
// comes at once or at the end of the frame. Further tests read world transforms between moves,
// advance routines by exact frame counts, and feed scripted input and display events. The clock
// moves only with the frames, so frame numbers and times can be stated exactly.
std::vector<std::string> gCalls;

class Recorder : public Component {
public:
    // The default shows up in the logs when a callback runs before the test could set a label, as
    // create and enable do inside AddComponent.
    std::string label = "r";

protected:
    void OnCreate() override { gCalls.push_back(label + ".create"); }
    void OnEnable() override { gCalls.push_back(label + ".enable"); }
    void OnDisable() override { gCalls.push_back(label + ".disable"); }
    void OnStart() override { gCalls.push_back(label + ".start"); }
    void OnUpdate() override { gCalls.push_back(label + ".update"); }
    void OnDestroy() override { gCalls.push_back(label + ".destroy"); }
};

class EngineTest : public ::testing::Test {
protected:
    // The list is global, so entries of an earlier test must go before this one starts.
    void SetUp() override { gCalls.clear(); }
    Engine engine{{.echoLog = false}, HeadlessServices()};
};

TEST_F(EngineTest, LifecycleRunsInTheDocumentedOrder) {
    auto& o = engine.CreateObject("o");
    o.AddComponent<Recorder>().label = "a";  // created and enabled at once, outside a template
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable"}));
    gCalls.clear();
    engine.Step();
    engine.Step();
    // Start runs once, in the first frame and ahead of the first update; the second step adds only
    // an update.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.start", "a.update", "a.update"}));
    gCalls.clear();
    o.Destroy();
    EXPECT_TRUE(gCalls.empty()) << "destruction waits for the end of the frame";
    engine.Step();
    // An object marked for destruction still gets its update in that last frame, then disable,
    // then destroy.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.update", "a.disable", "a.destroy"}));
}

TEST_F(EngineTest, TemplateCopiesRunLifecycleAfterTheWholeTreeIsBuilt) {
    // Inside a build nothing comes alive until the function returns. That is why "built" leads the
    // list and the labels are already set, unlike with a direct AddComponent. Afterwards the root
    // gets create and enable before the child gets either.
    Template t{.name = "board", .build = [](GameObject& root) {
        root.AddComponent<Recorder>().label = "root";
        auto& child = root.engine().CreateObject("child", &root);
        child.AddComponent<Recorder>().label = "child";
        gCalls.push_back("built");
    }};
    engine.Instantiate(t);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"built", "root.create", "root.enable", "child.create", "child.enable"}));
}

TEST_F(EngineTest, TopLevelObjectsMadeDuringABuildComeAliveWithTheCopy) {
    Template t{.name = "board", .build = [](GameObject& root) {
        root.AddComponent<Recorder>().label = "root";
        // This object has no parent and is no part of the copy's tree, yet it waits for the outer
        // build as well; so does the nested Instantiate below. They come alive after the root, in
        // the order they were made.
        root.engine().CreateObject("aside").AddComponent<Recorder>().label = "aside";
        root.engine().Instantiate(Template{.name = "effect", .build = [](GameObject& effect) {
                                      effect.AddComponent<Recorder>().label = "effect";
                                  }},
                                  Vec3(1.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
        gCalls.push_back("built");
    }};
    engine.Instantiate(t);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"built", "root.create", "root.enable", "aside.create", "aside.enable",
                                                "effect.create", "effect.enable"}));
}

TEST_F(EngineTest, InactiveObjectsAreCreatedWhenFirstActivated) {
    auto& parent = engine.CreateObject("parent");
    parent.SetActive(false);
    auto& child = engine.CreateObject("child", &parent);
    // The component is added under an inactive parent, so even its create callback is held back.
    child.AddComponent<Recorder>();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable"}));
    gCalls.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    // Create is not repeated: a later round of switching off and on gives only disable and enable.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.disable", "r.enable"}));
}

TEST_F(EngineTest, StartWaitsUntilTheComponentIsEnabled) {
    auto& o = engine.CreateObject("o");
    auto& r = o.AddComponent<Recorder>();
    r.SetEnabled(false);
    // AddComponent has already run create and enable, and SetEnabled has run disable; those
    // entries are dropped to leave only what the steps add.
    gCalls.clear();
    engine.Step();
    EXPECT_TRUE(gCalls.empty());
    r.SetEnabled(true);
    engine.Step();
    // Start was put off, not lost: it runs in the first frame in which the component is enabled,
    // before that frame's update.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.enable", "r.start", "r.update"}));
}

// A component that registers on a class-wide channel while enabled.
struct Board : Component {
    // One channel for the whole class, so an old and a new board hear the same raise. The list
    // below is static too and outlives a test, hence the clear at the start of the tests that use
    // it.
    static inline ClassChannel<void(int)> Moved;
    static inline std::vector<std::string> heard;
    std::string name;
    void Hear(int v) { heard.push_back(name + ":" + std::to_string(v)); }
    // There is no matching removal here: a handler added through Listen goes away when the
    // component is disabled.
    void OnEnable() override { Listen<&Board::Hear>(Moved); }
};

TEST_F(EngineTest, DestroyedBoardStaysRegisteredUntilTheFrameEnds) {
    Board::heard.clear();
    auto& oldBoard = engine.CreateObject("old");
    oldBoard.AddComponent<Board>().name = "old";
    oldBoard.Destroy();
    auto& newBoard = engine.CreateObject("new");
    newBoard.AddComponent<Board>().name = "new";
    // Both boards exist at this moment, the old one only until the frame ends, so 1 is heard
    // twice. After the step 2 reaches the new board alone.
    Board::Moved.Raise(1);
    engine.Step();
    Board::Moved.Raise(2);
    EXPECT_EQ(Board::heard, (std::vector<std::string>{"old:1", "new:1", "new:2"}));
}

TEST_F(EngineTest, ReenablingAddsHandlersAgainAtTheEnd) {
    Board::heard.clear();
    auto& a = engine.CreateObject("a").AddComponent<Board>();
    a.name = "a";
    auto& b = engine.CreateObject("b").AddComponent<Board>();
    b.name = "b";
    // Disabling removes a's handler and enabling appends it behind b's, so the order of calls
    // changes from a, b to b, a.
    a.SetEnabled(false);
    a.SetEnabled(true);
    Board::Moved.Raise(7);
    EXPECT_EQ(Board::heard, (std::vector<std::string>{"b:7", "a:7"}));
}

// Listens on a channel of another component, which may go first.
struct Speaker : Component {
    Channel<void(int)> Said;
};
// The speaker is held through a Ref, which reads as null once the speaker is destroyed; both
// callbacks test it before touching the channel.
struct Hearer : Component {
    Ref<Speaker> speaker;
    std::vector<int> heard;
    bool heardWhileDisabling = false;
    void Hear(int v) { heard.push_back(v); }
    void OnEnable() override {
        if (Speaker* s = speaker.get()) Listen<&Hearer::Hear>(s->Said);
    }
    void OnDisable() override {
        if (Speaker* s = speaker.get()) {
            // Raises on the channel it listens to itself: the handler runs inside this call, so a
            // 0 at the end of heard proves it is still attached at this point.
            s->Said.Raise(0);
            heardWhileDisabling = !heard.empty() && heard.back() == 0;
        }
    }
};

TEST_F(EngineTest, HandlersAddedWithListenGoRightAfterOnDisableAndComeBackWithOnEnable) {
    auto& speaker = engine.CreateObject("speaker").AddComponent<Speaker>();
    auto& hearerObject = engine.CreateObject("hearer");
    // Switched off before the component is added; otherwise OnEnable would run inside
    // AddComponent, find no speaker yet and register nothing.
    hearerObject.SetActive(false);
    auto& hearer = hearerObject.AddComponent<Hearer>();
    hearer.speaker = &speaker;
    hearerObject.SetActive(true);
    speaker.Said.Raise(1);
    hearer.SetEnabled(false);
    EXPECT_TRUE(hearer.heardWhileDisabling) << "its own OnDisable still hears its channels";
    EXPECT_EQ(speaker.Said.Count(), 0u);
    speaker.Said.Raise(2);
    hearer.SetEnabled(true);
    speaker.Said.Raise(3);
    // The 0 comes from its own OnDisable. The 2 is missing because it was raised while no handler
    // was attached.
    EXPECT_EQ(hearer.heard, (std::vector<int>{1, 0, 3}));

    speaker.gameObject().Destroy();  // the channel goes before its listener
    engine.Step();
    // Disabling the hearer now has to drop a handler whose channel no longer exists; the engine
    // must get through this without touching the freed speaker.
    hearerObject.Destroy();
    engine.Step();
    EXPECT_EQ(engine.Find("hearer"), nullptr);
}

TEST_F(EngineTest, ReferenceToDestroyedObjectReadsAsNone) {
    auto& o = engine.CreateObject("o");
    auto& c = o.AddComponent<Recorder>();
    Ref<GameObject> objectRef(&o);
    Ref<Recorder> componentRef(&c);
    o.Destroy();
    // Destroy only marks the object, so references remain usable for the rest of the frame. After
    // the step the reference to the object and the one to its component both read as empty.
    EXPECT_TRUE(objectRef) << "still there until the end of the frame";
    engine.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(objectRef.get(), nullptr);
    EXPECT_FALSE(componentRef);
}

TEST_F(EngineTest, TemplateCopyReferencesPointAtTheCopies) {
    struct Pad : Component {
        Ref<GameObject> endPoint;
    };
    Template pair{.name = "pair", .build = [](GameObject& root) {
        auto& a = root.engine().CreateObject("a", &root);
        auto& b = root.engine().CreateObject("b", &root);
        // The build function runs anew for each copy and links the objects it has just made, so
        // the two pads of a copy point at each other and not into another copy.
        a.AddComponent<Pad>().endPoint = &b;
        b.AddComponent<Pad>().endPoint = &a;
    }};
    auto& first = engine.Instantiate(pair);
    auto& second = engine.Instantiate(pair);
    auto* a2 = second.Find("a");
    auto* b2 = second.Find("b");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->GetComponent<Pad>()->endPoint.get(), b2);
    EXPECT_EQ(b2->GetComponent<Pad>()->endPoint.get(), a2);
    EXPECT_NE(first.Find("a")->GetComponent<Pad>()->endPoint.get(), b2);
}

TEST_F(EngineTest, CopiesKeepTemplateTransformUnderParentOrTakeAGivenPlace) {
    Template t{.name = "piece", .position = {1, 2, 3}, .scale = Vec3(2.0f)};
    auto& holder = engine.CreateObject("holder");
    holder.SetPosition({10, 0, 0});
    // With a parent, the template's position counts as local: 10 + 1 gives x = 11.
    auto& under = engine.Instantiate(t, &holder);
    EXPECT_EQ(under.parent(), &holder);
    EXPECT_EQ(under.position(), Vec3(11, 2, 3));
    // With a given place, the template's own position (1, 2, 3) is ignored and the copy gets no
    // parent.
    auto& placed = engine.Instantiate(t, Vec3{5, 0, 5}, Quat(glm::radians(Vec3(0, 90, 0))));
    EXPECT_EQ(placed.parent(), nullptr);
    EXPECT_EQ(placed.position(), Vec3(5, 0, 5));
    EXPECT_NEAR(placed.eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(EngineTest, HierarchyLookupsFindComponentsOnChildrenAndAncestors) {
    auto& root = engine.CreateObject("root");
    auto& mid = engine.CreateObject("mid", &root);
    auto& leaf = engine.CreateObject("leaf", &mid);
    auto& onRoot = root.AddComponent<Recorder>();
    auto& onLeaf = leaf.AddComponent<Recorder>();
    // The search upward begins at the object itself, so the leaf finds its own component and not
    // the root's.
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &onLeaf);
    EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &onRoot);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), &onLeaf);
    leaf.SetActive(false);
    // Inactive objects are passed over by default; the true argument in the next check includes
    // them.
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(true), &onLeaf);
    EXPECT_EQ(engine.Find("root/mid/leaf"), &leaf);
    EXPECT_EQ(leaf.Path(), "root/mid/leaf");
}

TEST_F(EngineTest, WorldTransformFollowsParents) {
    auto& parent = engine.CreateObject("p");
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale(Vec3(2.0f));
    auto& child = engine.CreateObject("c", &parent);
    child.SetLocalPosition({1, 0, 0});
    // The child's offset is scaled by its parent: 10 + 2 * 1 = 12.
    EXPECT_EQ(child.position(), Vec3(12, 0, 0));
    child.SetPosition({20, 4, 0});
    // Setting a world position works backwards through the parent: (20 - 10) / 2 = 5 and 4 / 2 =
    // 2.
    EXPECT_EQ(child.localPosition(), Vec3(5, 2, 0));
    EXPECT_EQ(child.lossyScale(), Vec3(2.0f));
}

// World transforms are kept between reads: every change above an object must reach it.
TEST_F(EngineTest, WorldTransformSeesEveryChangeAboveAfterARead) {
    auto& top = engine.CreateObject("top");
    auto& mid = engine.CreateObject("mid", &top);
    auto& leaf = engine.CreateObject("leaf", &mid);
    leaf.SetLocalPosition({1, 0, 0});
    // This read matters: from here on a world transform is kept for the leaf, and changes one and
    // two levels above must make it stale.
    EXPECT_EQ(leaf.position(), Vec3(1, 0, 0));
    top.SetPosition({0, 5, 0});
    EXPECT_EQ(leaf.position(), Vec3(1, 5, 0));
    mid.SetLocalScale(Vec3(3.0f));
    // The scale of mid stretches the leaf's offset from 1 to 3, but not the height of 5, which
    // comes from top.
    EXPECT_EQ(leaf.position(), Vec3(3, 5, 0));
    EXPECT_EQ(leaf.lossyScale(), Vec3(3.0f));
    top.SetLocalEulerAngles({0, 90, 0});  // x turns into -z
    EXPECT_NEAR(leaf.position().z, -3.0f, 1e-5f);
    EXPECT_NEAR(leaf.eulerAngles().y, 90.0f, 1e-3f);

    auto& other = engine.CreateObject("other");
    other.SetPosition({100, 0, 0});
    // With false the local transform is kept: mid sits at other's origin with its scale of 3, so
    // the leaf lies at 100 + 3, and top's turn no longer applies.
    mid.SetParent(&other, false);
    EXPECT_EQ(leaf.position(), Vec3(103, 0, 0));
    // With true the world place is kept instead, so mid's local position takes over the 100 that
    // came from the old parent.
    mid.SetParent(nullptr, true);
    EXPECT_EQ(leaf.position(), Vec3(103, 0, 0));
    EXPECT_EQ(mid.localPosition(), Vec3(100, 0, 0));
}

// A move does not visit children left unread since the last one; a child read since, or one that
// joined, must still see every move after it.
TEST_F(EngineTest, WorldTransformReachesChildrenReadOrAddedSinceTheLastMove) {
    auto& unit = engine.CreateObject("unit");
    auto& body = engine.CreateObject("body", &unit);
    auto& other = engine.CreateObject("other", &unit);
    auto& leaf = engine.CreateObject("leaf", &body);
    leaf.SetLocalPosition({0, 1, 0});
    for (int step = 1; step <= 3; ++step) unit.SetPosition({static_cast<float>(step), 0, 0});  // nothing read between
    // Three moves without a read in between: the first read must give the last place, not the
    // first one marked as changed.
    EXPECT_EQ(leaf.position(), Vec3(3, 1, 0));
    unit.SetPosition({4, 0, 0});  // body was read through leaf, other not
    EXPECT_EQ(body.position(), Vec3(4, 0, 0));
    EXPECT_EQ(leaf.position(), Vec3(4, 1, 0));
    // Now body and leaf have been read since the last move while other has not, so the two kinds
    // of children are mixed under one parent.
    unit.SetPosition({5, 0, 0});
    EXPECT_EQ(other.position(), Vec3(5, 0, 0));
    EXPECT_EQ(leaf.position(), Vec3(5, 1, 0));

    auto& late = engine.CreateObject("late", &unit);
    // A child that joins late is read once, so that its world is known; the next move must then
    // reach it like the older children.
    EXPECT_EQ(late.position(), Vec3(5, 0, 0));
    unit.SetPosition({6, 0, 0});
    EXPECT_EQ(late.position(), Vec3(6, 0, 0));
    auto& elsewhere = engine.CreateObject("elsewhere");
    elsewhere.SetPosition({0, 0, 9});
    EXPECT_EQ(elsewhere.position(), Vec3(0, 0, 9));
    elsewhere.SetParent(&unit, false);  // its local position now lies under the unit
    unit.SetPosition({7, 0, 0});
    // Its local (0, 0, 9) was kept when it joined, so with the unit at x = 7 it lies at (7, 0, 9).
    EXPECT_EQ(elsewhere.position(), Vec3(7, 0, 9));
    EXPECT_EQ(body.position(), Vec3(7, 0, 0));
}

// A move of an object whose world is known writes its world position at once: it must take in
// whatever changed above it since that world was read, and every change of its own parent's kind.
TEST_F(EngineTest, WorldPositionOfAMovedChildTakesInItsParentsLatestTransform) {
    struct Case {
        const char* name;
        void (*changeParent)(GameObject&);
        Vec3 childAt;  // where the child's local (0, 0, 2) then lies
    };
    // Expected places are board position + rotation * (scale * (0, 0, 2)). Turned by 90 degrees
    // about y, the z offset becomes x: 10 + 2 = 12. Scaled by 3, z becomes 6. The untouched board
    // gives (10, 0, 2).
    const Case cases[] = {
        {"left alone", [](GameObject&) {}, {10, 0, 2}},
        {"moved", [](GameObject& p) { p.SetPosition({-3, 1, 0}); }, {-3, 1, 2}},
        {"turned", [](GameObject& p) { p.SetLocalEulerAngles({0, 90, 0}); }, {12, 0, 0}},
        {"scaled", [](GameObject& p) { p.SetLocalScale(Vec3(3.0f)); }, {10, 0, 6}},
        {"turned back", [](GameObject& p) {
             p.SetLocalEulerAngles({0, 90, 0});
             (void)p.GetChild(0)->position();
             p.SetLocalRotation(Quat(1, 0, 0, 0));
         }, {10, 0, 2}},
    };
    for (const Case& c : cases) {
        // Runs each case twice: once with the unit's world stale when it is moved, once with it
        // brought up to date by a read.
        for (const bool readBetween : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (readBetween ? ", the child read after" : ""));
            auto& board = engine.CreateObject("board");
            board.SetPosition({10, 0, 0});
            auto& unit = engine.CreateObject("unit", &board);
            auto& body = engine.CreateObject("body", &unit);
            body.SetLocalPosition({0, 1, 0});
            unit.SetLocalPosition({0, 0, 1});
            // Reading the deepest object brings the worlds above it up to date as well; 0 + 1 in z
            // comes from the unit's local position.
            EXPECT_EQ(body.position(), Vec3(10, 1, 1));  // every world known from here
            c.changeParent(board);
            if (readBetween) (void)unit.position();
            unit.SetLocalPosition({0, 0, 2});
            const Vec3 at = unit.position();
            EXPECT_NEAR(at.x, c.childAt.x, 1e-5f);
            EXPECT_NEAR(at.y, c.childAt.y, 1e-5f);
            EXPECT_NEAR(at.z, c.childAt.z, 1e-5f);
            // The body sits one unit above its parent. A turn about y leaves that offset alone,
            // but the board's scale stretches it, to 3 in the scaled case.
            EXPECT_NEAR(body.position().y, at.y + board.lossyScale().y, 1e-5f) << "the child of the moved one follows it";
            // Moved again by its world position, it lands there, and its local position agrees.
            unit.SetPosition(c.childAt + Vec3(0, 0, 0.5f));
            EXPECT_NEAR(unit.position().z, c.childAt.z + 0.5f, 1e-5f);
            // Rebuilds the world position by hand from the board's transform and the unit's local
            // position. A world position written without a matching local one would pass the check
            // above and fail here.
            const Vec3 back = board.position() + board.rotation() * (board.lossyScale() * unit.localPosition());
            EXPECT_NEAR(back.z, c.childAt.z + 0.5f, 1e-5f);
            EXPECT_NEAR(body.position().z, c.childAt.z + 0.5f, 1e-5f);
            // The next round makes objects with the same names, so this tree is really removed
            // first, which takes a step.
            board.Destroy();
            engine.Step();
        }
    }
}

struct Keeper : Component {};

TEST_F(EngineTest, SceneChangeKeepsMarkedObjects) {
    auto& kept = engine.CreateObject("kept");
    engine.KeepAcrossScenes(kept);
    engine.CreateObject("dropped");
    // The new scene is given as a template with just a name and appears as an object of that name.
    // Objects that were not marked go with the old scene.
    engine.ChangeScene({.name = "scene2"});
    engine.Step();
    EXPECT_NE(engine.Find("kept"), nullptr);
    EXPECT_EQ(engine.Find("dropped"), nullptr);
    EXPECT_NE(engine.Find("scene2"), nullptr);
}

struct SingleThing : Component {
    static inline Singleton<SingleThing> instance;
    // Claim takes the slot if it is free; otherwise it destroys the object of the newcomer and
    // leaves the holder in place.
    void OnCreate() override { instance.Claim(*this); }
};

TEST_F(EngineTest, SecondSingletonDestroysItsOwnObject) {
    auto& first = engine.CreateObject("first").AddComponent<SingleThing>();
    auto& secondObject = engine.CreateObject("second");
    secondObject.AddComponent<SingleThing>();
    EXPECT_EQ(SingleThing::instance.get(), &first);
    EXPECT_TRUE(secondObject.destroyPending());
    engine.Step();
    EXPECT_EQ(engine.Find("second"), nullptr);
    EXPECT_EQ(SingleThing::instance.get(), &first);
    engine.Find("first")->Destroy();
    engine.Step();
    // When the holder itself is destroyed the slot reads as empty.
    EXPECT_FALSE(SingleThing::instance);
}

// ---- routines ----

struct Waiter : Component {
    std::vector<std::string> log;
    // A coroutine of the component: after each wait it writes to the component's own log, so it
    // may resume only while the component lives. The frame numbers in the log show exactly when it
    // did.
    Routine Blink(double seconds) {
        log.push_back("first step at " + std::to_string(engine().frameCount()));
        co_await Wait(seconds);
        log.push_back("second step at " + std::to_string(engine().frameCount()));
        co_await Wait(seconds);
        log.push_back("done at " + std::to_string(engine().frameCount()));
    }
};

TEST_F(EngineTest, RoutineFirstStepRunsInsideTheStartingCall) {
    auto& w = engine.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine("blink", w.Blink(0.5));
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "first step at 0");
    // Frame 29 is one short of the half second, so a wait that ends early is caught before the
    // step that must end it.
    engine.Advance(29);
    EXPECT_EQ(w.log.size(), 1u);
    engine.Step();  // 30 frames of 1/60 s: half a second
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.log[1], "second step at 30");
    engine.Advance(30);
    EXPECT_EQ(w.log.back(), "done at 60");
}

TEST_F(EngineTest, WaitOfOneFrameResumesNextFrameAndZeroNeverSameFrame) {
    auto& w = engine.CreateObject("w").AddComponent<Waiter>();
    engine.Step();
    // A wait of zero still gives up the rest of the frame: started in frame 1, the routine goes on
    // in frame 2.
    w.StartRoutine(w.Blink(0.0));
    engine.Step();
    EXPECT_EQ(w.log, (std::vector<std::string>{"first step at 1", "second step at 2"}));
    auto& w2 = engine.CreateObject("w2").AddComponent<Waiter>();
    // A wait of exactly one frame's length must also end in the next frame, 2 to 3, and not slip
    // to the one after through rounding.
    w2.StartRoutine(w2.Blink(engine.deltaTime()));
    engine.Step();
    EXPECT_EQ(w2.log, (std::vector<std::string>{"first step at 2", "second step at 3"}));
}

TEST_F(EngineTest, StopRoutineByNameStopsOnlyThatName) {
    auto& w = engine.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine("a", w.Blink(0.1));
    w.StartRoutine("b", w.Blink(0.1));
    w.StopRoutine("a");
    engine.AdvanceSeconds(1.0);
    // Routine a leaves one entry, its first step, and b all three: 1 + 3 = 4.
    EXPECT_EQ(w.log.size(), 2u + 2u) << "two first steps, then only b's two later steps";
}

TEST_F(EngineTest, RoutinesEndWithTheirComponent) {
    auto& o = engine.CreateObject("w");
    auto& w = o.AddComponent<Waiter>();
    w.StartRoutine("a", w.Blink(0.1));
    o.SetActive(false);
    o.SetActive(true);
    engine.AdvanceSeconds(1.0);
    // Switching off ended the routine and switching on did not revive it, so only the entry from
    // the starting call is there.
    EXPECT_EQ(w.log.size(), 1u);
    auto& o2 = engine.CreateObject("w2");
    auto& w2 = o2.AddComponent<Waiter>();
    w2.StartRoutine("a", w2.Blink(0.1));
    // The object goes at the end of the next frame, well before the 0.1 s wait is due, which
    // leaves a pending wait whose component is gone.
    o2.Destroy();
    engine.AdvanceSeconds(1.0);  // must not resume into a freed component
    SUCCEED();
}

// ---- time, randomness, input ----

TEST_F(EngineTest, HeadlessTimeAndWallClockAdvanceWithFrames) {
    const double wallStart = engine.clock().Now();
    engine.Advance(60);
    EXPECT_NEAR(engine.time(), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 1.0f / 60.0f);
    EXPECT_NEAR(engine.clock().Now() - wallStart, 1.0, 1e-6);
    // Step takes the real length of the frame. frameDeltaTime reports the full 0.5, deltaTime
    // stays at 1/60, and the game clock moves on by 0.25 only: 1.0 + 0.25 = 1.25.
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(engine.frameDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 1.0f / 60.0f) << "the logic keeps its step";
    EXPECT_NEAR(engine.time(), 1.25, 1e-6) << "a half-second stall runs a quarter second of game time";
}

TEST(RandomTest, RangesStayInsideAndRepeatForASeed) {
    // Two generators with one seed must draw the same mix of whole and fractional numbers in the
    // same order; an extra draw from one of them would shift the rest.
    Random a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = a.Range(0, 3);
        EXPECT_EQ(n, b.Range(0, 3));
        EXPECT_GE(n, 0);
        // The upper end is excluded for whole numbers, so 2 is the highest of Range(0, 3), while
        // the fractional range may reach its upper end. The flags make sure that both 0 and 2 do
        // turn up.
        EXPECT_LT(n, 3);
        const float f = a.Range(0.5f, 3.0f);
        EXPECT_EQ(f, b.Range(0.5f, 3.0f));
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 3.0f);
        sawLow |= n == 0;
        sawHigh |= n == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its lower end.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST_F(EngineTest, ScriptedInputReachesTheNextFrameOnly) {
    auto& source = static_cast<ScriptedInput&>(engine.inputSource());
    // A tap is press and release within one frame: down and up are both reported, yet the key does
    // not count as held afterwards.
    source.TapKey(Key::W);
    source.BeginTouch({10, 20});
    engine.Step();
    EXPECT_TRUE(engine.input().GetKeyDown(Key::W));
    EXPECT_TRUE(engine.input().GetKeyUp(Key::W));
    EXPECT_FALSE(engine.input().GetKey(Key::W));
    ASSERT_EQ(engine.input().touchCount(), 1);
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Began);
    source.EndTouch({80, 20});
    engine.Step();
    EXPECT_FALSE(engine.input().GetKeyUp(Key::W));
    // An ended touch is still listed for the frame of its end, at its last position, and is gone
    // one frame later.
    ASSERT_EQ(engine.input().touchCount(), 1);
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(engine.input().GetTouch(0).position, Vec2(80, 20));
    engine.Step();
    EXPECT_EQ(engine.input().touchCount(), 0);
    // Letter names are accepted in lower case, and an unknown name gives no key instead of a
    // default one.
    EXPECT_EQ(KeyFromName("e"), Key::E);
    EXPECT_EQ(KeyFromName("Space"), Key::Space);
    EXPECT_EQ(KeyFromName("nope"), std::nullopt);
}

// Counts the pause calls the engine makes on the audio backend.
class PauseAudio final : public AudioBackend {
public:
    void Play(AudioSource&) override {}
    void Stop(AudioSource&) override {}
    bool IsPlaying(const AudioSource&) const override { return false; }
    void Forget(const AudioSource&) override {}
    // Keeps the sequence of values and not just the latest, so a repeated call would be seen.
    void SetPaused(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

TEST(EngineDisplayTest, MinimiseAndFocusLossPauseTheSoundOnceAndQuitEndsTheRun) {
    auto services = HeadlessServices();
    auto audioOwned = std::make_unique<PauseAudio>();
    // The reference is taken before ownership moves to the engine, and it stays valid for as long
    // as the engine keeps the backend.
    PauseAudio& audio = *audioOwned;
    services.audio = std::move(audioOwned);
    auto& display = static_cast<HeadlessDisplay&>(*services.display);
    Engine engine({.echoLog = false}, std::move(services));

    display.Raise(DisplayEvent::FocusLost);
    display.Raise(DisplayEvent::Minimized);  // already paused: no second call
    engine.Step();
    // Two separate conditions hold the sound: being minimised and lacking focus. Restoring clears
    // just the first, so the sound stays paused until focus returns too, and the backend is called
    // only when the combined state changes.
    display.Raise(DisplayEvent::Restored);  // still without focus
    engine.Step();
    EXPECT_EQ(audio.calls, std::vector<bool>{true});
    display.Raise(DisplayEvent::FocusGained);
    engine.Step();
    EXPECT_EQ(audio.calls, (std::vector<bool>{true, false}));

    EXPECT_FALSE(engine.quitRequested());
    // The event sets a flag once a step has handled it; the engine does not end by itself.
    display.Raise(DisplayEvent::Quit);
    engine.Step();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(EngineDisplayTest, AMissingServiceIsNamed) {
    auto services = HeadlessServices();
    services.display.reset();
    try {
        Engine engine({.echoLog = false}, std::move(services));
        // Reached only if the constructor returned. The expected path is an exception whose text
        // names the service that was taken out.
        FAIL() << "an engine without a display was made";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "engine: no display service given");
    }
}

}  // namespace
}  // namespace ws
