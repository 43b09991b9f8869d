#include "platform/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/BlockPool.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Routine.h"
#include "platform/Screen.h"
#include "platform/Store.h"
#include "platform/Trigger.h"
#include "platform/Tween.h"

namespace ws {

namespace {
Engine* gCurrent = nullptr;
constexpr double kTimeSlack = 1e-9;  // game time is summed in doubles; waits compare with this slack
}  // namespace

// Entries come from a pool, as routines start and end at every step of a slide.
struct Engine::RoutineEntry {
    static void* operator new(std::size_t size) { return TakeBlock(size); }
    static void operator delete(void* p, std::size_t size) { GiveBlock(p, size); }

    std::weak_ptr<Component> owner;
    const Component* ownerRaw;
    const std::string* name;
    Routine routine;
    double resumeAt;
    uint64_t suspendFrame;
    bool stopped = false;
};

Engine::Engine(EngineOptions options, EngineServices services)
    : options_(options), services_(std::move(services)), random_(options.seed) {
    log_.SetEchoToStderr(options.echoLog);
    const auto require = [](bool given, const char* name) {
        if (!given) throw std::invalid_argument(std::string("engine: no ") + name + " service given");
    };
    require(services_.input != nullptr, "input");
    require(services_.audio != nullptr, "audio");
    require(services_.store != nullptr, "store");
    require(services_.screen != nullptr, "screen");
    require(services_.ads != nullptr, "ads");
    require(services_.clock != nullptr, "clock");
    require(services_.display != nullptr, "display");
    tweens_ = std::make_unique<Tweens>();
    triggers_ = std::make_unique<Triggers>();
    input_ = std::make_unique<Input>();
    previous_ = gCurrent;
    gCurrent = this;
}

Engine::~Engine() {
    // Every component leaves its channels as if its object were destroyed.
    for (auto& root : std::vector<std::shared_ptr<GameObject>>(roots_)) MarkDestroyed(*root);
    EndOfFrame();
    routines_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

Engine* Engine::Current() { return gCurrent; }

void Engine::UseStore(std::unique_ptr<KeyValueStore> store) {
    if (store) services_.store = std::move(store);
}

void Engine::UseAudio(std::unique_ptr<AudioBackend> audio) {
    if (audio) services_.audio = std::move(audio);
}

// ---- objects ----

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name), nextObjectId_++);
    GameObject& ref = *object;
    if (parent) {
        object->MoveUnder(parent);
        parent->children_.push_back(object);
    } else {
        roots_.push_back(object);
        if (buildDepth_ > 0) builtRoots_.push_back(object);  // comes alive when the build ends
    }
    return ref;
}

GameObject& Engine::Build(const Template& t, GameObject* parent, bool useTemplateTransform) {
    ++buildDepth_;
    GameObject& root = CreateObject(t.name, parent);
    if (useTemplateTransform) {
        root.SetLocalPosition(t.position, Motion::Jump);
        root.SetLocalRotation(t.rotation);
        root.SetLocalScale(t.scale);
    }
    if (t.build) t.build(root);
    --buildDepth_;
    if (buildDepth_ == 0) FinishBuild(root);
    return root;
}

GameObject& Engine::Instantiate(const Template& t, GameObject* parent) { return Build(t, parent, true); }

GameObject& Engine::Instantiate(const Template& t, Vec3 position, Quat rotation) {
    ++buildDepth_;
    GameObject& root = Build(t, nullptr, true);
    root.SetPosition(position, Motion::Jump);
    root.SetRotation(rotation);
    --buildDepth_;
    if (buildDepth_ == 0) FinishBuild(root);
    return root;
}

void Engine::FinishBuild(GameObject& root) {
    // Top-level objects a recipe made on the side (an effect, a controller made on demand) follow the copy.
    const auto aside = std::exchange(builtRoots_, {});
    if (root.activeInHierarchy()) Activate(root);
    for (const auto& weak : aside)
        if (auto other = weak.lock(); other && other.get() != &root && other->activeInHierarchy()) Activate(*other);
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Engine::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Engine::KeepAcrossScenes(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    if (std::find(keptObjects_.begin(), keptObjects_.end(), root) == keptObjects_.end()) keptObjects_.push_back(root);
}

void Engine::ChangeScene(Template scene) { pendingScene_ = std::make_unique<Template>(std::move(scene)); }

void Engine::AddRoot(std::shared_ptr<GameObject> o) { roots_.push_back(std::move(o)); }

std::shared_ptr<GameObject> Engine::DetachRoot(GameObject& o) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &o; });
    if (it == roots_.end()) return nullptr;
    auto self = *it;
    roots_.erase(it);
    return self;
}

