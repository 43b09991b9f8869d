// Trigger volumes: finds which boxes overlap or were swept through each other this frame and tells
// both objects' components about every change.
#include "platform/Trigger.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/common.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

Vec3 BoxCollider::WorldCenter() const { return WorldCenterAt(gameObject().position()); }

namespace {
Vec3 BoxScale(const BoxCollider& box) {
    const GameObject& o = box.gameObject();
    if (!box.keepsSize()) return o.lossyScale();
    return o.parent() ? o.parent()->lossyScale() : Vec3(1.0f);
}
}  // namespace

Vec3 BoxCollider::WorldHalfExtents() const { return glm::abs(size_ * BoxScale(*this)) * 0.5f; }

Vec3 BoxCollider::WorldCenterAt(Vec3 objectPosition) const { return objectPosition + center_ * BoxScale(*this); }

BoxCollider& BoxCollider::SetCenter(Vec3 center) {
    center_ = center;
    Reshaped();
    return *this;
}

BoxCollider& BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    Reshaped();
    return *this;
}

BoxCollider& BoxCollider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    Reshaped();
    return *this;
}

BoxCollider& BoxCollider::SetKeepsSize(bool keeps) {
    keepsSize_ = keeps;
    Reshaped();
    return *this;
}

void BoxCollider::Reshaped() { gameObject().engine().triggers().Changed(); }

// One box as this pass sees it. Objects and components go only at the end of the frame, after the
// pass, so plain pointers hold through the callbacks.
namespace {
constexpr uint32_t kNoBox = UINT32_MAX;

// A box's x, y and z side by side in one register, the fourth lane held at zero: a moved box is
// measured with a handful of instructions rather than three of each. The compilers' own vector
// types, so the same code builds for every target; each lane does exactly the scalar sum.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));

Lanes ToLanes(Vec3 v) { return Lanes{v.x, v.y, v.z, 0.0f}; }
Vec3 ToVec3(Lanes l) { return {l[0], l[1], l[2]}; }
// Which of the x, y and z lanes are set, as bits 0 to 2.
int LanesSet(LaneMask m) {
#if defined(__SSE__)
    return __builtin_ia32_movmskps(__builtin_bit_cast(Lanes, m)) & 7;
#else
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4);
#endif
}
bool AnyOf(LaneMask m) { return LanesSet(m) != 0; }
bool AllOf(LaneMask m) { return LanesSet(m) == 7; }
Lanes Select(LaneMask m, Lanes a, Lanes b) {
    return __builtin_bit_cast(Lanes, (m & __builtin_bit_cast(LaneMask, a)) | (~m & __builtin_bit_cast(LaneMask, b)));
}
// glm's own definitions, lane by lane, so that a NaN or a signed zero comes out as it does there:
// SSE's minimum and maximum answer exactly so with their arguments swapped.
#if defined(__SSE__)
Lanes Min(Lanes x, Lanes y) { return __builtin_ia32_minps(y, x); }
Lanes Max(Lanes x, Lanes y) { return __builtin_ia32_maxps(y, x); }
#else
Lanes Min(Lanes x, Lanes y) { return Select(y < x, y, x); }
Lanes Max(Lanes x, Lanes y) { return Select(x < y, y, x); }
#endif
Lanes Abs(Lanes x) { return Select(x >= Lanes{}, x, -x); }
}  // namespace

// Who the box is: read when pairs are reported and when every box is gathered again.
struct Triggers::Box {
    BoxCollider* collider;
    GameObject* object;
    uint64_t order = 0;
    std::weak_ptr<Component> weak;  // to tell a box that left the pass from one that went
};

// Where the box stands: what a pass measuring moved boxes reads and writes, in two cache lines, the
// first holding what a body sliding in open space is measured from.
struct alignas(64) Triggers::Track {
    Lanes center{};
    Lanes half{};
    Lanes localCenter{}, size{1.0f, 1.0f, 1.0f, 0.0f};  // the collider's shape, read when the pass gathers it
    // Where the sweep starts, in the pass that measured it: the last pass's center, or `center` when
    // there is no path. A box not measured since stands where its path ended (see `From`).
    Lanes previous{};
    Lanes clearLow{}, clearHigh{};  // a body's region that no trigger's extent meets...
    uint64_t jumps = 0;             // jump count of the object and its ancestors
    uint64_t parentId = 0;          // a new parent moves the box without a path
    uint64_t touchedPass = 0;       // the last pass that measured it
    uint32_t clearIndex = 0;        // ...in the index built this many times
    uint32_t nextOfObject = kNoBox; // the next box of the same object
    bool trigger = false;           // the collider's isTrigger, read once
    bool keepsSize = false;
};

