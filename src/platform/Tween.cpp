// Plays tweens and sequences frame by frame on scene objects.
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/BlockPool.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace ws {

namespace {
// Frame times are summed, so 75 frames of 1/60 s must still reach 1.25 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

struct SequenceItem {
    double at = 0.0;
    std::shared_ptr<TweenState> tween;  // either a tween...
    TweenCallback callback;             // ...or a callback
    bool fired = false;                 // callback ran in this pass
    bool reached = false;               // the timeline has touched this tween
};

// What a step of a playing tween reads comes first, together; the rest (sequences, rotations, the
// callback) after it.
struct TweenState {
    bool active = true;
    bool paused = false;
    bool nested = false;
    bool isSequence = false;
    bool started = false;        // delay over; start values read
    bool shown = false;          // the object shows a value of this tween past its start
    bool completeFired = false;  // inside a sequence: its OnComplete ran in this pass
    bool joined = false;         // has joined the player's list
    bool looksOnly = false;      // asked to be shown only when a frame is drawn
    bool looking = false;        // plays so: not stepped, its elapsed time read from the player's clock

    // What a tween animates. One-axis values live in x; rotations are Euler degrees.
    TweenProperty property = TweenProperty::Position;
    Axis axis = Axis::X;
    RotateMode rotateMode = RotateMode::Shortest;
    Ease ease = Ease::Default;
    LoopType loopType = LoopType::Restart;
    bool speedBased = false;
    bool relative = false;
    bool hasFrom = false;
    int loops = 1;
    double elapsed = 0.0;  // delay included, every loop; a looks-only tween's as of lookSince
    Ref<GameObject> target;
    float delay = 0.0f;
    float duration = 0.0f;  // one loop
    long shownLoop = 0;

    // Read when the tween starts.
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    Vec3 goal{0.0f};     // the end value, or the offset from the start when relative
    float given = 0.0f;  // duration, or speed when speed-based
    Vec3 from{0.0f};
    Quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quat endRotation{1.0f, 0.0f, 0.0f, 0.0f};

    TweenCallback onComplete;

    // The timeline of a sequence and where it stands.
    std::vector<SequenceItem, BlockArrays<SequenceItem>> items;  // arrays kept for the next sequence
    double lastStart = 0.0;
    double intervalEnd = 0.0;
    long passLoop = 0;
    double passTime = 0.0;

    std::weak_ptr<TweenState> parent;

    // A looks-only tween's: the player's clock, and where it stood when elapsed was last brought up to date.
    const double* clock = nullptr;
    double lookSince = 0.0;
};

namespace {

int AxisIndex(Axis axis) { return static_cast<int>(axis); }

bool IsAxisMove(TweenProperty p) { return p == TweenProperty::PositionAxis || p == TweenProperty::LocalPositionAxis; }

Log* LogFor(const TweenState& s) {
    if (auto* o = s.target.get()) return &o->engine().log();
    for (const auto& item : s.items)
        if (item.tween)
            if (Log* log = LogFor(*item.tween)) return log;
    if (Engine* e = Engine::Current()) return &e->log();
    return nullptr;
}

void Warn(const TweenState& s, const std::string& what) {
    Log* log = LogFor(s);
    if (!log) return;
    std::string where = s.isSequence ? "sequence" : "tween";
    if (auto* o = s.target.get()) where += " on '" + o->Path() + "'";
    log->Warning(where + ": " + what);
}

// ---- values on the object ----

Vec3 ReadValue(const TweenState& s, const GameObject& o) {
    switch (s.property) {
        case TweenProperty::Position: return o.position();
        case TweenProperty::LocalPosition: return o.localPosition();
        case TweenProperty::PositionAxis: return {o.position()[AxisIndex(s.axis)], 0.0f, 0.0f};
        case TweenProperty::LocalPositionAxis: return {o.localPosition()[AxisIndex(s.axis)], 0.0f, 0.0f};
        case TweenProperty::Rotation: return o.eulerAngles();
        case TweenProperty::Scale: return o.localScale();
    }
    return {};
}

void WriteValue(const TweenState& s, GameObject& o, Vec3 v, Motion motion) {
    switch (s.property) {
        case TweenProperty::Position: o.SetPosition(v, motion); break;
        case TweenProperty::LocalPosition: o.SetLocalPosition(v, motion); break;
        case TweenProperty::PositionAxis: {
            Vec3 p = o.position();
            p[AxisIndex(s.axis)] = v.x;
            o.SetPosition(p, motion);
            break;
        }
        case TweenProperty::LocalPositionAxis: {
            Vec3 p = o.localPosition();
            p[AxisIndex(s.axis)] = v.x;
            o.SetLocalPosition(p, motion);
            break;
        }
        case TweenProperty::Rotation: o.SetEulerAngles(v); break;
        case TweenProperty::Scale: o.SetLocalScale(v); break;
    }
}

// k is the eased progress: 0 is the start, 1 the end (exactly), beyond is overshoot.
void ApplyProgress(const TweenState& s, GameObject& o, float k, Motion motion) {
    if (s.property == TweenProperty::Rotation && s.rotateMode == RotateMode::Shortest) {
        if (k == 0.0f)
            o.SetRotation(s.startRotation);
        else if (k == 1.0f)
            o.SetRotation(s.endRotation);
        else
            o.SetRotation(glm::slerp(s.startRotation, s.endRotation, k));
        return;
    }
    WriteValue(s, o, glm::mix(s.start, s.end, k), motion);
}

void Start(TweenState& s, GameObject& o) {
    s.started = true;
    s.start = s.hasFrom ? s.from : ReadValue(s, o);
    s.end = s.relative ? s.start + s.goal : s.goal;
    float distance = glm::length(s.end - s.start);
    if (s.property == TweenProperty::Rotation && s.rotateMode == RotateMode::Shortest) {
        s.startRotation = s.hasFrom ? QuatFromEuler(s.from) : o.rotation();
        s.endRotation = QuatFromEuler(s.end);
        const float cosHalf = std::min(1.0f, std::abs(glm::dot(s.startRotation, s.endRotation)));
        distance = glm::degrees(2.0f * std::acos(cosHalf));
    }
    if (!s.speedBased) {
        s.duration = s.given;
    } else if (s.given > 0.0f) {
        s.duration = distance / s.given;
    } else {
        Warn(s, "speed " + std::to_string(s.given) + " is not positive; the tween ends at once");
        s.duration = 0.0f;
    }
}

// ---- timing ----

double TotalDuration(const TweenState& s);

double LoopDuration(const TweenState& s) {
    if (!s.isSequence) return s.started ? s.duration : (s.speedBased ? 0.0 : s.given);
    double d = s.intervalEnd;
    for (const auto& item : s.items) d = std::max(d, item.at + (item.tween ? TotalDuration(*item.tween) : 0.0));
    return d;
}

double TotalDuration(const TweenState& s) { return s.delay + LoopDuration(s) * std::max(s.loops, 1); }

bool TargetsAlive(const TweenState& s) {
    if (!s.isSequence) return s.target.IsValid();
    return std::all_of(s.items.begin(), s.items.end(),
                       [](const SequenceItem& item) { return !item.tween || TargetsAlive(*item.tween); });
}

bool Targets(const TweenState& s, const GameObject& o) {
    if (!s.isSequence) return s.target.get() == &o;
    return std::any_of(s.items.begin(), s.items.end(),
                       [&](const SequenceItem& item) { return item.tween && Targets(*item.tween, o); });
}

void Deactivate(TweenState& s) {
    s.active = false;
    for (auto& item : s.items)
        if (item.tween) Deactivate(*item.tween);
}

bool IsPlaying(const TweenState& s) {
    if (!s.active || s.paused) return false;
    if (!s.nested) return true;
    auto parent = s.parent.lock();
    return parent && IsPlaying(*parent);
}

// A looks-only tween's elapsed time now: the clock has run on since it was last brought up to date
// (unless it is paused), as it would have been added to it step by step.
double LooksElapsed(const TweenState& s) {
    if (!s.looking || !s.active || s.paused) return s.elapsed;
    return s.elapsed + (*s.clock - s.lookSince);
}

// Brings a looks-only tween's elapsed time up to date; done before it pauses, plays, ends or is read.
void Settle(TweenState& s) {
    if (!s.looking || !s.active) return;
    s.elapsed = LooksElapsed(s);
    s.lookSince = *s.clock;
}

bool RenderTweenOn(TweenState& s, GameObject& target, double e);

// A looks-only tween that stops (killed, paused) shows where the last tween phase left it.
void ShowSettled(TweenState& s) {
    if (!s.looking || !s.active) return;
    Settle(s);
    if (GameObject* o = s.target.get()) RenderTweenOn(s, *o, s.elapsed);
}

// Back to the start values, as if it had not played; start values already read are kept.
void RewindState(TweenState& s) {
    s.elapsed = 0.0;
    if (s.looking && s.active) s.lookSince = *s.clock;
    s.completeFired = false;
    if (s.isSequence) {
        for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
            it->fired = false;
            if (it->tween) RewindState(*it->tween);
        }
        s.passLoop = 0;
        s.passTime = 0.0;
        return;
    }
    s.shownLoop = 0;
    if (auto* o = s.target.get()) {
        if (s.started)
            ApplyProgress(s, *o, 0.0f, Motion::Jump);
        else if (s.hasFrom)
            WriteValue(s, *o, s.from, Motion::Jump);
    }
    s.shown = false;
}

bool Render(TweenState& s, double e, bool fire);

// Shows the tween on its live target at elapsed time e; true once e reaches its end.
bool RenderTweenOn(TweenState& s, GameObject& target, double e) {
    GameObject* o = &target;
    if (e + kTimeSlack < s.delay) {
        if (s.shown) ApplyProgress(s, *o, 0.0f, Motion::Continuous);  // played back into its delay
        s.shown = false;
        return false;
    }
    if (!s.started) Start(s, *o);
    s.shown = true;
    const double d = s.duration;
    if (s.loops > 0 && e + kTimeSlack >= s.delay + d * s.loops) {
        const bool backAtStart = s.loopType == LoopType::Yoyo && s.loops % 2 == 0;
        ApplyProgress(s, *o, backAtStart ? 0.0f : 1.0f, Motion::Continuous);
        s.shownLoop = s.loops - 1;
        return true;
    }
    if (d <= 0.0) {  // looping forever with no length
        ApplyProgress(s, *o, 1.0f, Motion::Continuous);
        return false;
    }
    const double p = std::max(0.0, e - s.delay);
    // A tween playing once is here only short of its end by more than the slack: in its first loop.
    const long loop = s.loops == 1 ? 0 : static_cast<long>(std::floor(p / d));
    const float t = static_cast<float>((p - static_cast<double>(loop) * d) / d);
    const bool backward = s.loopType == LoopType::Yoyo && loop % 2 == 1;
    const Motion motion = s.loopType == LoopType::Restart && loop != s.shownLoop ? Motion::Jump : Motion::Continuous;
    ApplyProgress(s, *o, Evaluate(s.ease, backward ? 1.0f - t : t), motion);
    s.shownLoop = loop;
    return false;
}

// A move by its world position in its one loop, past its delay and short of its end (a unit's step):
// what RenderTweenOn would show, without the rest of its cases; false if it is not such a step.
inline bool StepMove(TweenState& s, GameObject& o, double e) {
    if (s.property != TweenProperty::Position || s.loops != 1 || !s.started) return false;
    const double d = s.duration;
    if (!(d > 0.0) || e + kTimeSlack < s.delay || e + kTimeSlack >= s.delay + d) return false;
    s.shown = true;
    const double p = std::max(0.0, e - s.delay);
    const float t = static_cast<float>(p / d);
    const Motion motion = s.loopType == LoopType::Restart && s.shownLoop != 0 ? Motion::Jump : Motion::Continuous;
    o.SetPosition(glm::mix(s.start, s.end, Evaluate(s.ease, t)), motion);
    s.shownLoop = 0;
    return true;
}

// Moves a sequence's timeline from where it stands to time b of the current pass, showing every
// nested tween whose stretch was crossed; false if a callback ended the sequence.
bool ScrubTo(TweenState& s, double b, bool fire) {
    const double a = s.passTime;
    s.passTime = b;
    const bool forward = b >= a;
    const std::size_t n = s.items.size();  // items a callback adds wait for the next frame
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = forward ? k : n - 1 - k;
        if (s.items[i].callback) {
            if (!forward || s.items[i].fired || b + kTimeSlack < s.items[i].at) continue;
            s.items[i].fired = true;
            if (!fire) continue;
            auto fn = s.items[i].callback;  // the callback may change the sequence
            fn();
            if (!s.active) return false;
            continue;
        }
        auto child = s.items[i].tween;
        const double at = s.items[i].at;
        if (!s.items[i].reached && b + kTimeSlack < at) continue;
        const double local = std::clamp(b - at, 0.0, TotalDuration(*child));
        if (s.items[i].reached && child->elapsed == local) continue;
        s.items[i].reached = true;
        child->elapsed = local;
        const bool done = Render(*child, local, fire);
        if (done && forward && !child->completeFired) {
            child->completeFired = true;
            if (fire && child->onComplete) {
                auto fn = child->onComplete;
                fn();
                if (!s.active) return false;
            }
        }
    }
    return true;
}

void ResetPass(TweenState& s) {
    for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
        it->fired = false;
        if (it->tween) RewindState(*it->tween);
    }
    s.passTime = 0.0;
}