// ---- lifecycle ----

namespace {
// Collecting calls nothing of the game, so the hierarchy holds still while it is walked.
void CollectComponents(GameObject& root, std::vector<std::shared_ptr<Component>>& out) {
    for (const auto& c : root.components()) out.push_back(c);
    for (const auto& child : root.children()) CollectComponents(*child, out);
}
}  // namespace

void Engine::OnComponentAdded(Component& c) {
    c.order_ = nextComponentOrder_++;
    unstarted_.push_back({c.weak_from_this(), &c});
    updating_.push_back({c.weak_from_this(), &c});
    if (dynamic_cast<BoxCollider*>(&c)) {
        c.box_ = true;
        colliders_.push_back({c.weak_from_this(), &c});
        ++c.object_->boxCount_;
        triggers_->Changed();
    }
    Refresh(c);
}

void Engine::Refresh(Component& c) {
    if (buildDepth_ > 0 || c.destroyed_) return;
    if (!c.object_->activeInHierarchy()) {
        if (c.live_) Disable(c);
        return;
    }
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
    }
    const bool shouldLive = c.enabled_ && c.object_->activeInHierarchy() && !c.destroyed_;
    if (shouldLive && !c.live_) {
        c.live_ = true;
        if (!c.started_) startsWaiting_ = true;
        if (c.box_) triggers_->Changed();
        c.OnEnable();
    } else if (!shouldLive && c.live_) {
        Disable(c);
    }
}

// Routines stop first, so OnDisable sees none of its own still pending; its subscriptions end last, so
// it may still raise and hear its channels while it tidies up.
void Engine::Disable(Component& c) {
    c.live_ = false;
    if (c.box_) triggers_->Changed();
    StopRoutines(c, nullptr);
    c.OnDisable();
    c.listening_.clear();
}

// The components are held on one list that keeps its room; a call made from an OnEnable below
// stacks its own above this one's and takes them off again.
void Engine::Activate(GameObject& root) {
    const std::size_t base = activating_.size();
    CollectComponents(root, activating_);
    const std::size_t end = activating_.size();
    for (std::size_t i = base; i < end; ++i) Refresh(*activating_[i]);
    activating_.resize(base);
}

void Engine::Deactivate(GameObject& root) { Activate(root); }

void Engine::MarkDestroyed(GameObject& o) {
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    if (o.boxCount_ > 0) triggers_->Changed();  // its boxes leave the pass from now on
    destroyQueue_.push_back(o.weak_from_this());
    for (const auto& child : o.children()) MarkDestroyed(*child);
}

// The phase walks the components live when it began, held so that none goes while it runs; the list
// keeps its room from frame to frame.
template <class Fn>
void Engine::ForEachLive(const std::vector<Listed>& list, Fn&& fn) {
    live_.clear();
    for (const Listed& l : list)
        if (!l.weak.expired() && l.raw->live_)
            if (auto c = l.weak.lock()) live_.push_back(std::move(c));
    for (const auto& c : live_) fn(*c);
    live_.clear();
}

// A component leaves the list once started; one that is not live yet waits in it (a board's pooled
// effects), and the list is walked again only once some component not started has come alive.
void Engine::RunStarts() {
    if (unstarted_.empty() || !startsWaiting_) return;
    startsWaiting_ = false;  // what comes alive during these starts is started in the next step
    ForEachLive(unstarted_, [](Component& c) {
        if (c.live_ && !c.started_) {
            c.started_ = true;
            c.OnStart();
        }
    });
    std::erase_if(unstarted_, [](const Listed& l) { return l.weak.expired() || l.raw->started_; });
}