namespace {

uint64_t JumpsInHierarchy(const GameObject& object) {
    uint64_t jumps = 0;
    for (const GameObject* o = &object; o; o = o->parent()) jumps += o->jumpCount();
    return jumps;
}

bool IsAncestor(const GameObject& ancestor, const GameObject& object) {
    for (const GameObject* o = object.parent(); o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// Open boxes: touching faces is not an overlap, but a point strictly inside is.
bool Overlaps(Vec3 offset, Vec3 reach) {
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(offset[i]) < reach[i])) return false;
    return true;
}

// Does the segment from `from` to `to` pass through the open box of half extents `reach` at the origin?
bool SegmentHits(Vec3 from, Vec3 to, Vec3 reach) {
    float enter = 0.0f;
    float leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float step = to[i] - from[i];
        if (step == 0.0f) {
            if (!(std::abs(from[i]) < reach[i])) return false;
            continue;
        }
        float t1 = (-reach[i] - from[i]) / step;
        float t2 = (reach[i] - from[i]) / step;
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (!(enter < leave)) return false;
    }
    return true;
}


bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Where the box stands now, from its object's world position and the scale it takes: the same sums as
// BoxCollider's WorldCenter and WorldHalfExtents.
namespace {
template <class T>
void Measure(T& track, Lanes position, Lanes scale) {
    track.center = position + track.localCenter * scale;
    track.half = Abs(track.size * scale) * 0.5f;
}

Vec3 ScaleOf(const GameObject& o, bool keepsSize) {
    return !keepsSize ? o.lossyScale() : o.parent() ? o.parent()->lossyScale() : Vec3(1.0f);
}

// Closed, so that the broad phase keeps every pair the exact tests could accept.
bool ExtentsMeet(Vec3 lowX, Vec3 highX, Vec3 lowY, Vec3 highY) {
    for (int i = 0; i < 3; ++i)
        if (highX[i] < lowY[i] || highY[i] < lowX[i]) return false;
    return true;
}

// Does the extent from `low` to `high` lie inside the one from `outerLow` to `outerHigh`?
bool Within(Vec3 low, Vec3 high, Vec3 outerLow, Vec3 outerHigh) {
    for (int i = 0; i < 3; ++i)
        if (!(outerLow[i] <= low[i] && high[i] <= outerHigh[i])) return false;
    return true;
}

template <class T>
bool SortedContains(const std::vector<T>& list, const T& value) {
    return std::binary_search(list.begin(), list.end(), value);
}

}  // namespace

namespace {
// Where the box's sweep in the pass `pass` starts: a box that pass did not measure stands still.
Lanes From(const Triggers::Track& track, uint64_t pass) { return track.touchedPass == pass ? track.previous : track.center; }
}  // namespace

// The swept extent, from where the sweep starts to `center`.
Triggers::Extent Triggers::ExtentOf(const Track& track) const {
    const Lanes from = From(track, passes_);
    return {ToVec3(Min(from, track.center) - track.half), ToVec3(Max(from, track.center) + track.half)};
}

// The extent is finite, so the box can meet another.
bool Triggers::Swept(const Track& track) const {
    const Extent extent = ExtentOf(track);
    return Finite(extent.low) && Finite(extent.high);
}

Triggers::Triggers() = default;
Triggers::~Triggers() = default;

std::size_t Triggers::IndexOf(uint64_t order) const {
    auto it = std::lower_bound(boxes_.begin(), boxes_.end(), order, [](const Box& b, uint64_t o) { return b.order < o; });
    return it != boxes_.end() && it->order == order ? static_cast<std::size_t>(it - boxes_.begin()) : boxes_.size();
}

void Triggers::Clear() {
    overlaps_.clear();
    boxes_.clear();
    tracks_.clear();
    lastBoxes_.clear();
    lastTracks_.clear();
    Changed();
}

