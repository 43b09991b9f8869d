// The engine: owns the scene, runs the frame loop and hands out time, randomness and the services
// (input, audio, store, screen, ads, display, clock, log). The game never learns which backends serve it.
//
// One frame, in this order (Engine::Step): the display's frame, of any length, around fixed logic steps.
//   1. time: the frame's duration is fixed (headless) or measured; the wall clock advances by it, and the
//      logic owes that much game time more, at most kLongestFrame (a longer stall is let go)
//   2. input: the input source adds this frame's keys and touches; the display's events are heard
//      (quit; minimised or unfocused pauses the audio backend, restored and focused resumes it). Input
//      is forgotten only once a logic step has read it, so a frame that runs no step loses none
//   3. logic steps, as many whole steps of kLogicStep (1/60 s) as are owed (none, one, or several; game
//      time advances by one step each). The first step of the frame reads its input; later steps see the
//      keys held, but no key or touch going down or up. Each step, in this order:
//      a. before the first frame: OnStart for every live component that has not started, in creation order
//      b. every frame: OnUpdate for every live, started component, in creation order
//      c. tweens: every playing tween advances, those made in a and b of this step included; completion
//         callbacks run
//      d. routines: every routine whose wait has elapsed runs its next step, in the order they were started
//      e. trigger volumes: overlaps of this step against the last one; exits, then entries, are dispatched
//      f. end of step: destroyed objects are disabled (OnDisable, then what they Listen to ends), then
//         OnDestroy, then removed; a scene change requested this step builds the new scene
//   4. render: when a renderer is given and the display has a drawable (none while minimised), the
//      looks-only tweens show their values as of the last step's tween phase, the renderer draws the
//      scene as the last step left it, the display presents it, then screenshots asked for this frame
//      are taken
//   5. the audio backend catches up
// A fast-forward asked for during a frame runs after its logic steps: logic steps with no input,
// nothing drawn and no sound started, until its test says it is done.
// So the game's outcome depends on its input alone, never on the display's frame rate or a stall.
// A tween made while a step handles input (a unit's first step after a key) moves in that step: the
// frame that reads the key already draws the unit moved. Routines resume after the tweens, so a
// routine waiting for steps to end sees an arrival in the step it happens and starts the next step at
// once: no step's input falls between two steps of a slide. Tweens made by tween callbacks, routines
// and trigger handlers first move in the next step; components created during a step get their OnStart
// in the next step's a; routines started during a step first resume in the next step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Screen.h"
#include "platform/Store.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Template.h"