// A component whose OnUpdate turned out to be the empty one leaves the list for good.
void Engine::RunUpdates() {
    bool idle = false;
    ForEachLive(updating_, [&idle](Component& c) {
        if (c.live_ && c.started_) {
            c.OnUpdate();
            idle = idle || !c.updates_;
        }
    });
    if (idle) std::erase_if(updating_, [](const Listed& l) { return l.weak.expired() || !l.raw->updates_; });
}

// The boxes are gathered again only when one joined or left the pass, or was reshaped; otherwise the
// pass measures only the boxes whose objects moved.
void Engine::RunTriggers() {
    if (!triggers_->collidersChanged()) {
        triggers_->Step();
        return;
    }
    liveColliders_.clear();
    for (const Listed& l : colliders_)
        if (!l.weak.expired() && l.raw->live_) liveColliders_.push_back(static_cast<BoxCollider*>(l.raw));
    triggers_->Step(liveColliders_);
    liveColliders_.clear();
}

// ---- routines ----

// A routine's name is kept once for the run, so starting one allocates no string.
const std::string* Engine::RoutineName(std::string_view name) {
    for (const auto& n : routineNames_)
        if (*n == name) return n.get();
    return routineNames_.emplace_back(std::make_unique<const std::string>(name)).get();
}

void Engine::StartRoutine(Component& owner, std::string_view name, Routine routine) {
    if (routine.done() || !owner.live_) return;  // finished in its first step, or nobody to run it for
    const double wait = routine.waitSeconds();
    routines_.push_back(std::make_unique<RoutineEntry>(
        RoutineEntry{owner.weak_from_this(), &owner, RoutineName(name), std::move(routine), time_ + wait, stepCount_}));
}

void Engine::StopRoutines(const Component& owner, const std::string* name) {
    for (auto& e : routines_)
        if (e->ownerRaw == &owner && (!name || *e->name == *name)) e->stopped = true;
}

void Engine::RunRoutines() {
    const std::size_t count = routines_.size();  // routines started in this phase wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped) continue;
        if (e.owner.expired()) {
            e.stopped = true;
            continue;
        }
        if (stepCount_ <= e.suspendFrame || time_ + kTimeSlack < e.resumeAt) continue;
        e.routine.Resume();
        if (e.routine.done()) {
            e.stopped = true;
        } else {
            e.resumeAt = time_ + e.routine.waitSeconds();
            e.suspendFrame = stepCount_;
        }
    }
    std::erase_if(routines_, [](const auto& e) { return e->stopped; });
}

// ---- frames ----

void Engine::Step() { Step(options_.frameTime); }

void Engine::Step(float frameTime) {
    ++frameCount_;
    frameDeltaTime_ = frameTime;
    services_.clock->Advance(frameTime);

    inStep_ = true;  // a fast-forward asked for from here on waits for this frame's end
    // Input the last logic step read is forgotten; input of a frame that ran no step is kept for the next.
    if (inputTaken_) {
        input_->BeginFrame();
        inputTaken_ = false;
    }
    services_.input->Poll(*input_);
    HandleDisplayEvents();

    // A longer frame (a stall, a dragged window) owes at most kLongestFrame of game time; the rest is let go.
    const double frame = frameTime > 0.0f ? static_cast<double>(frameTime) : 0.0;  // a clock gone back, or no number
    owed_ += std::min(frame, kLongestFrame);
    int steps = 0;
    while (owed_ + kTimeSlack >= kLogicStep) {
        owed_ -= kLogicStep;
        if (steps++ > 0) input_->BeginFrame();  // later steps of one frame see held keys, no new edges
        LogicStep();
        inputTaken_ = true;
    }

    inStep_ = false;
    if (fastForwardMore_) RunFastForward();
    Render();
    services_.audio->Update();
}

bool Engine::FastForward(std::function<bool()> more, int maxFrames) {
    if (fastForwarding_ || fastForwardMore_ || !more) return false;
    fastForwardMore_ = std::move(more);
    fastForwardFrames_ = maxFrames;
    return inStep_ ? true : RunFastForward();
}