void Triggers::Unlist(GameObject& object) {
    if (object.movedListed_) {
        object.movedListed_ = false;
        forgetting_.push_back(&object);
    }
    for (const auto& child : object.children()) Unlist(*child);
}

void Triggers::Forget(GameObject& root) {
    if (moved_.empty()) return;
    forgetting_.clear();
    Unlist(root);
    if (forgetting_.empty()) return;
    std::sort(forgetting_.begin(), forgetting_.end());
    std::erase_if(moved_, [this](const GameObject* o) { return std::binary_search(forgetting_.begin(), forgetting_.end(), o); });
}

// The boxes of this pass, with their paths since the last one. An object already marked for
// destruction takes no further part.
void Triggers::Gather(const std::vector<BoxCollider*>& colliders) {
    collidersChanged_ = false;  // from here on a change is the next pass's
    std::swap(lastBoxes_, boxes_);
    std::swap(lastTracks_, tracks_);
    boxes_.clear();
    tracks_.clear();
    // Made in place: a box built aside and copied in costs more than the rest of the walk.
    for (BoxCollider* raw : colliders) {
        if (!raw || !raw->isActiveAndEnabled() || raw->gameObject().destroyPending()) continue;
        Box& box = boxes_.emplace_back();
        box.collider = raw;
        box.object = &raw->gameObject();
        box.order = raw->order_;
    }
    if (!std::is_sorted(boxes_.begin(), boxes_.end(), [](const Box& x, const Box& y) { return x.order < y.order; }))
        std::sort(boxes_.begin(), boxes_.end(), [](const Box& x, const Box& y) { return x.order < y.order; });
    tracks_.resize(boxes_.size());

    auto last = lastBoxes_.begin();  // both lists are in creation order: one walk finds every box's track
    unchanged_ = boxes_.size() == lastBoxes_.size();
    pathedTriggers_.clear();
    // Boxes side by side mostly share a parent (the units of a board): its jumps are counted once.
    const GameObject* lastParent = nullptr;
    uint64_t parentJumps = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        Box& box = boxes_[i];
        Track& track = tracks_[i];
        const BoxCollider& collider = *box.collider;
        track.trigger = collider.isTrigger();
        track.keepsSize = collider.keepsSize();
        track.localCenter = ToLanes(collider.center());
        track.size = ToLanes(collider.size());
        Measure(track, ToLanes(box.object->position()), ToLanes(ScaleOf(*box.object, track.keepsSize)));
        track.previous = track.center;
        track.touchedPass = passes_;  // every box is measured
        const GameObject* parent = box.object->parent();
        if (parent != lastParent) {
            lastParent = parent;
            parentJumps = parent ? JumpsInHierarchy(*parent) : 0;
        }
        track.jumps = box.object->jumpCount() + parentJumps;
        track.parentId = parent ? parent->id() : 0;
        while (last != lastBoxes_.end() && last->order < box.order) ++last;
        const bool seen = last != lastBoxes_.end() && last->order == box.order;
        // The track of a box still here moves on; only a new box needs a weak pointer made.
        if (seen)
            box.weak = std::move(last->weak);
        else
            box.weak = box.collider->weak_from_this();
        const Track* was = seen ? &lastTracks_[static_cast<std::size_t>(last - lastBoxes_.begin())] : nullptr;
        // A box seen for the first time, or moved by a jump or a new parent, has no path to sweep.
        if (was && was->jumps == track.jumps && was->parentId == track.parentId)
            track.previous = was->center;
        else
            unchanged_ = false;
        if (AnyOf(track.previous != track.center) || !was || AnyOf(was->half != track.half)) unchanged_ = false;
        if (track.trigger && AnyOf(track.previous != track.center)) pathedTriggers_.push_back(i);
    }
    // Each object finds its boxes in this pass from the first, for the passes that only measure.
    ++gathers_;
    for (std::size_t i = boxes_.size(); i-- > 0;) {
        GameObject& o = *boxes_[i].object;
        tracks_[i].nextOfObject = o.passGather_ == gathers_ ? o.passBox_ : kNoBox;
        o.passBox_ = static_cast<uint32_t>(i);
        o.passGather_ = gathers_;
    }
    // Every move so far is in these boxes.
    for (GameObject* object : moved_) object->movedListed_ = false;
    moved_.clear();
    indexValid_ = false;
    triggersStill_ = false;
}