bool RenderSequence(TweenState& s, double e, bool fire) {
    if (e + kTimeSlack < s.delay) {
        if (s.started && (s.passLoop > 0 || s.passTime > 0.0)) RewindState(s);
        return false;
    }
    s.started = true;
    const double d = LoopDuration(s);
    const bool reachedEnd = s.loops > 0 && e + kTimeSlack >= s.delay + d * s.loops;
    long loop = 0;
    double local = 0.0;
    if (reachedEnd) {
        loop = s.loops - 1;
        local = d;
    } else if (d > 0.0) {
        const double p = std::max(0.0, e - s.delay);
        loop = static_cast<long>(std::floor(p / d));
        local = p - static_cast<double>(loop) * d;
    }
    if (loop < s.passLoop) {
        ResetPass(s);
        s.passLoop = 0;
    }
    while (s.passLoop < loop) {
        const bool backward = s.loopType == LoopType::Yoyo && s.passLoop % 2 == 1;
        if (!ScrubTo(s, backward ? 0.0 : d, fire)) return false;
        ++s.passLoop;
        if (s.loopType == LoopType::Restart) {
            ResetPass(s);
        } else if (s.passLoop % 2 == 0) {  // a yoyo pass forward again runs its callbacks again
            for (auto& item : s.items) {
                item.fired = false;
                if (item.tween) item.tween->completeFired = false;
            }
        }
    }
    const bool backward = s.loopType == LoopType::Yoyo && loop % 2 == 1;
    if (!ScrubTo(s, backward ? d - local : local, fire)) return false;
    return reachedEnd;
}

