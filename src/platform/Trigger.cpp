// Trigger volumes: finds which boxes overlap or were swept through each other this frame and tells
// both objects' components about every change.
#include "platform/Trigger.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/common.hpp>

#include "platform/GameObject.h"

namespace ws {

Vec3 BoxCollider::WorldCenter() const { return WorldCenterAt(gameObject().position()); }

namespace {
Vec3 BoxScale(const BoxCollider& box) {
    const GameObject& o = box.gameObject();
    if (!box.keepsSize) return o.lossyScale();
    return o.parent() ? o.parent()->lossyScale() : Vec3(1.0f);
}
}  // namespace

Vec3 BoxCollider::WorldHalfExtents() const { return glm::abs(size * BoxScale(*this)) * 0.5f; }

Vec3 BoxCollider::WorldCenterAt(Vec3 objectPosition) const { return objectPosition + center * BoxScale(*this); }

// One box as this pass sees it. Objects and components go only at the end of the frame, after the
// pass, so plain pointers hold through the callbacks.
struct Triggers::Box {
    BoxCollider* collider;
    GameObject* object;
    uint64_t order = 0;
    Vec3 center{0.0f};
    Vec3 previous{0.0f};  // where the sweep starts: the last pass's center, or `center` when there is no path
    Vec3 half{0.0f};
    Vec3 low{0.0f}, high{0.0f};  // the swept extent, from `previous` to `center`
    bool swept = false;          // the extent is finite, so the box can meet another
    bool trigger = false;        // the collider's isTrigger, read once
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

// Closed, so that the broad phase keeps every pair the exact tests could accept.
bool ExtentsMeet(const Triggers::Box& x, const Triggers::Box& y) {
    for (int i = 0; i < 3; ++i)
        if (x.high[i] < y.low[i] || y.high[i] < x.low[i]) return false;
    return true;
}

template <class T>
bool SortedContains(const std::vector<T>& list, const T& value) {
    return std::binary_search(list.begin(), list.end(), value);
}

}  // namespace

Triggers::Triggers() = default;
Triggers::~Triggers() = default;

std::size_t Triggers::IndexOf(uint64_t order) const {
    auto it = std::lower_bound(boxes_.begin(), boxes_.end(), order, [](const Box& b, uint64_t o) { return b.order < o; });
    return it != boxes_.end() && it->order == order ? static_cast<std::size_t>(it - boxes_.begin()) : boxes_.size();
}

// The boxes of this pass, with their paths since the last one. An object already marked for
// destruction takes no further part.
void Triggers::Gather(const std::vector<BoxCollider*>& colliders) {
    // Made in place: a box built aside and copied in costs more than the rest of the walk.
    for (BoxCollider* raw : colliders) {
        if (!raw || !raw->isActiveAndEnabled() || raw->gameObject().destroyPending()) continue;
        Box& box = boxes_.emplace_back();
        box.collider = raw;
        box.object = &raw->gameObject();
        box.order = raw->order_;
        box.trigger = raw->isTrigger;
        box.center = raw->WorldCenter();
        box.half = raw->WorldHalfExtents();
        box.previous = box.center;
    }
    if (!std::is_sorted(boxes_.begin(), boxes_.end(), [](const Box& x, const Box& y) { return x.order < y.order; }))
        std::sort(boxes_.begin(), boxes_.end(), [](const Box& x, const Box& y) { return x.order < y.order; });

    auto last = tracks_.begin();  // both lists are in creation order: one walk finds every box's track
    unchanged_ = boxes_.size() == tracks_.size();
    // Boxes side by side mostly share a parent (the units of a board): its jumps are counted once.
    const GameObject* lastParent = nullptr;
    uint64_t parentJumps = 0;
    for (Box& box : boxes_) {
        const GameObject* parent = box.object->parent();
        if (parent != lastParent) {
            lastParent = parent;
            parentJumps = parent ? JumpsInHierarchy(*parent) : 0;
        }
        Track& now = nextTracks_.emplace_back();
        now.order = box.order;
        now.center = box.center;
        now.half = box.half;
        now.jumps = box.object->jumpCount() + parentJumps;
        now.parentId = parent ? parent->id() : 0;
        while (last != tracks_.end() && last->order < box.order) ++last;
        const bool seen = last != tracks_.end() && last->order == box.order;
        // The track of a box still here moves on; only a new box needs a weak pointer made.
        if (seen)
            now.collider = std::move(last->collider);
        else
            now.collider = box.collider->weak_from_this();
        // A box seen for the first time, or moved by a jump or a new parent, has no path to sweep.
        if (seen && last->jumps == now.jumps && last->parentId == now.parentId)
            box.previous = last->center;
        else
            unchanged_ = false;
        if (box.previous != box.center || !seen || last->half != box.half) unchanged_ = false;
        box.low = glm::min(box.previous, box.center) - box.half;
        box.high = glm::max(box.previous, box.center) + box.half;
        box.swept = Finite(box.low) && Finite(box.high);
    }
}

// A trigger and a body whose paths may have met: do they overlap now, or did they cross on the way?
void Triggers::TestPair(const Box& body, const Box& trigger) {
    if (body.object == trigger.object || IsAncestor(*body.object, *trigger.object) || IsAncestor(*trigger.object, *body.object))
        return;
    const PairKey key{std::min(body.order, trigger.order), std::max(body.order, trigger.order)};
    const Vec3 reach = body.half + trigger.half;
    if (Overlaps(body.center - trigger.center, reach))
        nextOverlaps_.push_back(key);
    else if (!SortedContains(overlaps_, key) && SegmentHits(body.previous - trigger.previous, body.center - trigger.center, reach))
        crossings_.push_back(key);
}

// Only a trigger and a body make a pair. The triggers are sorted by column and depth, so each body
// looks only at the triggers near its own path: the pass grows with the number of boxes, not pairs.
void Triggers::FindOverlaps() {
    if (unchanged_) {  // the same boxes where they were: last pass's pairs stand, and nothing crossed
        nextOverlaps_ = overlaps_;
        return;
    }
    float width = 1e-3f, depth = 0.0f;  // the widest trigger path along x and along z
    for (const Box& b : boxes_) {
        if (!b.trigger || !b.swept) continue;
        width = std::max(width, b.high.x - b.low.x);
        depth = std::max(depth, b.high.z - b.low.z);
    }
    const auto column = [width](float x) { return std::floor(static_cast<double>(x) / width); };
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i].trigger && boxes_[i].swept) index_.push_back({column(boxes_[i].low.x), boxes_[i].low.z, i});
    // Triggers mostly stay where they are while bodies move: the same entries sort the same way.
    if (index_ == indexBuilt_) {
        index_.assign(indexSorted_.begin(), indexSorted_.end());
    } else {
        indexBuilt_.assign(index_.begin(), index_.end());
        std::sort(index_.begin(), index_.end());
        indexSorted_.assign(index_.begin(), index_.end());
    }

    // Where each column starts in the index: a body looks up its first column among the few there are.
    columns_.clear();
    for (std::size_t i = 0; i < index_.size(); ++i)
        if (i == 0 || index_[i].column != index_[i - 1].column) columns_.push_back({index_[i].column, i});

    for (const Box& body : boxes_) {
        if (body.trigger || !body.swept) continue;
        const double lastColumn = column(body.high.x);
        auto c = std::lower_bound(columns_.begin(), columns_.end(), column(body.low.x - width),
                                  [](const ColumnStart& start, double x) { return start.column < x; });
        for (; c != columns_.end() && c->column <= lastColumn; ++c) {
            const auto begin = index_.begin() + static_cast<std::ptrdiff_t>(c->first);
            const auto end = c + 1 != columns_.end() ? index_.begin() + static_cast<std::ptrdiff_t>((c + 1)->first) : index_.end();
            // In each column, only the triggers from the depth where this body's path begins.
            auto at = std::lower_bound(begin, end, body.low.z - depth, [](const Indexed& t, float z) { return t.lowZ < z; });
            for (; at != end && at->lowZ <= body.high.z; ++at)
                if (ExtentsMeet(body, boxes_[at->box])) TestPair(body, boxes_[at->box]);
        }
    }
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
            auto track = std::lower_bound(tracks_.begin(), tracks_.end(), gone, [](const Track& t, uint64_t o) { return t.order < o; });
            std::shared_ptr<Component> left = track != tracks_.end() && track->order == gone ? track->collider.lock() : nullptr;
            if (left && !left->gameObject().destroyPending()) leaves_.push_back({hasA ? a : b, left->gameObject().shared_from_this()});
        }
    }
    entries_ = crossings_;
    for (const PairKey& key : nextOverlaps_)
        if (!SortedContains(overlaps_, key)) entries_.push_back(key);
    std::sort(entries_.begin(), entries_.end());
    std::swap(overlaps_, nextOverlaps_);
    std::swap(tracks_, nextTracks_);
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
    // Nothing of this pass is held past it; the vectors keep their room for the next.
    for (auto* list : {&nextOverlaps_, &crossings_, &exits_, &entries_, &crossed_}) list->clear();
    boxes_.clear();
    nextTracks_.clear();
    index_.clear();
    leaves_.clear();
    listeners_.clear();
}

}  // namespace ws