// The same boxes as the last pass: only those whose objects moved are measured again. Those that
// swept a path last pass and were not moved since stand where it ended, by their marks alone.
void Triggers::GatherMoved() {
    ++passes_;  // a box measured in this pass is marked with it
    looking_.clear();
    std::swap(pathedTriggers_, lastPathedTriggers_);
    pathedTriggers_.clear();
    std::swap(moved_, movedNow_);  // what the dispatch below moves is the next pass's
    // Objects side by side mostly share a parent (the units of a board): its jumps, id and scale are
    // read once for the run of them. Nothing moves while the pass measures, and nothing the loop
    // stores changes the pass's own fields: they are read once, into locals.
    const GameObject* lastParent = nullptr;
    uint64_t parentJumps = 0, parentId = 0;
    Lanes parentScale{1.0f, 1.0f, 1.0f, 0.0f};
    bool unchanged = true, triggersStill = true;
    const uint64_t pass = passes_, gathers = gathers_;
    const bool indexValid = indexValid_;  // else no clear region holds
    const uint32_t indexBuilds = indexBuilds_;
    Track* const tracks = tracks_.data();
    for (GameObject* object : movedNow_) {
        object->movedListed_ = false;
        if (object->passGather_ != gathers) continue;  // none of its boxes is in the pass
        const GameObject* parent = object->parent();
        if (parent != lastParent) {
            lastParent = parent;
            parentJumps = parent ? JumpsInHierarchy(*parent) : 0;
            parentId = parent ? parent->id() : 0;
            parentScale = ToLanes(parent ? parent->lossyScale() : Vec3(1.0f));
        }
        const Lanes position = ToLanes(object->position());
        const uint64_t jumps = object->jumpCount() + parentJumps;
        for (uint32_t i = object->passBox_; i != kNoBox; i = tracks[i].nextOfObject) {
            Track& track = tracks[i];
            // Worked out in registers and stored once: the track is not read back while it is written.
            const Lanes was = track.center, wasHalf = track.half;
            const bool path = jumps == track.jumps && parentId == track.parentId;
            const Lanes scale = track.keepsSize ? parentScale : ToLanes(object->lossyScale());
            const Lanes center = position + track.localCenter * scale;
            const Lanes half = Abs(track.size * scale) * 0.5f;
            const Lanes previous = path ? was : center;
            const Lanes low = Min(previous, center) - half, high = Max(previous, center) + half;
            track.center = center;
            track.half = half;
            track.previous = previous;
            track.jumps = jumps;
            track.parentId = parentId;
            track.touchedPass = pass;
            if (unchanged && (!path || AnyOf((center != was) | (half != wasHalf)))) unchanged = false;
            if (track.trigger) {
                triggersStill = false;
                if (AnyOf(previous != center)) pathedTriggers_.push_back(i);
                continue;
            }
            if (indexValid && track.clearIndex == indexBuilds && AllOf((track.clearLow <= low) & (high <= track.clearHigh)))
                continue;  // still inside its clear region
            const Extent extent{ToVec3(low), ToVec3(high)};
            // Looked at while it is at hand.
            if (Finite(extent.low) && Finite(extent.high) && !(indexValid && Clear(i, extent))) looking_.push_back(i);
        }
    }
    movedNow_.clear();
    // A trigger that swept a path last pass and was not moved since now stands where the path ended:
    // its extent changed.
    for (std::size_t i : lastPathedTriggers_)
        if (tracks[i].touchedPass != pass) triggersStill = false;
    lastPathedTriggers_.clear();
    unchanged_ = unchanged;
    triggersStill_ = triggersStill;
}

// A trigger and a body whose paths may have met: do they overlap now, or did they cross on the way?
void Triggers::TestPair(std::size_t bodyAt, std::size_t triggerAt) {
    const Box& body = boxes_[bodyAt];
    const Box& trigger = boxes_[triggerAt];
    if (body.object == trigger.object || IsAncestor(*body.object, *trigger.object) || IsAncestor(*trigger.object, *body.object))
        return;
    const Track& b = tracks_[bodyAt];
    const Track& t = tracks_[triggerAt];
    const PairKey key{std::min(body.order, trigger.order), std::max(body.order, trigger.order)};
    const Vec3 reach = ToVec3(b.half + t.half);
    if (Overlaps(ToVec3(b.center - t.center), reach))
        nextOverlaps_.push_back(key);
    else if (!SortedContains(overlaps_, key) && SegmentHits(ToVec3(From(b, passes_) - From(t, passes_)), ToVec3(b.center - t.center), reach))
        crossings_.push_back(key);
}

