// Copies of one-shot effects (a star's sparkle) kept at the top level of the scene and played again and
// again, so taking a star makes no object: the copies a board needs are made when it loads, and a copy
// that has played out waits, hidden, for the next play.
#pragma once

#include <vector>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Singleton.h"
#include "platform/Template.h"

namespace ws {

class GameObject;

class EffectPool : public Component {
public:
    static inline Singleton<EffectPool> instance;

    // At a board's load: at least `count` copies of the effect wait to be played.
    void Warm(const TemplatePtr& effect, int count);
    // A waiting copy, shown at the place given, plays from its start (a new copy only when every
    // copy is playing); the copy's own lifetime hides it again with Return.
    GameObject& Play(const TemplatePtr& effect, Vec3 position, Quat rotation);
    void Return(GameObject& copy);  // hidden until its next play
    int Copies(const TemplatePtr& effect) const;

protected:
    void OnCreate() override;

private:
    struct Copy {
        TemplatePtr effect;
        Ref<GameObject> object;
    };
    GameObject& Make(const TemplatePtr& effect);
    GameObject* Waiting(const TemplatePtr& effect) const;
    std::vector<Copy> copies_;
};

// Marks a copy the pool holds: the effect's lifetime gives it back instead of destroying it.
class PooledEffect : public Component {};

}  // namespace ws
