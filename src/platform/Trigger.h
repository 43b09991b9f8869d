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
    // The pass re-reads a box only when it joins the pass, its object moves or one of these is set.
    Vec3 center() const { return center_; }  // local offset
    Vec3 size() const { return size_; }      // local size, scaled by the object's world scale
    bool isTrigger() const { return isTrigger_; }
    bool keepsSize() const { return keepsSize_; }  // ignores its own object's scale, keeping its parents'
    BoxCollider& SetCenter(Vec3 center);
    BoxCollider& SetSize(Vec3 size);
    BoxCollider& SetTrigger(bool trigger);
    BoxCollider& SetKeepsSize(bool keeps);

    // World-space bounds now, and at a given object position.
    Vec3 WorldCenter() const;
    Vec3 WorldHalfExtents() const;
    Vec3 WorldCenterAt(Vec3 objectPosition) const;

private:
    friend class Triggers;
    void Reshaped();
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
    bool isTrigger_ = false;
    bool keepsSize_ = false;
};

class Triggers {
public:
    Triggers();
    ~Triggers();
    // Engine: compute overlaps, dispatch changes, remember positions for the next sweep.
    // `colliders` holds every live box in creation order. Without it the pass keeps the last pass's
    // boxes, which only the engine knows to be right: no box joined or left the pass, and none was
    // reshaped, since then (see `collidersChanged`).
    void Step(const std::vector<BoxCollider*>& colliders);
    void Step();
    void Clear();

    // What the engine tells the pass between steps. A box joined or left the pass, or was reshaped:
    // the next pass gathers every box again.
    void Changed() { collidersChanged_ = true; }
    bool collidersChanged() const { return collidersChanged_; }
    // An object carrying boxes has a new world transform (its own or an ancestor's): only such boxes
    // are measured again, so a board at rest costs the pass nothing.
    void Moved(GameObject& object) { moved_.push_back(&object); }
    void Forget(GameObject& root);  // the object and its descendants go: none is looked at again

    // One box as a pass sees it (who it is, and where it stands), and the pair of a trigger with a
    // body; defined with the pass.
    struct Box;
    struct Track;
    struct PairKey {
        uint64_t a, b;  // the colliders' creation order, a < b; also the order changes are reported in
        auto operator<=>(const PairKey&) const = default;
    };

private:
    struct Extent {
        Vec3 low, high;
    };
    Extent ExtentOf(const Track& track) const;
    bool Swept(const Track& track) const;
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
    void GatherMoved();
    void FindOverlaps();
    void FindMovedOverlaps();
    void BuildIndex();
    void FindFor(std::size_t body);
    bool Clear(std::size_t body, const Extent& path);
    template <class Fn>
    void ForTriggersNear(Vec3 low, Vec3 high, Fn&& fn) const;
    void TestPair(std::size_t body, std::size_t trigger);
    void Compare();
    void Dispatch();
    void Finish();
    void Unlist(GameObject& object);
    bool Report(const PairKey& key, bool enter);
    void ReportLeave(const Leave& leave);
    std::size_t IndexOf(uint64_t order) const;

    // Flat vectors sorted by creation order or pair, kept from pass to pass so that a frame allocates
    // nothing once they have grown to the board.
    std::vector<PairKey> overlaps_;  // last pass's overlapping pairs
    // This pass's boxes, kept as the next pass's tracks: who each is, and where it stands, side by side.
    std::vector<Box> boxes_;
    std::vector<Track> tracks_;
    std::vector<Box> lastBoxes_;      // a full gather's tracks: the last pass's boxes
    std::vector<Track> lastTracks_;
    std::vector<GameObject*> moved_, movedNow_;  // objects moved since the last pass; those this pass measures
    std::vector<const GameObject*> forgetting_;
    // Triggers that swept a path this pass: one not moved in the next stands still there, which changes
    // its extent.
    std::vector<std::size_t> pathedTriggers_, lastPathedTriggers_;
    // The bodies this pass measured that are not inside a clear region of the index as it stands: the
    // ones to look up, should the triggers stay as indexed (else the whole pass is looked up again).
    std::vector<std::size_t> looking_;
    std::vector<Indexed> index_;
    std::vector<Extent> indexExtents_;               // each indexed trigger's extent, in the index's order
    std::vector<Indexed> indexBuilt_, indexSorted_;  // the last index made, before and after its sort
    struct ColumnStart {
        double column;
        std::size_t first;  // its first entry in the index
    };
    std::vector<ColumnStart> columns_;
    float width_ = 1e-3f, depth_ = 0.0f;  // the widest trigger path along x and along z, in the index
    bool indexValid_ = false;             // index_ and columns_ hold this pass's triggers
    uint32_t indexBuilds_ = 1;            // a body's clear region holds for the index it was made against
    std::vector<const Extent*> near_;
    uint64_t passes_ = 0;                 // passes that measured only the moved boxes
    uint64_t gathers_ = 0;                // full gathers so far: tells an object's place in boxes_ from an old one
    std::vector<PairKey> nextOverlaps_, crossings_, exits_, entries_, crossed_;
    std::vector<Leave> leaves_;
    std::vector<std::shared_ptr<Component>> listeners_;
    bool unchanged_ = false;         // this pass has the last one's boxes, none moved or resized
    bool triggersStill_ = false;     // no trigger was measured again or stopped sweeping this pass
    bool collidersChanged_ = true;
};

}  // namespace ws
