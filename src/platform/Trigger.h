// Trigger volumes: boxes on objects. Once per frame, after the routines, the engine compares this frame's
// overlaps with the last frame's and reports each change once: OnTriggerExit, then OnTriggerEnter, to
// every live component on both objects, in a stable order. Only a trigger box and a solid box (a
// unit's body) make a pair: two triggers on one spot never set each other off, nor do two bodies. A box that moved continuously is swept along
// its path, so a fast step never passes through a trigger unseen: crossing one inside a single frame
// reports the entry and then the exit. A box that stops being live inside another (disabled, or its
// object deactivated: a unit that died) leaves it: the next pass reports the exit to the side still
// live. A box whose object is going (from the call to Destroy on) leaves silently.
//
// Boxes stay axis-aligned: the object's world scale stretches them, its rotation is ignored. A box that
// keeps its size takes its parents' scale only, so an animation of its own object's scale (a unit
// shrinking into a pad and growing back) never moves an entry or an exit.
// A box scaled to nothing on an axis is a point there and still overlaps a box it lies strictly inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Types.h"
#include "platform/Component.h"

namespace ws {

class GameObject;

class BoxCollider : public Component {
public:
    Vec3 center{0.0f};  // local offset
    Vec3 size{1.0f};    // local size, scaled by the object's world scale
    bool isTrigger = false;
    bool keepsSize = false;  // ignores its own object's scale, keeping its parents'

    // World-space bounds now, and at a given object position.
    Vec3 WorldCenter() const;
    Vec3 WorldHalfExtents() const;
    Vec3 WorldCenterAt(Vec3 objectPosition) const;
};

class Triggers {
public:
    Triggers();
    ~Triggers();
    // Engine: compute overlaps, dispatch changes, remember positions for the next sweep.
    // `colliders` holds every live box in creation order.
    void Step(const std::vector<BoxCollider*>& colliders);
    void Clear() {
        overlaps_.clear();
        tracks_.clear();
    }

    // One box as a pass sees it, and the pair of a trigger with a body; defined with the pass.
    struct Box;
    struct PairKey {
        uint64_t a, b;  // the colliders' creation order, a < b; also the order changes are reported in
        auto operator<=>(const PairKey&) const = default;
    };

private:
    // Where a box was at the last pass, so the next one can sweep its path.
    struct Track {
        uint64_t order = 0;
        Vec3 center{0.0f};
        Vec3 half{0.0f};
        uint64_t jumps = 0;     // jump count of the object and its ancestors
        uint64_t parentId = 0;  // a new parent moves the box without a path
        std::weak_ptr<Component> collider;  // to tell a box that left the pass from one that went
    };
    struct Leave {
        std::size_t stay = 0;  // the box that is still live
        std::shared_ptr<GameObject> left;
    };
    // A trigger in the broad phase: sorted by a column of the board's x axis, then by its lowest z.
    struct Indexed {
        double column;
        float lowZ;
        std::size_t box;
        auto operator<=>(const Indexed&) const = default;
    };

    void Gather(const std::vector<BoxCollider*>& colliders);
    void FindOverlaps();
    void TestPair(const Box& body, const Box& trigger);
    void Compare();
    void Dispatch();
    bool Report(const PairKey& key, bool enter);
    void ReportLeave(const Leave& leave);
    std::size_t IndexOf(uint64_t order) const;

    // Flat vectors sorted by creation order or pair, kept from pass to pass so that a frame allocates
    // nothing once they have grown to the board.
    std::vector<PairKey> overlaps_;  // last pass's overlapping pairs
    std::vector<Track> tracks_;      // last pass's boxes
    std::vector<Box> boxes_;
    std::vector<Track> nextTracks_;
    std::vector<Indexed> index_;
    std::vector<Indexed> indexBuilt_, indexSorted_;  // the last index made, before and after its sort
    struct ColumnStart {
        double column;
        std::size_t first;  // its first entry in the index
    };
    std::vector<ColumnStart> columns_;
    std::vector<PairKey> nextOverlaps_, crossings_, exits_, entries_, crossed_;
    std::vector<Leave> leaves_;
    std::vector<std::shared_ptr<Component>> listeners_;
    bool unchanged_ = false;  // this pass has the last one's boxes, none moved or resized
};

}  // namespace ws
