// Trigger volumes: finds which boxes overlap or were swept through each other this frame and tells
// both objects' components about every change.
#include "platform/Trigger.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/GameObject.h"

namespace ws {

Vec3 BoxCollider::WorldCenter() const { return WorldCenterAt(gameObject().position()); }

Vec3 BoxCollider::WorldHalfExtents() const { return glm::abs(size * gameObject().lossyScale()) * 0.5f; }

Vec3 BoxCollider::WorldCenterAt(Vec3 objectPosition) const { return objectPosition + center * gameObject().lossyScale(); }

namespace {

// One box as this pass sees it; the shared pointers keep it alive through the callbacks.
struct Box {
    std::shared_ptr<BoxCollider> collider;
    std::shared_ptr<GameObject> object;
    uint64_t order = 0;
    Vec3 center{0.0f};
    Vec3 previous{0.0f};  // where the sweep starts: the last pass's center, or `center` when there is no path
    Vec3 half{0.0f};
};

// A pair whose one box stopped being live: the side that stays, and the object that left.
struct Leave {
    std::size_t stay = 0;
    std::shared_ptr<GameObject> left;
};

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

}  // namespace

void Triggers::Step(const std::vector<BoxCollider*>& colliders) {
    // Boxes of this pass. An object already marked for destruction takes no further part.
    std::vector<Box> boxes;
    boxes.reserve(colliders.size());
    std::map<uint64_t, Track> tracks;
    for (BoxCollider* raw : colliders) {
        if (!raw || !raw->isActiveAndEnabled() || raw->gameObject().destroyPending()) continue;
        Box box{std::static_pointer_cast<BoxCollider>(raw->shared_from_this()), raw->gameObject().shared_from_this(),
                raw->order_};
        box.center = raw->WorldCenter();
        box.half = raw->WorldHalfExtents();
        box.previous = box.center;
        const GameObject* parent = box.object->parent();
        const Track now{box.center, JumpsInHierarchy(*box.object), parent ? parent->id() : 0, box.collider};
        // A box seen for the first time, or moved by a jump or a new parent, has no path to sweep.
        if (auto it = tracks_.find(box.order);
            it != tracks_.end() && it->second.jumps == now.jumps && it->second.parentId == now.parentId)
            box.previous = it->second.center;
        tracks.emplace(box.order, now);
        boxes.push_back(std::move(box));
    }
    const std::map<uint64_t, Track> previousTracks = std::exchange(tracks_, std::move(tracks));

    std::map<uint64_t, std::size_t> indexOf;
    for (std::size_t i = 0; i < boxes.size(); ++i) indexOf.emplace(boxes[i].order, i);

    // This frame's overlaps, and the pairs that only met along the way.
    std::set<PairKey> overlaps;
    std::vector<PairKey> crossings;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& x = boxes[i];
            const Box& y = boxes[j];
            if (x.collider->isTrigger == y.collider->isTrigger) continue;  // a trigger meets a body, never another trigger
            if (x.object == y.object || IsAncestor(*x.object, *y.object) || IsAncestor(*y.object, *x.object)) continue;
            const PairKey key{std::min(x.order, y.order), std::max(x.order, y.order)};
            const Vec3 reach = x.half + y.half;
            if (Overlaps(x.center - y.center, reach)) {
                overlaps.insert(key);
            } else if (!overlaps_.contains(key) && SegmentHits(x.previous - y.previous, x.center - y.center, reach)) {
                crossings.push_back(key);
            }
        }
    }

    std::sort(crossings.begin(), crossings.end());

    // Last frame's pairs whose boxes are both still here but apart, and those whose one box stopped
    // being live without going; the rest are dropped silently.
    std::vector<PairKey> exits;
    std::vector<Leave> leaves;
    for (const PairKey& key : overlaps_) {
        if (overlaps.contains(key)) continue;
        const bool hasA = indexOf.contains(key.a);
        const bool hasB = indexOf.contains(key.b);
        if (hasA && hasB) {
            exits.push_back(key);
        } else if (hasA != hasB) {
            const auto track = previousTracks.find(hasA ? key.b : key.a);
            std::shared_ptr<BoxCollider> left = track == previousTracks.end() ? nullptr : track->second.collider.lock();
            if (left && !left->gameObject().destroyPending())
                leaves.push_back({indexOf.at(hasA ? key.a : key.b), left->gameObject().shared_from_this()});
        }
    }
    std::vector<PairKey> entries = crossings;
    for (const PairKey& key : overlaps)
        if (!overlaps_.contains(key)) entries.push_back(key);
    std::sort(entries.begin(), entries.end());
    overlaps_ = std::move(overlaps);

    // Callbacks may disable boxes, deactivate or destroy objects: a pair that stops being live
    // mid-report gets no further calls, and is forgotten.
    auto stillLive = [](const Box& x, const Box& y) {
        return x.collider->isActiveAndEnabled() && y.collider->isActiveAndEnabled() && !x.object->destroyPending() &&
               !y.object->destroyPending();
    };
    auto report = [&](const PairKey& key, bool enter) {
        const Box& first = boxes[indexOf.at(key.a)];
        const Box& second = boxes[indexOf.at(key.b)];
        for (const Box* side : {&first, &second}) {
            GameObject& other = *(side == &first ? second : first).object;
            const std::vector<std::shared_ptr<Component>> listeners = side->object->components();
            for (const auto& listener : listeners) {
                if (!stillLive(first, second)) return false;
                if (!listener->isActiveAndEnabled()) continue;
                if (enter)
                    listener->OnTriggerEnter(other);
                else
                    listener->OnTriggerExit(other);
            }
        }
        return stillLive(first, second);
    };

    // The box still live hears that the other left; the one that left is not live to hear it.
    auto reportLeave = [&](const Leave& leave) {
        const Box& stay = boxes[leave.stay];
        const std::vector<std::shared_ptr<Component>> listeners = stay.object->components();
        for (const auto& listener : listeners) {
            if (!stay.collider->isActiveAndEnabled() || stay.object->destroyPending()) return;
            if (listener->isActiveAndEnabled()) listener->OnTriggerExit(*leave.left);
        }
    };

    for (const PairKey& key : exits) report(key, false);
    for (const Leave& leave : leaves) reportLeave(leave);
    // A pass straight through the other box reports its exit after every entry of this frame. A pair
    // whose box an entry stopped is kept, so the next pass reports its leave, unless a side is going.
    std::vector<PairKey> crossed;
    for (const PairKey& key : entries) {
        const bool live = report(key, true);
        const bool crossing = std::binary_search(crossings.begin(), crossings.end(), key);
        if (live) {
            if (crossing) crossed.push_back(key);
        } else if (boxes[indexOf.at(key.a)].object->destroyPending() || boxes[indexOf.at(key.b)].object->destroyPending()) {
            overlaps_.erase(key);
        } else {
            overlaps_.insert(key);
        }
    }
    for (const PairKey& key : crossed) report(key, false);
}

}  // namespace ws
