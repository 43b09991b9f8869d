/*
 * Keeps an offscreen copy of the part of the board that does not move, so a frame can start from a
 * blit instead of redrawing it. BoundTarget describes the framebuffer bound now, BindForDrawing
 * makes or reuses a layer matching that description and binds it, and CopyInto blits colour, depth
 * and any stencil back. The layer must be bound and drawn before it is copied. A kind of target,
 * multisampled or single-sampled, whose layer or copy the driver rejects is remembered and not
 * tried again.
 */
#include "platform/gl/StillLayer.h"

#include <initializer_list>

namespace ws::gl {

namespace {

constexpr GLenum kDepth32 = 0x81A7;  // GL_DEPTH_COMPONENT32: desktop GL only (the web's headers lack it), refused elsewhere
constexpr GLenum kBgra = 0x80E1;     // GL_BGRA: the same

// One depth or stencil attachment's size in bits (0 without one), and whether depth is kept in floats.
int AttachmentBits(GLuint framebuffer, GLenum which, GLenum sizeName, bool* isFloat) {
    // The window's own framebuffer, number 0, names its buffers GL_DEPTH and GL_STENCIL; a
    // framebuffer object takes attachment names instead.
    const GLenum attachment = framebuffer == 0 ? which : (which == GL_DEPTH ? GL_DEPTH_ATTACHMENT : GL_STENCIL_ATTACHMENT);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Asking for the size of an absent attachment is a GL error, so this returns first and leaves
    // isFloat untouched.
    if (type == GL_NONE) return 0;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, sizeName, &bits);
    if (isFloat) {
        GLint component = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &component);
        *isFloat = component == GL_FLOAT;
    }
    return bits;
}

// A depth format the copy accepts: the same bits and kind as the target's, with its stencil if any.
GLenum DepthFormat(const TargetFormat& t) {
    // A blit of depth or stencil needs identical formats on both sides. 24 depth bits with 8 of
    // stencil give GL_DEPTH24_STENCIL8, while 16 with 8 match nothing here and give GL_NONE.
    if (t.stencilBits == 8) return t.floatDepth ? GL_DEPTH32F_STENCIL8 : (t.depthBits == 24 ? GL_DEPTH24_STENCIL8 : GL_NONE);
    if (t.stencilBits != 0) return GL_NONE;
    if (t.floatDepth) return t.depthBits == 32 ? GL_DEPTH_COMPONENT32F : GL_NONE;
    switch (t.depthBits) {
        case 16: return GL_DEPTH_COMPONENT16;
        case 24: return GL_DEPTH_COMPONENT24;
        case 32: return kDepth32;
        default: return GL_NONE;
    }
}

}  // namespace

TargetFormat BoundTarget(int width, int height) {
    TargetFormat t;
    GLint bound = 0, samples = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_SAMPLES, &samples);
    t.framebuffer = static_cast<GLuint>(bound);
    t.width = width;
    t.height = height;
    t.samples = samples;
    t.depthBits = AttachmentBits(t.framebuffer, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &t.floatDepth);
    t.stencilBits = AttachmentBits(t.framebuffer, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, nullptr);
    return t;
}

bool StillLayer::BindForDrawing(const TargetFormat& target) {
    const bool multisampled = target.samples > 1;
    // These early refusals leave the caller's framebuffer bound.
    if ((multisampled ? refusedMultisampled_ : refusedSingle_) || target.depthBits == 0) return false;
    if (!framebuffer_ || !(target == made_)) {
        const GLenum depthFormat = DepthFormat(target);
        // No refusal is recorded here, so a later target with another depth format still gets its
        // chance.
        if (depthFormat == GL_NONE) return false;
        Destroy();
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // Multisampled blits need equal sample counts, so the layer takes the target's; 0 asks for
        // plain storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, multisampled ? target.samples : 0, depthFormat, target.width, target.height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, target.stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_);
        made_ = target;
        if (!MakeColour(target)) {
            // Destroy keeps the refusal flags, and deleting a bound framebuffer binds 0, so the
            // target has to be bound again for the caller.
            Destroy();
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            (multisampled ? refusedMultisampled_ : refusedSingle_) = true;
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool StillLayer::MakeColour(const TargetFormat& target) {
    upsideDown_ = false;
    if (target.framebuffer == 0 && target.samples <= 1) {
        // An unsized format given bytes in blue-green-red-alpha order keeps them so on Mesa, as the
        // window does; OpenGL ES refuses it, and the renderbuffer below is used.
        glGenTextures(1, &colourTexture_);
        glBindTexture(GL_TEXTURE_2D, colourTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, target.width, target.height, 0, kBgra, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
        // Clears the error a refused format leaves; the completeness check below decides instead.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Assigns as it returns: the layer is now stored flipped, and CopyInto turns it back.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return upsideDown_ = true;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glDeleteTextures(1, &colourTexture_);
        colourTexture_ = 0;
    }
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, target.samples > 1 ? target.samples : 0, GL_RGBA8, target.width, target.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool StillLayer::CopyInto(const TargetFormat& target) {
    // Only the first copy of a layer is checked: asking for errors can wait on the driver (a browser's
    // GPU process), and later copies are the same copy.
    const bool check = !copiedOnce_;
    // Stale errors are dropped so that one found after the blit belongs to the blit.
    if (check)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    // Depth comes along so that pieces drawn afterwards are still hidden behind the copied ones.
    const GLbitfield mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (target.stencilBits ? GL_STENCIL_BUFFER_BIT : 0);
    // With a height of 720, a flipped layer is read from 720 down to 0, so its top row lands on
    // the target's row 0.
    const int top = upsideDown_ ? 0 : target.height, bottom = upsideDown_ ? target.height : 0;
    // Depth and stencil can only be blitted with GL_NEAREST.
    glBlitFramebuffer(0, bottom, target.width, top, 0, 0, target.width, target.height, mask, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // The short circuit skips glGetError on later copies.
    if (!check || glGetError() == GL_NO_ERROR) return copiedOnce_ = true;
    (target.samples > 1 ? refusedMultisampled_ : refusedSingle_) = true;
    Destroy();
    return false;
}

// Zeroing the names and made_ makes a second call harmless and forces the next BindForDrawing to
// rebuild.
void StillLayer::Destroy() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    for (GLuint* rb : {&colour_, &depth_})
        if (*rb) glDeleteRenderbuffers(1, rb);
    if (colourTexture_) glDeleteTextures(1, &colourTexture_);
    framebuffer_ = colour_ = colourTexture_ = depth_ = 0;
    made_ = {};
    upsideDown_ = copiedOnce_ = false;
}

}  // namespace ws::gl
