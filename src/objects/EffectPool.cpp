// Effect copies made once and played again: warmed at a board's load, handed out hidden and shown.
#include "objects/EffectPool.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

namespace {
constexpr std::size_t kRoom = 16;  // copies of every effect together; more only grow the list once
}

void EffectPool::OnCreate() {
    if (instance.Claim(*this)) copies_.reserve(kRoom);
}

void EffectPool::Warm(const TemplatePtr& effect, int count) {
    if (!effect) return;
    std::erase_if(copies_, [](const Copy& c) { return !c.object; });  // a copy someone destroyed
    int waiting = 0;
    for (const Copy& c : copies_)
        if (c.effect == effect && !c.object->activeSelf()) ++waiting;
    for (; waiting < count; ++waiting) Return(Make(effect));
}

GameObject& EffectPool::Play(const TemplatePtr& effect, Vec3 position, Quat rotation) {
    GameObject* copy = Waiting(effect);
    if (!copy) {
        copy = &Make(effect);
        copy->SetActive(false);
    }
    copy->SetPosition(position, Motion::Jump);
    copy->SetRotation(rotation);
    copy->SetActive(true);  // its lifetime starts again from here
    return *copy;
}

void EffectPool::Return(GameObject& copy) { copy.SetActive(false); }

int EffectPool::Copies(const TemplatePtr& effect) const {
    return static_cast<int>(std::count_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.effect == effect && c.object; }));
}

GameObject& EffectPool::Make(const TemplatePtr& effect) {
    GameObject& copy = engine().Instantiate(*effect, Vec3(0.0f), effect->rotation);
    copy.AddComponent<PooledEffect>();
    copies_.push_back({effect, Ref<GameObject>(&copy)});
    return copy;
}

GameObject* EffectPool::Waiting(const TemplatePtr& effect) const {
    for (const Copy& c : copies_)
        if (c.effect == effect)
            if (GameObject* o = c.object.get(); o && !o->activeSelf() && !o->destroyPending()) return o;
    return nullptr;
}

}  // namespace ws