bool RenderTween(TweenState& s, double e) {
    GameObject* o = s.target.get();
    return o && RenderTweenOn(s, *o, e);
}

bool Render(TweenState& s, double e, bool fire) { return s.isSequence ? RenderSequence(s, e, fire) : RenderTween(s, e); }

// The end state at once, without callbacks; a tween looping forever ends the loop under way.
void CompleteState(TweenState& s) {
    if (!s.active) return;
    Settle(s);
    if (!TargetsAlive(s)) {
        Deactivate(s);
        return;
    }
    if (!s.isSequence && !s.started) Start(s, *s.target.get());
    if (s.loops < 0) {
        long current = s.passLoop;
        if (!s.isSequence) {
            const double p = std::max(0.0, s.elapsed - s.delay);
            current = s.duration > 0.0f ? static_cast<long>(std::floor(p / s.duration)) : 0;
        }
        s.loops = static_cast<int>(current + 1);
    }
    s.elapsed = TotalDuration(s);
    Render(s, s.elapsed, false);
    Deactivate(s);
}

// Takes a tween into a sequence at a time; it stops playing on its own.
void Adopt(const std::shared_ptr<TweenState>& seq, const std::shared_ptr<TweenState>& child, double at,
           const char* verb) {
    const std::string where = std::string(verb) + ": ";
    if (!child) return Warn(*seq, where + "the tween handle is empty");
    if (!child->active) return Warn(*seq, where + "the tween is no longer active");
    if (child->nested) return Warn(*seq, where + "the tween already belongs to a sequence");
    for (auto s = seq; s; s = s->parent.lock())
        if (s == child) return Warn(*seq, where + "a sequence cannot contain itself");
    if (child->speedBased) {
        Warn(*child, std::string("placed in a sequence by ") + verb + ", a speed-based tween takes its speed as a duration");
        child->speedBased = false;
    }
    if (child->loops < 0) {
        Warn(*child, std::string("placed in a sequence by ") + verb + ", a tween looping forever plays once");
        child->loops = 1;
    }
    if (at < 0.0) {
        Warn(*seq, where + "time " + std::to_string(at) + " is negative; placed at 0");
        at = 0.0;
    }
    Settle(*child);
    child->looking = false;  // in a sequence it plays step by step, as the sequence's
    if (child->elapsed > 0.0) RewindState(*child);
    child->nested = true;
    child->paused = false;
    child->parent = seq;
    SequenceItem item;
    item.at = at;
    item.tween = child;
    seq->items.push_back(std::move(item));
    seq->lastStart = at;
}

}  // namespace