// The triggers sorted by column and depth, so that each body looks only at the triggers near its own
// path: the pass grows with the number of boxes, not pairs.
void Triggers::BuildIndex() {
    width_ = 1e-3f;
    depth_ = 0.0f;
    index_.clear();
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const Track& t = tracks_[i];
        if (!t.trigger || !Swept(t)) continue;
        const Extent e = ExtentOf(t);
        width_ = std::max(width_, e.high.x - e.low.x);
        depth_ = std::max(depth_, e.high.z - e.low.z);
        index_.push_back({0.0, e.low.z, i});
    }
    const float width = width_;
    const auto column = [width](float x) { return std::floor(static_cast<double>(x) / width); };
    for (Indexed& entry : index_) entry.column = column(ExtentOf(tracks_[entry.box]).low.x);
    // Triggers mostly stay where they are while bodies move: the same entries sort the same way.
    if (index_ == indexBuilt_) {
        index_.assign(indexSorted_.begin(), indexSorted_.end());
    } else {
        indexBuilt_.assign(index_.begin(), index_.end());
        std::sort(index_.begin(), index_.end());
        indexSorted_.assign(index_.begin(), index_.end());
    }
    indexExtents_.clear();
    for (const Indexed& entry : index_) indexExtents_.push_back(ExtentOf(tracks_[entry.box]));
    // Where each column starts in the index: a body looks up its first column among the few there are.
    columns_.clear();
    for (std::size_t i = 0; i < index_.size(); ++i)
        if (i == 0 || index_[i].column != index_[i - 1].column) columns_.push_back({index_[i].column, i});
    indexValid_ = true;
    // Every clear region was cleared of the triggers as they stood. After the count wraps round, none
    // made before may pass for one made against this index.
    if (++indexBuilds_ == 0) {
        for (Track& t : tracks_) t.clearIndex = 0;
        indexBuilds_ = 1;
    }
}

// Every indexed trigger whose column and depth let its extent meet the extent from `low` to `high`:
// the trigger's box and its extent.
template <class Fn>
void Triggers::ForTriggersNear(Vec3 low, Vec3 high, Fn&& fn) const {
    const float width = width_;
    const auto column = [width](float x) { return std::floor(static_cast<double>(x) / width); };
    const double lastColumn = column(high.x);
    auto c = std::lower_bound(columns_.begin(), columns_.end(), column(low.x - width),
                              [](const ColumnStart& start, double x) { return start.column < x; });
    for (; c != columns_.end() && c->column <= lastColumn; ++c) {
        const auto begin = index_.begin() + static_cast<std::ptrdiff_t>(c->first);
        const auto end = c + 1 != columns_.end() ? index_.begin() + static_cast<std::ptrdiff_t>((c + 1)->first) : index_.end();
        // In each column, only the triggers from the depth where this extent begins.
        auto at = std::lower_bound(begin, end, low.z - depth_, [](const Indexed& t, float z) { return t.lowZ < z; });
        for (; at != end && at->lowZ <= high.z; ++at) fn(at->box, indexExtents_[static_cast<std::size_t>(at - index_.begin())]);
    }
}

void Triggers::FindFor(std::size_t body) {
    const Extent e = ExtentOf(tracks_[body]);
    ForTriggersNear(e.low, e.high, [&](std::size_t trigger, const Extent& t) {
        if (ExtentsMeet(e.low, e.high, t.low, t.high)) TestPair(body, trigger);
    });
}

