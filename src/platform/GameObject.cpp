#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Trigger.h"

namespace ws {

namespace detail {
std::shared_ptr<GameObject> SharedOf(GameObject* object) { return object->shared_from_this(); }
std::shared_ptr<Component> SharedOf(Component* component) { return component->shared_from_this(); }
}  // namespace detail

GameObject::GameObject(Engine& engine, std::string name, uint64_t id) : engine_(&engine), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    const bool wasLive = activeInHierarchy();
    activeSelf_ = active;
    const bool nowLive = activeInHierarchy();
    if (wasLive == nowLive) return;
    if (nowLive)
        engine_->Activate(*this);
    else
        engine_->Deactivate(*this);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldTransform) {
    if (parent == parent_) return;
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasLive = activeInHierarchy();

    std::shared_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
        self = *it;
        siblings.erase(it);
    } else {
        self = engine_->DetachRoot(*this);
    }
    MoveUnder(parent);
    if (parent)
        parent->children_.push_back(self);
    else
        engine_->AddRoot(self);

    if (keepWorldTransform) {
        SetPosition(worldPos, Motion::Jump);
        SetRotation(worldRot);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.0f);
        SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0, ps.z != 0 ? worldScale.z / ps.z : 0});
    }
    const bool nowLive = activeInHierarchy();
    if (wasLive != nowLive) {
        if (nowLive)
            engine_->Activate(*this);
        else
            engine_->Deactivate(*this);
    }
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : at->children_)
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

namespace {
// Neither turned nor scaled (a board): turning by no angle and scaling by exactly 1 change no number,
// so such a parent's children skip both.
bool Plain(const Quat& rotation, const Vec3& scale) {
    return rotation == Quat(1.0f, 0.0f, 0.0f, 0.0f) && scale == Vec3(1.0f);
}

// Kept out of line: the plain step stays short, with its numbers in registers.
[[gnu::noinline]] Vec3 TurnedAndScaled(const Quat& rotation, const Vec3& scale, const Vec3& position, const Vec3& local) {
    return position + rotation * (scale * local);
}
}  // namespace

// The pass is told of the move, and the children, whose worlds hang on this one, go stale.
inline void GameObject::PositionChanged() {
    if (boxCount_ > 0 && !movedListed_ && !destroyPending_) {
        movedListed_ = true;
        engine_->triggers().Moved(*this);
    }
    if (childrenStale_) return;
    childrenStale_ = true;
    for (const auto& child : children_) child->WorldChanged();
}

void GameObject::SetLocalPosition(Vec3 p, Motion motion) {
    localPosition_ = p;
    if (motion == Motion::Jump) ++jumpCount_;
    // A known world under a known parent changes only in its position, worked out here as WorkOutWorld
    // would (a unit's step writes it once, and nothing walks up to its board for it again).
    if (worldStale_ || (parent_ && parent_->worldStale_)) {
        WorldChanged();
        return;
    }
    if (!parent_) {
        world_.position = p;
    } else {
        const WorldTransform& up = parent_->world_;
        world_.position = up.plain ? up.position + p : TurnedAndScaled(up.rotation, up.scale, up.position, localPosition_);
    }
    PositionChanged();
}

void GameObject::SetLocalRotation(Quat q) {
    localRotation_ = q;
    WorldChanged();
}

void GameObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    WorldChanged();
}

void GameObject::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

const GameObject::WorldTransform& GameObject::WorkOutWorld() const {
    if (!parent_) {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    } else {
        const WorldTransform& up = parent_->World();
        world_.position = up.plain ? up.position + localPosition_ : TurnedAndScaled(up.rotation, up.scale, up.position, localPosition_);
        world_.rotation = up.rotation * localRotation_;
        world_.scale = up.scale * localScale_;
    }
    world_.plain = Plain(world_.rotation, world_.scale);
    worldStale_ = false;
    inverseKnown_ = false;
    if (parent_) parent_->childrenStale_ = false;
    return world_;
}

// An object whose world is stale is already on the pass's list if it carries a box: the pass reads
// every box it measures, so a box it holds is never stale without being listed. Children nobody has
// read since the last change are not visited again (a unit's body, while the unit steps).
void GameObject::WorldChanged() {
    if (worldStale_) return;
    worldStale_ = true;
    PositionChanged();
}

void GameObject::MoveUnder(GameObject* parent) {
    parent_ = parent;
    WorldChanged();
}

Vec3 GameObject::eulerAngles() const { return EulerFromQuat(rotation()); }

void GameObject::SetPosition(Vec3 p, Motion motion) {
    if (!parent_) {
        SetLocalPosition(p, motion);
        return;
    }
    const WorldTransform& up = parent_->World();  // read once: every unit of a board sets its position each step
    if (up.plain) {
        if (worldStale_) {
            SetLocalPosition(p - up.position, motion);
            return;
        }
        // What SetLocalPosition does with a known world under a plain parent, without asking again.
        localPosition_ = p - up.position;
        if (motion == Motion::Jump) ++jumpCount_;
        world_.position = up.position + localPosition_;
        PositionChanged();
        return;
    }
    const Vec3 s = up.scale;
    const Vec3 local = parent_->InverseRotation() * (p - up.position);
    // Dividing by exactly 1 changes nothing, and most parents are not scaled.
    const auto unscale = [](float v, float by) { return by == 1.0f ? v : by != 0 ? v / by : 0; };
    SetLocalPosition({unscale(local.x, s.x), unscale(local.y, s.y), unscale(local.z, s.z)}, motion);
}

void GameObject::SetRotation(Quat q) { SetLocalRotation(parent_ ? parent_->InverseRotation() * q : q); }

const Quat& GameObject::InverseRotation() const {
    const WorldTransform& world = World();
    if (!inverseKnown_) {
        inverseRotation_ = glm::inverse(world.rotation);
        inverseKnown_ = true;
    }
    return inverseRotation_;
}

void GameObject::SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

void GameObject::Destroy() {
    if (destroyPending_) return;
    engine_->MarkDestroyed(*this);
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(component);
    engine_->OnComponentAdded(*component);
}

}  // namespace ws