// ---- easing ----

float Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c1 = 1.70158f;  // the usual back overshoot, about 10%
    constexpr float c3 = c1 + 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::Default:
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    }
    return t;
}

// ---- the handle ----

Tween& Tween::SetEase(Ease ease) {
    if (!IsActive()) return *this;
    if (state_->isSequence)
        Warn(*state_, "SetEase: a sequence plays its timeline evenly; ease its tweens instead");
    else
        state_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (!IsActive()) return *this;
    if (!(seconds >= 0.0f)) {
        Warn(*state_, "SetDelay(" + std::to_string(seconds) + "): a delay cannot be negative; using 0");
        seconds = 0.0f;
    }
    state_->delay = seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (!IsActive()) return *this;
    if (loops == 0 || loops < -1) {
        Warn(*state_, "SetLoops(" + std::to_string(loops) + "): loops are -1 (forever) or at least 1; playing once");
        loops = 1;
    }
    if (loops > 0 && state_->looking) {
        Warn(*state_, "SetLoops(" + std::to_string(loops) + "): a looks-only tween loops forever");
        return *this;
    }
    if (loops < 0 && state_->nested) {
        Warn(*state_, "SetLoops(-1): a tween in a sequence cannot loop forever; playing once");
        loops = 1;
    }
    state_->loops = loops;
    state_->loopType = type;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    if (!IsActive()) return *this;
    if (state_->isSequence || state_->nested)
        Warn(*state_, "SetSpeedBased: sequences and the tweens in them go by duration");
    else if (state_->started)
        Warn(*state_, "SetSpeedBased: the tween has already started; its duration stays");
    else
        state_->speedBased = speedBased;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (!IsActive()) return *this;
    if (state_->isSequence)
        Warn(*state_, "SetRelative: a sequence has no end value of its own");
    else if (state_->started)
        Warn(*state_, "SetRelative: the tween has already started; its end value stays");
    else
        state_->relative = relative;
    return *this;
}

