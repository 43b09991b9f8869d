// Scene objects: a name, a tag, an active flag, ordered children, a transform and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace ws {

class Engine;

// How a position change is seen by trigger volumes: a continuous move sweeps the path from the
// previous position, a jump only appears at the new one.
enum class Motion { Continuous, Jump };

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Engine& engine, std::string name, uint64_t id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    uint64_t id() const { return id_; }  // creation order, unique within the engine

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag, and whether this object and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy. Children are owned by their parent, root objects by the engine.
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t index) const { return children_.at(index).get(); }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    // Moves this object under another parent (nullptr: the top level), keeping its world
    // transform when asked, otherwise its local one.
    void SetParent(GameObject* parent, bool keepWorldTransform = true);
    // Path of names from the root, joined by '/'.
    std::string Path() const;
    // The descendant at a relative path of names ("Panel/PlayBtn"), or nullptr.
    GameObject* Find(std::string_view path) const;

    // Transform, local to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p, Motion motion = Motion::Continuous);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees);

    // Transform in the world; worked out again only after this object or an ancestor changed.
    Vec3 position() const { return World().position; }
    Quat rotation() const { return World().rotation; }
    Vec3 eulerAngles() const;  // degrees, each in [0, 360)
    Vec3 lossyScale() const { return World().scale; }
    void SetPosition(Vec3 p, Motion motion = Motion::Continuous);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees);

    // Counts position changes made as jumps; trigger volumes sweep no path across a jump.
    uint64_t jumpCount() const { return jumpCount_; }

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(component);
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // This object first, then the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Destruction takes effect at the end of the frame; until then the object and its components
    // stay as they are, registered on their channels.
    void Destroy();
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Triggers;
    void Attach(std::shared_ptr<Component> component);

    struct WorldTransform {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        bool plain = true;  // neither turned nor scaled
    };
    const WorldTransform& World() const { return worldStale_ ? WorkOutWorld() : world_; }
    const WorldTransform& WorkOutWorld() const;
    const Quat& InverseRotation() const;  // of the world rotation, worked out once for each world
    // A stale object's descendants are stale too, so marking stops at one already stale.
    void WorldChanged();
    void PositionChanged();  // only the world position changed, and it is already written
    void MoveUnder(GameObject* parent);  // the new parent's transform applies from now on

    // What a step of a moving piece reads and writes comes first, together; the names last.
    Engine* engine_;
    uint64_t id_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    // Its trigger boxes: how many (a move is told to the pass only if it has one), and where the last
    // full gather of the pass put the first of them (the rest are chained from it), for that gather.
    uint32_t boxCount_ = 0;
    uint32_t passBox_ = 0;
    uint64_t passGather_ = 0;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    uint64_t jumpCount_ = 0;
    mutable WorldTransform world_;
    mutable bool worldStale_ = true;
    mutable bool inverseKnown_ = false;
    // Every child is stale (so every descendant is): a change need not visit them. A child works out
    // its world only through this one's, and clears it then.
    mutable bool childrenStale_ = false;
    bool movedListed_ = false;  // on the trigger pass's list of objects moved since it last ran
    mutable Quat inverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::string name_;
    std::string tag_;
};

}  // namespace ws