bool Engine::RunFastForward() {
    const auto more = std::exchange(fastForwardMore_, nullptr);
    fastForwarding_ = true;
    bool finished = false;
    for (int i = 0; i <= fastForwardFrames_; ++i) {
        if (!more()) {
            finished = true;
            break;
        }
        if (i == fastForwardFrames_) break;
        ++frameCount_;
        services_.clock->Advance(static_cast<float>(kLogicStep));
        input_->BeginFrame();  // no key or touch of the frame that asked reaches these frames again
        LogicStep();
    }
    fastForwarding_ = false;
    if (!finished) log_.Warning("engine: a fast-forward was still running after " + std::to_string(fastForwardFrames_) + " frames; it stops there");
    return finished;
}

void Engine::LogicStep() {
    deltaTime_ = static_cast<float>(kLogicStep);
    ++stepCount_;
    time_ = static_cast<double>(stepCount_) * kLogicStep;

    RunStarts();
    RunUpdates();
    tweens_->Advance(deltaTime_);
    RunRoutines();
    RunTriggers();
    EndOfFrame();
}

void Engine::Render() {
    const int width = services_.display->drawableWidth(), height = services_.display->drawableHeight();
    if (!services_.renderer || width <= 0 || height <= 0) return;
    tweens_->ShowLooks();
    services_.renderer->Render(*this, width, height);
    services_.display->Present();
    services_.screen->FrameDrawn(*this);  // after the frame is drawn, so a capture shows what the player saw
}

void Engine::HandleDisplayEvents() {
    const bool wasPaused = minimized_ || !focused_;
    for (DisplayEvent e : services_.display->TakeEvents()) {
        switch (e) {
            case DisplayEvent::Quit: quitRequested_ = true; break;
            case DisplayEvent::Resized: break;  // the render step reads the drawable's size every frame
            case DisplayEvent::FocusGained: focused_ = true; break;
            case DisplayEvent::FocusLost: focused_ = false; break;
            case DisplayEvent::Minimized: minimized_ = true; break;
            case DisplayEvent::Restored: minimized_ = false; break;
        }
    }
    const bool paused = minimized_ || !focused_;
    if (paused != wasPaused) services_.audio->SetPaused(paused);
}

void Engine::Advance(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::AdvanceSeconds(double seconds) {
    const double until = time_ + seconds;
    while (time_ + kTimeSlack < until) Step();
}

void Engine::EndOfFrame() {
    const bool destroyedAny = !destroyQueue_.empty();
    // The two queues trade places, so that both keep their room: what callbacks destroy meanwhile
    // goes into the other and is seen on the next round.
    while (!destroyQueue_.empty()) {
        std::vector<std::weak_ptr<GameObject>>& queue = destroyRound_;
        queue.clear();
        std::swap(queue, destroyQueue_);
        for (auto& weak : queue) {
            auto object = weak.lock();
            if (!object) continue;
            // The list keeps its room from object to object; a callback that destroys more only queues them.
            std::vector<std::shared_ptr<Component>>& list = destroying_;
            list.clear();
            CollectComponents(*object, list);
            for (auto& c : list)
                if (c->live_) Disable(*c);
            for (auto& c : list) {
                if (c->created_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
                c->destroyed_ = true;
            }
            list.clear();
            triggers_->Forget(*object);  // a destroyed object may still be on the list of moved ones
            if (GameObject* parent = object->parent_) {
                std::erase_if(parent->children_, [&](const auto& ch) { return ch == object; });
                object->MoveUnder(nullptr);
            } else {
                DetachRoot(*object);
            }
            std::erase(keptObjects_, object.get());
        }
        queue.clear();
    }
    if (destroyedAny) {
        std::erase_if(unstarted_, [](const Listed& l) { return l.weak.expired(); });
        std::erase_if(updating_, [](const Listed& l) { return l.weak.expired(); });
        std::erase_if(colliders_, [](const Listed& l) { return l.weak.expired(); });
        tweens_->ObjectsGone();
    }
    std::erase_if(routines_, [](const auto& e) { return e->stopped || e->owner.expired(); });

    if (pendingScene_) {
        auto scene = std::move(pendingScene_);
        for (auto& root : std::vector<std::shared_ptr<GameObject>>(roots_))
            if (std::find(keptObjects_.begin(), keptObjects_.end(), root.get()) == keptObjects_.end()) MarkDestroyed(*root);
        EndOfFrame();
        Instantiate(*scene);
    }
}

}  // namespace ws