Tween& Tween::From(Vec3 startValue) {
    if (!IsActive()) return *this;
    TweenState& s = *state_;
    if (s.isSequence) {
        Warn(s, "From: a sequence has no start value of its own; give it to its tweens");
        return *this;
    }
    if (s.started) {
        Warn(s, "From: the tween has already started; its start value stays");
        return *this;
    }
    s.hasFrom = true;
    s.from = IsAxisMove(s.property) ? Vec3(startValue[AxisIndex(s.axis)], 0.0f, 0.0f) : startValue;
    if (auto* o = s.target.get()) WriteValue(s, *o, s.from, Motion::Jump);
    return *this;
}

Tween& Tween::From(float startValue) {
    if (!IsActive()) return *this;
    if (IsAxisMove(state_->property) || state_->property == TweenProperty::Scale || state_->isSequence) {
        Vec3 v(startValue);
        if (IsAxisMove(state_->property)) v[AxisIndex(state_->axis)] = startValue;
        return From(v);
    }
    Warn(*state_, "From(" + std::to_string(startValue) + "): one number is a start only for one-axis moves and scale");
    return *this;
}

Tween& Tween::OnComplete(TweenCallback fn) {
    if (IsActive()) state_->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetLooksOnly(bool looksOnly) {
    if (!IsActive()) return *this;
    if (state_->isSequence || state_->nested)
        Warn(*state_, "SetLooksOnly: sequences and the tweens in them play step by step");
    else if (state_->joined)
        Warn(*state_, "SetLooksOnly: the tween is already playing; it plays on as it did");
    else
        state_->looksOnly = looksOnly;
    return *this;
}

Tween& Tween::Append(Tween tween) {
    if (!IsActive()) return *this;
    if (!state_->isSequence) {
        Warn(*state_, "Append: only a sequence takes other tweens");
        return *this;
    }
    Adopt(state_, tween.state_, LoopDuration(*state_), "Append");
    return *this;
}

Tween& Tween::Join(Tween tween) {
    if (!IsActive()) return *this;
    if (!state_->isSequence) {
        Warn(*state_, "Join: only a sequence takes other tweens");
        return *this;
    }
    Adopt(state_, tween.state_, state_->lastStart, "Join");
    return *this;
}

Tween& Tween::Insert(float atSeconds, Tween tween) {
    if (!IsActive()) return *this;
    if (!state_->isSequence) {
        Warn(*state_, "Insert: only a sequence takes other tweens");
        return *this;
    }
    Adopt(state_, tween.state_, atSeconds, "Insert");
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    if (!IsActive()) return *this;
    if (!state_->isSequence) {
        Warn(*state_, "AppendInterval: only a sequence has a timeline");
        return *this;
    }
    if (!(seconds >= 0.0f)) {
        Warn(*state_, "AppendInterval(" + std::to_string(seconds) + "): an interval cannot be negative; using 0");
        seconds = 0.0f;
    }
    state_->intervalEnd = LoopDuration(*state_) + seconds;
    return *this;
}

Tween& Tween::AppendCallback(TweenCallback fn) {
    if (!IsActive()) return *this;
    return InsertCallback(static_cast<float>(LoopDuration(*state_)), std::move(fn));
}

Tween& Tween::InsertCallback(float atSeconds, TweenCallback fn) {
    if (!IsActive()) return *this;
    if (!state_->isSequence) {
        Warn(*state_, "InsertCallback: only a sequence has a timeline");
        return *this;
    }
    if (!fn) {
        Warn(*state_, "InsertCallback: the callback is empty");
        return *this;
    }
    if (!(atSeconds >= 0.0f)) {
        Warn(*state_, "InsertCallback: time " + std::to_string(atSeconds) + " is negative; placed at 0");
        atSeconds = 0.0f;
    }
    SequenceItem item;
    item.at = atSeconds;
    item.callback = std::move(fn);
    state_->items.push_back(std::move(item));
    return *this;
}

namespace {
bool Controllable(const std::shared_ptr<TweenState>& s, const char* verb) {
    if (!s || !s->active) return false;
    if (s->nested) {
        Warn(*s, std::string(verb) + ": the tween plays inside a sequence; control the sequence");
        return false;
    }
    return true;
}
}  // namespace

void Tween::Play() {
    if (!Controllable(state_, "Play")) return;
    Settle(*state_);
    state_->paused = false;
}

void Tween::Pause() {
    if (!Controllable(state_, "Pause")) return;
    ShowSettled(*state_);
    state_->paused = true;
}

void Tween::Restart() {
    if (!Controllable(state_, "Restart")) return;
    RewindState(*state_);
    state_->paused = false;
}

void Tween::Rewind() {
    if (!Controllable(state_, "Rewind")) return;
    RewindState(*state_);
    state_->paused = true;
}

void Tween::Kill(bool complete) {
    if (!Controllable(state_, "Kill")) return;
    if (complete) {
        CompleteState(*state_);
    } else {
        ShowSettled(*state_);
        Deactivate(*state_);
    }
}

void Tween::Complete() {
    if (Controllable(state_, "Complete")) CompleteState(*state_);
}

bool Tween::IsActive() const { return state_ && state_->active; }

bool Tween::IsPlaying() const { return state_ && ws::IsPlaying(*state_); }

float Tween::Duration() const { return state_ ? static_cast<float>(LoopDuration(*state_)) : 0.0f; }

float Tween::Elapsed() const { return state_ ? static_cast<float>(LooksElapsed(*state_)) : 0.0f; }

// ---- the player ----

// Tween states and sequences' items come from kept blocks. Enough for a board's busiest moment are made
// and given back up front, and the lists keep room for as many, so the first slides and lifts of a
// level take nothing from the heap either.
Tweens::Tweens() {
    constexpr std::size_t kWarmStates = 256, kWarmSequences = 8, kWarmItems = 8;
    tweens_.reserve(kWarmStates);
    fresh_.reserve(kWarmStates);
    killed_.reserve(kWarmStates);
    looks_.reserve(kWarmStates);
    std::vector<std::shared_ptr<TweenState>> states;
    states.reserve(kWarmStates);
    for (std::size_t i = 0; i < kWarmStates; ++i) states.push_back(std::allocate_shared<TweenState>(BlockPool<TweenState>()));
    std::vector<decltype(TweenState::items)> items(kWarmSequences);
    for (std::size_t room = 1; room <= kWarmItems; room *= 2)
        for (auto& list : items) {
            list = {};
            list.reserve(room);
        }
}

Tweens::~Tweens() { KillAll(); }

std::shared_ptr<TweenState> Tweens::NewState(GameObject& target, TweenProperty property, Vec3 goal, float duration) {
    auto s = std::allocate_shared<TweenState>(BlockPool<TweenState>());
    s->property = property;
    s->target = &target;
    s->goal = goal;
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        Warn(*s, "duration " + std::to_string(duration) + " is not a finite number of seconds at least 0; using 0");
        duration = 0.0f;
    }
    s->given = duration;
    return s;
}

