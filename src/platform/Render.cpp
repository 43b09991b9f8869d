/*
 * Times particle plays by the engine's clock and builds the camera's matrices. Eye and target go
 * from object to world space before the view is made, and WorldToReference takes a point through
 * view, projection and perspective divide.
 */
#include "platform/Render.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace ws {

void ParticleEffect::Play() {
    playing_ = true;
    ++playCount_;
    startedAt_ = engine().time();
}

// Running out leaves playing_ set; the clock alone ends the play.
bool ParticleEffect::isPlaying() const { return playing_ && engine().time() < startedAt_ + duration; }

namespace {
Vec3 ToWorld(const GameObject& o, Vec3 local) { return o.position() + o.rotation() * (o.lossyScale() * local); }
}  // namespace

Vec3 Camera::worldEye() const { return ToWorld(gameObject(), eye); }
Vec3 Camera::worldTarget() const { return ToWorld(gameObject(), target); }

glm::mat4 MirroredLookAt(Vec3 eye, Vec3 target) {
    const Vec3 forward = glm::normalize(target - eye);
    // Up cross forward, not the usual reverse, does the mirroring: forward +z gives right +x.
    Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
    // The cross product vanishes here and could not be normalized; with forward -y, up becomes +z.
    if (glm::dot(right, right) < 1e-8f) right = Vec3(1, 0, 0);  // looking straight down
    right = glm::normalize(right);
    const Vec3 up = glm::cross(forward, right);
    glm::mat4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        view[i][0] = right[i];
        view[i][1] = up[i];
        view[i][2] = -forward[i];
    }
    view[3][0] = -glm::dot(right, eye);
    view[3][1] = -glm::dot(up, eye);
    view[3][2] = glm::dot(forward, eye);
    return view;
}

glm::mat4 Camera::View() const { return MirroredLookAt(worldEye(), worldTarget()); }

glm::mat4 Camera::Projection(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec2 Camera::WorldToReference(Vec3 world) const {
    const glm::vec4 clip = Projection() * View() * glm::vec4(world, 1.0f);
    // Here w is the depth ahead of the eye, so the point must lie in front.
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * kReferenceWidth, (ndc.y * 0.5f + 0.5f) * kReferenceHeight};
}

}  // namespace ws