namespace ws {

class GameObject;
class Component;
class Tweens;
class Triggers;
class BoxCollider;

struct EngineServices {
    std::unique_ptr<InputSource> input;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<ScreenBackend> screen;
    std::unique_ptr<AdService> ads;
    std::unique_ptr<WallClock> clock;
    std::unique_ptr<Display> display;
    std::unique_ptr<Renderer> renderer;  // optional: without one nothing is drawn (headless)
};

struct EngineOptions {
    float frameTime = 1.0f / 60.0f;  // headless: every frame lasts this long
    uint64_t seed = 1;
    bool echoLog = true;
};

class Engine {
public:
    // Every service must be given: the program picks the backends (HeadlessServices() for a run without
    // a window). Throws std::invalid_argument naming a missing one.
    Engine(EngineOptions options, EngineServices services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made last and still alive; for the few places that reach it without an object.
    static Engine* Current();

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of the template under the parent (nullptr: top level), keeping the template's local transform.
    GameObject& Instantiate(const Template& t, GameObject* parent = nullptr);
    // A copy at the top level at a world position and rotation.
    GameObject& Instantiate(const Template& t, Vec3 position, Quat rotation);
    std::vector<GameObject*> roots() const;
    // The same without a copy, for a walk that only reads: it must create or destroy no object.
    const std::vector<std::shared_ptr<GameObject>>& rootObjects() const { return roots_; }
    // First root object with that name, or the object at a path of names ("Canvas/HomePage").
    GameObject* Find(std::string_view path) const;
    // The object survives scene changes.
    void KeepAcrossScenes(GameObject& object);
    // At the end of this frame every root object not kept is destroyed and the scene is built.
    void ChangeScene(Template scene);

    // Frames.
    void Step();                 // one display frame of the fixed duration
    void Step(float frameTime);  // one display frame of the given duration
    void Advance(int frames);
    void AdvanceSeconds(double seconds);  // whole display frames until at least that much game time passed
    // Logic frames of the frame time, none drawn, heard or given input, for as long as `more` answers
    // true before each (at most `maxFrames`): how a board is played forward to an earlier point of its
    // play. Asked for during a frame it runs at that frame's end, between frames at once. False when
    // `more` still wanted frames at the limit (or a fast-forward is already running).
    bool FastForward(std::function<bool()> more, int maxFrames);
    bool fastForwarding() const { return fastForwarding_; }

    static constexpr double kLogicStep = 1.0 / 60.0;  // the game's logic advances in steps of this length
    static constexpr double kLongestFrame = 0.25;     // the most game time one display frame runs

    float deltaTime() const { return deltaTime_; }            // game time of one logic step
    float frameDeltaTime() const { return frameDeltaTime_; }  // duration of the last display frame
    double time() const { return time_; }                     // game time after the current logic step
    uint64_t frameCount() const { return frameCount_; }       // display frames
    uint64_t stepCount() const { return stepCount_; }         // logic steps
    float frameTime() const { return options_.frameTime; }
    void SetFrameTime(float seconds) { options_.frameTime = seconds; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Services.
    Random& random() { return random_; }
    WallClock& clock() { return *services_.clock; }
    Log& log() { return log_; }
    Tweens& tweens() { return *tweens_; }
    Triggers& triggers() { return *triggers_; }
    Input& input() { return *input_; }
    InputSource& inputSource() { return *services_.input; }
    AudioBackend& audio() { return *services_.audio; }
    KeyValueStore& store() { return *services_.store; }
    // Swaps the store before the game starts (a store that logs needs the engine's log first).
    void UseStore(std::unique_ptr<KeyValueStore> store);
    // Likewise the audio backend (a device's warnings go to the engine's log).
    void UseAudio(std::unique_ptr<AudioBackend> audio);
    ScreenBackend& screen() { return *services_.screen; }
    AdService& ads() { return *services_.ads; }
    Display& display() { return *services_.display; }
    Renderer* renderer() { return services_.renderer.get(); }
    // The looks of the pieces by mesh name, which the game adds and a renderer draws.
    MeshLibrary& meshes() { return meshes_; }
    // The window asked to close; the run that steps the engine ends.
    bool quitRequested() const { return quitRequested_; }
    // The game itself asks to end (a second Escape on the home menu); the run ends as if the window closed.
    void Quit() { quitRequested_ = true; }

private:
    friend class GameObject;
    friend class Component;

    struct RoutineEntry;
    // Components go only on this thread, so the raw pointer may be read while the weak one holds.
    struct Listed {
        std::weak_ptr<Component> weak;
        Component* raw;
    };

    // Lifecycle plumbing used by GameObject and Component.
    void OnComponentAdded(Component& c);
    void Activate(GameObject& root);    // run created/enabled for components that became live
    void Deactivate(GameObject& root);  // run disabled for components that stopped being live
    void Refresh(Component& c);         // bring one component's live state in line with its flags
    void Disable(Component& c);         // OnDisable, then its subscriptions end
    void MarkDestroyed(GameObject& o);
    void AddRoot(std::shared_ptr<GameObject> o);
    std::shared_ptr<GameObject> DetachRoot(GameObject& o);
    void StartRoutine(Component& owner, std::string_view name, class Routine routine);
    const std::string* RoutineName(std::string_view name);  // one copy of each name, kept for good
    void StopRoutines(const Component& owner, const std::string* name);

    void HandleDisplayEvents();
    bool RunFastForward();
    void Render();
    void LogicStep();
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void EndOfFrame();
    void RunTriggers();
    template <class Fn>
    void ForEachLive(const std::vector<Listed>& list, Fn&& fn);
    GameObject& Build(const Template& t, GameObject* parent, bool useTemplateTransform);
    void FinishBuild(GameObject& root);  // the outermost build is done: bring its objects to life

    EngineOptions options_;
    EngineServices services_;
    Log log_;
    Random random_;
    MeshLibrary meshes_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Triggers> triggers_;
    std::unique_ptr<Input> input_;

    std::vector<std::shared_ptr<GameObject>> roots_;
    // Creation order. A phase walks only its own list: the components not started yet, and those
    // with work every frame, so a board full of pieces that wait for triggers costs the frame little.
    std::vector<Listed> unstarted_;
    std::vector<Listed> updating_;
    std::vector<Listed> colliders_;  // the boxes, in creation order
    std::vector<std::shared_ptr<Component>> live_;       // the components a phase walks
    std::vector<BoxCollider*> liveColliders_;
    std::vector<std::shared_ptr<Component>> activating_;  // what Activate brings to life, nested calls on top
    std::vector<std::weak_ptr<GameObject>> destroyQueue_;
    std::vector<std::weak_ptr<GameObject>> destroyRound_;  // the queue being worked through
    std::vector<std::shared_ptr<Component>> destroying_;  // the components of the object going now
    std::vector<GameObject*> keptObjects_;
    std::unique_ptr<Template> pendingScene_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<const std::string>> routineNames_;
    int buildDepth_ = 0;
    std::vector<std::weak_ptr<GameObject>> builtRoots_;
    uint64_t nextObjectId_ = 1;
    uint64_t nextComponentOrder_ = 1;
    float deltaTime_ = static_cast<float>(kLogicStep);
    float frameDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double owed_ = 0.0;        // game time the display's frames have run that no logic step has yet
    bool inputTaken_ = false;  // a logic step has read the input gathered so far
    uint64_t frameCount_ = 0;
    uint64_t stepCount_ = 0;
    int targetFrameRate_ = -1;
    bool quitRequested_ = false;
    bool inStep_ = false;
    bool startsWaiting_ = false;  // a component not started yet came alive since the last starts
    bool fastForwarding_ = false;
    std::function<bool()> fastForwardMore_;
    int fastForwardFrames_ = 0;
    bool minimized_ = false;
    bool focused_ = true;
    Engine* previous_ = nullptr;
};

}  // namespace ws