Tween Tweens::Move(GameObject& target, Vec3 to, float duration) {
    return Add(NewState(target, TweenProperty::Position, to, duration));
}

Tween Tweens::MoveLocal(GameObject& target, Vec3 to, float duration) {
    return Add(NewState(target, TweenProperty::LocalPosition, to, duration));
}

Tween Tweens::MoveAxis(GameObject& target, Axis axis, float to, float duration) {
    auto s = NewState(target, TweenProperty::PositionAxis, {to, 0.0f, 0.0f}, duration);
    s->axis = axis;
    return Add(s);
}

Tween Tweens::MoveLocalAxis(GameObject& target, Axis axis, float to, float duration) {
    auto s = NewState(target, TweenProperty::LocalPositionAxis, {to, 0.0f, 0.0f}, duration);
    s->axis = axis;
    return Add(s);
}

Tween Tweens::Rotate(GameObject& target, Vec3 eulerDegrees, float duration, RotateMode mode) {
    auto s = NewState(target, TweenProperty::Rotation, eulerDegrees, duration);
    s->rotateMode = mode;
    return Add(s);
}

Tween Tweens::Scale(GameObject& target, Vec3 to, float duration) {
    return Add(NewState(target, TweenProperty::Scale, to, duration));
}

Tween Tweens::Sequence() {
    auto s = std::allocate_shared<TweenState>(BlockPool<TweenState>());
    s->isSequence = true;
    return Add(s);
}