// A body far from every trigger keeps a clear region around its path, which no trigger's extent meets:
// while its path stays inside, the broad phase would find no trigger for it, so none is looked up.
// The region reaches a few box sizes out, drawn back on each side where a trigger is nearer.
bool Triggers::Clear(std::size_t at, const Extent& path) {
    Track& body = tracks_[at];
    // Bodies that move together (a board's units, all sliding) are given regions of four lengths, so
    // that not all of them leave theirs in the same frame.
    const float stagger = 1.0f + 0.25f * static_cast<float>(at % 4);
    const float reach = stagger * std::max(4.0f * std::max({body.half[0], body.half[1], body.half[2]}), 1.0f);
    const Vec3 moving = ToVec3(body.center - body.previous);  // this pass's step
    Vec3 low = path.low - reach, high = path.high + reach;
    // Looked up a little wider than the region, so that no rounding at its edge hides a trigger.
    near_.clear();
    bool touching = false;
    ForTriggersNear(low - 0.25f * reach, high + 0.25f * reach, [&](std::size_t, const Extent& trigger) {
        if (ExtentsMeet(path.low, path.high, trigger.low, trigger.high)) touching = true;
        near_.push_back(&trigger);
    });
    if (touching) return false;
    for (const Extent* t : near_) {
        if (!(t->high.x >= low.x && t->low.x <= high.x && t->high.y >= low.y && t->low.y <= high.y && t->high.z >= low.z && t->low.z <= high.z))
            continue;
        // Drawn back halfway to the trigger along the axis where the gap is widest, among those the
        // body is not moving along if it can be: a body sliding past a trigger beside its lane keeps
        // its region's length ahead, and so its region for longer.
        int axis = 0;
        float widest = -1.0f;
        bool above = false, across = false;
        for (int i = 0; i < 3; ++i) {
            const float upGap = t->low[i] - path.high[i], downGap = path.low[i] - t->high[i];
            const float gap = std::max(upGap, downGap);  // at most one of them is positive
            const bool still = moving[i] == 0.0f;
            if (!(gap > 0.0f) || !((still && !across) || (still == across && gap > widest))) continue;
            widest = gap;
            axis = i;
            above = upGap > downGap;
            across = still;
        }
        if (!(widest > 0.0f)) return false;
        if (above)
            high[axis] = std::min(high[axis], path.high[axis] + 0.5f * widest);
        else
            low[axis] = std::max(low[axis], path.low[axis] - 0.5f * widest);
    }
    for (const Extent* t : near_)
        if (t->high.x >= low.x && t->low.x <= high.x && t->high.y >= low.y && t->low.y <= high.y && t->high.z >= low.z && t->low.z <= high.z)
            return false;  // a gap too narrow to split
    // Only a finite region is kept, so that a path found inside one is finite too.
    if (!Finite(low) || !Finite(high) || !Within(path.low, path.high, low, high)) return false;
    body.clearLow = ToLanes(low);
    body.clearHigh = ToLanes(high);
    body.clearIndex = indexBuilds_;
    return true;
}

// Only a trigger and a body make a pair.
void Triggers::FindOverlaps() {
    if (unchanged_) {  // the same boxes where they were: last pass's pairs stand, and nothing crossed
        nextOverlaps_ = overlaps_;
        return;
    }
    BuildIndex();
    for (std::size_t i = 0; i < tracks_.size(); ++i)
        if (!tracks_[i].trigger && Swept(tracks_[i])) FindFor(i);
    std::sort(nextOverlaps_.begin(), nextOverlaps_.end());
    std::sort(crossings_.begin(), crossings_.end());
}

// Only bodies moved and the triggers stand as they were indexed: a pair of a body that stayed keeps
// last pass's answer, and only the bodies measured again look for triggers.
void Triggers::FindMovedOverlaps() {
    if (unchanged_) {
        nextOverlaps_ = overlaps_;
        return;
    }
    if (!triggersStill_ || !indexValid_) return FindOverlaps();
    for (const PairKey& key : overlaps_)
        if (tracks_[IndexOf(key.a)].touchedPass != passes_ && tracks_[IndexOf(key.b)].touchedPass != passes_) nextOverlaps_.push_back(key);
    for (std::size_t i : looking_) FindFor(i);
    std::sort(nextOverlaps_.begin(), nextOverlaps_.end());
    std::sort(crossings_.begin(), crossings_.end());
}
// Last pass's pairs whose boxes are both still here but apart, and those whose one box stopped being
// live without going; the rest are dropped silently. Then this pass's new pairs.
void Triggers::Compare() {
    for (const PairKey& key : overlaps_) {
        if (SortedContains(nextOverlaps_, key)) continue;
        const std::size_t a = IndexOf(key.a), b = IndexOf(key.b);
        const bool hasA = a < boxes_.size(), hasB = b < boxes_.size();
        if (hasA && hasB) {
            exits_.push_back(key);
        } else if (hasA != hasB) {
            const uint64_t gone = hasA ? key.b : key.a;
            auto track = std::lower_bound(lastBoxes_.begin(), lastBoxes_.end(), gone, [](const Box& t, uint64_t o) { return t.order < o; });
            std::shared_ptr<Component> left = track != lastBoxes_.end() && track->order == gone ? track->weak.lock() : nullptr;
            if (left && !left->gameObject().destroyPending()) leaves_.push_back({hasA ? a : b, left->gameObject().shared_from_this()});
        }
    }
    entries_ = crossings_;
    for (const PairKey& key : nextOverlaps_)
        if (!SortedContains(overlaps_, key)) entries_.push_back(key);
    std::sort(entries_.begin(), entries_.end());
    std::swap(overlaps_, nextOverlaps_);
}

