#include "platform/Render.h"

#include "platform/Engine.h"

namespace ws {

void ParticleEffect::Play() {
    playing_ = true;
    ++playCount_;
    startedAt_ = engine().time();
}

bool ParticleEffect::isPlaying() const { return playing_ && engine().time() < startedAt_ + duration; }

}  // namespace ws