Tween Tweens::Add(std::shared_ptr<TweenState> s) {
    fresh_.push_back(s);
    return Tween(std::move(s));
}

int Tweens::Kill(const GameObject& target, bool complete) {
    int count = 0;
    for (auto* list : {&tweens_, &fresh_, &looks_}) {
        for (const auto& s : *list) {  // completing runs no callback, so the lists hold still
            if (!s->active || s->nested || !Targets(*s, target)) continue;
            if (complete) {
                CompleteState(*s);
            } else {
                ShowSettled(*s);
                Deactivate(*s);
            }
            ++count;
        }
    }
    return count;
}

int Tweens::Complete(const GameObject& target) { return Kill(target, true); }

bool Tweens::IsTweening(const GameObject& target) const {
    for (const auto* list : {&tweens_, &fresh_, &looks_})
        for (const auto& s : *list)
            if (!s->nested && ws::IsPlaying(*s) && Targets(*s, target)) return true;
    return false;
}

int Tweens::PlayingCount() const {
    int count = 0;
    for (const auto* list : {&tweens_, &fresh_, &looks_})
        for (const auto& s : *list)
            if (!s->nested && ws::IsPlaying(*s)) ++count;
    return count;
}

void Tweens::Advance(float dt) {
    // Every tween made since the last advance joins now, those made in this step's updates included;
    // those its callbacks make wait for the next. Both lists keep their storage from step to step.
    for (auto& s : fresh_) {
        if (!s->active || s->nested) continue;
        s->joined = true;
        if (s->looksOnly && s->loops < 0) {
            // Not stepped: its time is the clock's from here on, before this step's is added.
            s->looking = true;
            s->clock = &clock_;
            s->lookSince = clock_;
            looks_.push_back(std::move(s));
            continue;
        }
        if (s->looksOnly) Warn(*s, "SetLooksOnly: only a tween looping forever can be looks-only; it plays step by step");
        tweens_.push_back(std::move(s));
    }
    fresh_.clear();
    clock_ += dt;
    // Targets are looked up only after objects were removed; the looks-only are tidied then too, and
    // once their list has doubled, so a run that draws nothing keeps none that has ended for long.
    const bool lookUpTargets = std::exchange(objectsGone_, false);
    if (lookUpTargets || looks_.size() >= looksTidyAt_) {
        TidyLooks();
        looksTidyAt_ = std::max<std::size_t>(kLooksTidyAt, 2 * looks_.size());
    }

    // Callbacks add tweens to fresh_ only, and may empty this list (KillAll): walk it by index. A
    // KillAll meanwhile keeps the killed until the walk ends, so the tween running stays whole without
    // a count taken on every tween of every step.
    advancing_ = true;
    // The list is tidied only when one of its tweens may have ended or joined a sequence: one seen so,
    // one ended here, or one that ran game code (a callback) that may have ended any.
    bool ended = false;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenState* const s = tweens_[i].get();
        if (!s->active || s->nested) {
            ended = true;
            continue;
        }
        if (s->paused) continue;
        // A lone tween (a unit's step) looks its target up only in a step after objects were removed.
        GameObject* const target = s->isSequence ? nullptr : lookUpTargets ? s->target.get() : s->target.unchecked();
        if (s->isSequence ? !TargetsAlive(*s) : !target) {
            Deactivate(*s);
            ended = true;
            continue;
        }
        s->elapsed += dt;
        if (target && StepMove(*s, *target, s->elapsed)) continue;
        const bool done = target ? RenderTweenOn(*s, *target, s->elapsed) : RenderSequence(*s, s->elapsed, true);
        if (!target) ended = true;
        if (done && s->active) {
            Deactivate(*s);
            ended = true;
            if (s->onComplete) {
                // Run from a local, so that a callback setting a new one does not destroy itself; it
                // goes back unless replaced. Swapping copies nothing.
                TweenCallback fn;
                fn.swap(s->onComplete);
                fn();
                if (!s->onComplete) s->onComplete.swap(fn);
            }
        }
    }
    advancing_ = false;
    killed_.clear();
    if (ended) std::erase_if(tweens_, [](const auto& s) { return !s->active || s->nested; });
}

void Tweens::TidyLooks() {
    std::erase_if(looks_, [](const auto& s) {
        if (s->active && !s->nested && s->looking && !s->target.IsValid()) Deactivate(*s);  // its object is gone
        return !s->active || s->nested || !s->looking;
    });
}

void Tweens::ShowLooks() {
    bool ended = false;
    for (const auto& sp : looks_) {
        TweenState& s = *sp;
        if (!s.active || s.nested || !s.looking) {
            ended = true;
            continue;
        }
        GameObject* const target = s.target.get();
        if (!target) {
            Deactivate(s);
            ended = true;
            continue;
        }
        if (!s.paused) RenderTweenOn(s, *target, LooksElapsed(s));
    }
    if (ended) TidyLooks();
}

void Tweens::KillAll() {
    for (const auto& s : looks_) Settle(*s);  // nothing more is drawn: the objects are going too
    for (auto* list : {&tweens_, &fresh_, &looks_}) {
        for (const auto& s : *list) Deactivate(*s);
        if (advancing_ && list == &tweens_) killed_.insert(killed_.end(), list->begin(), list->end());
        list->clear();
    }
}

}  // namespace ws