// Callbacks may disable boxes, deactivate or destroy objects: a pair that stops being live
// mid-report gets no further calls. Returns whether the pair is still live.
bool Triggers::Report(const PairKey& key, bool enter) {
    const Box& first = boxes_[IndexOf(key.a)];
    const Box& second = boxes_[IndexOf(key.b)];
    auto stillLive = [&] {
        return first.collider->isActiveAndEnabled() && second.collider->isActiveAndEnabled() && !first.object->destroyPending() &&
               !second.object->destroyPending();
    };
    for (const Box* side : {&first, &second}) {
        GameObject& other = *(side == &first ? second : first).object;
        listeners_.assign(side->object->components().begin(), side->object->components().end());
        for (const auto& listener : listeners_) {
            if (!stillLive()) return false;
            if (!listener->isActiveAndEnabled()) continue;
            if (enter)
                listener->OnTriggerEnter(other);
            else
                listener->OnTriggerExit(other);
        }
    }
    return stillLive();
}

// The box still live hears that the other left; the one that left is not live to hear it.
void Triggers::ReportLeave(const Leave& leave) {
    const Box& stay = boxes_[leave.stay];
    listeners_.assign(stay.object->components().begin(), stay.object->components().end());
    for (const auto& listener : listeners_) {
        if (!stay.collider->isActiveAndEnabled() || stay.object->destroyPending()) return;
        if (listener->isActiveAndEnabled()) listener->OnTriggerExit(*leave.left);
    }
}

void Triggers::Dispatch() {
    for (const PairKey& key : exits_) Report(key, false);
    for (const Leave& leave : leaves_) ReportLeave(leave);
    // A pass straight through the other box reports its exit after every entry of this frame. A pair
    // whose box an entry stopped is kept, so the next pass reports its leave, unless a side is going.
    for (const PairKey& key : entries_) {
        const bool live = Report(key, true);
        const bool crossing = SortedContains(crossings_, key);
        if (live) {
            if (crossing) crossed_.push_back(key);
        } else if (boxes_[IndexOf(key.a)].object->destroyPending() || boxes_[IndexOf(key.b)].object->destroyPending()) {
            if (auto it = std::lower_bound(overlaps_.begin(), overlaps_.end(), key); it != overlaps_.end() && *it == key) overlaps_.erase(it);
        } else if (auto it = std::lower_bound(overlaps_.begin(), overlaps_.end(), key); it == overlaps_.end() || *it != key) {
            overlaps_.insert(it, key);
        }
    }
    for (const PairKey& key : crossed_) Report(key, false);
}

void Triggers::Step(const std::vector<BoxCollider*>& colliders) {
    Gather(colliders);
    FindOverlaps();
    Compare();
    Dispatch();
    Finish();
}

void Triggers::Step() {
    if (collidersChanged_) return;  // only the engine can gather the boxes again
    GatherMoved();
    FindMovedOverlaps();
    Compare();
    Dispatch();
    Finish();
}

// Nothing of this pass is held past it but its boxes; the vectors keep their room for the next.
void Triggers::Finish() {
    for (auto* list : {&nextOverlaps_, &crossings_, &exits_, &entries_, &crossed_}) list->clear();
    leaves_.clear();
    listeners_.clear();
}

}  // namespace ws
