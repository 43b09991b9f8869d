// While only units move, the board's still part (background, floor, pieces) is drawn once and copied
// into later frames; those frames look as the same scene drawn whole, into the window (where the layer
// is kept upside down) and single-sampled and multisampled framebuffers alike, and anything still that
// changes is drawn whole again.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "app/HeadlessGame.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/UnitMover.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/gl/SceneGather.h"
#include "platform/gl/ScenePass.h"
#include "play/PlayHelpers.h"

namespace ws {
namespace {

// The pass named kept lives through a whole test and may reuse its still layer, while DrawnWhole
// makes a new pass that has none. Both draw the same gathered scene into the same Target, and
// their pixels are compared with a small tolerance. Game time stands still once SetUp is done, so
// between two draws the scene changes only where a test moves an object. The tests read
// drewOverStillLayer after a draw to learn which way that frame was made.
constexpr int kWidth = 414, kHeight = 736;

// A framebuffer like a screenshot's (of some samples), or the window's own (samples -1), and its pixels
// read back (resolved when multisampled).
class Target {
public:
    explicit Target(int samples) : window_(samples < 0) {
        if (window_) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            GLint depth = 0;
            // The window's framebuffer names its depth buffer GL_DEPTH, not GL_DEPTH_ATTACHMENT.
            // No depth bits means the scene cannot be depth tested there, so ok() stays false.
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
            ok_ = depth > 0;
            return;
        }
        glGenFramebuffers(2, fbo_);
        glGenRenderbuffers(3, rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
        // A sample count of 0 gives ordinary single-sampled storage, so one path serves both
        // framebuffer kinds. Colour and depth must have the same count for the framebuffer to be
        // complete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[2]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        // The second framebuffer has only a single-sampled colour buffer, into which Read
        // resolves. It is set up first so that the drawing framebuffer is the one bound for the
        // status check.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[2]);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
        ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The window's framebuffer belongs to the context, and no objects were made for it.
        if (window_) return;
        glDeleteFramebuffers(2, fbo_);
        glDeleteRenderbuffers(3, rb_);
    }
    bool ok() const { return ok_; }
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, window_ ? 0 : fbo_[0]); }
    std::vector<unsigned char> Read() const {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (window_) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // The frame is read before any buffer swap, so it is still in the back buffer.
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        }
        // glReadPixels cannot read a multisampled framebuffer, so the colour is first blitted to
        // the plain one. A resolving blit needs equal rectangles, which these are. This leaves
        // other framebuffers bound, which is why Draw binds the target anew each time.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_[1]);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[1]);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    bool window_;
    GLuint fbo_[2] = {}, rb_[3] = {};
    bool ok_ = false;
};

// Pixels of two pictures that differ by more than a rounding step in any channel.
int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    // Steps by pixel, four bytes each, and compares red, green and blue but not alpha. Channel
    // values 10 and 12 count as equal, 10 and 13 as different.
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(a[i + c] - b[i + c]) > 2) {
                ++n;
                // A pixel counts once, however many of its channels differ.
                break;
            }
    return n;
}

// The parameter is the sample count handed to Target, with -1 for the window.
class StillLayerTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string error;
        // The context has to exist before the target and the programs are made, since both call
        // OpenGL.
        if (!testing::GlTestContext::Get(error)) GTEST_FAIL() << error;
        game = std::make_unique<app::HeadlessGame>(app::GameOptions{});
        game->Frames(3);
        LevelLoader::LoadLevelByID.Raise(play::LevelID(*game, "08-everything"));
        // Gives the level time to come to rest, because a still part that changes between draws is
        // not kept.
        game->Seconds(2.0);
        target = std::make_unique<Target>(GetParam());
        ASSERT_TRUE(target->ok());
        kept.MakePrograms({}, game->engine().log());
        ASSERT_TRUE(kept.Create(game->engine().meshes(), game->engine().log()));
    }
    void TearDown() override { kept.Destroy(); }

    // The scene as it stands, drawn by `pass` into the target.
    std::vector<unsigned char> Draw(gl::ScenePass& pass) {
        // Gathers anew on each call, so a move made just before it is seen without stepping the
        // game.
        gl::GatherScene(game->engine(), false, scene);
        target->Bind();
        pass.Draw(scene, {}, ReferenceViewport::Fit(kWidth, kHeight), kWidth, kHeight, game->engine().log());
        return target->Read();
    }
    // The same scene drawn whole by a pass of its own.
    std::vector<unsigned char> DrawnWhole() {
        // A pass that has drawn nothing yet has no layer to copy, so its first frame is a full
        // drawing. It overwrites the target, which is harmless to callers because Draw returned
        // their pixels as a copy.
        gl::ScenePass whole;
        whole.MakePrograms({}, game->engine().log());
        EXPECT_TRUE(whole.Create(game->engine().meshes(), game->engine().log()));
        std::vector<unsigned char> pixels = Draw(whole);
        EXPECT_FALSE(whole.drewOverStillLayer());
        whole.Destroy();
        return pixels;
    }
    GameObject& Player() {
        GameObject* found = nullptr;
        // A lambda cannot call itself by name, so it is passed to itself as an argument.
        const auto visit = [&](const auto& self, GameObject& o) -> void {
            if (auto* mover = o.GetComponent<UnitMover>(); mover && mover->isMainPlayer) found = &o;
            for (const auto& child : o.children()) self(self, *child);
        };
        visit(visit, play::LiveBoard(*game)->gameObject());
        // Needs a main player on the board; if several matched, the last one visited would be
        // returned.
        return *found;
    }

    std::unique_ptr<app::HeadlessGame> game;
    std::unique_ptr<Target> target;
    gl::ScenePass kept;
    gl::FrameScene scene;
};

TEST_P(StillLayerTest, AUnitMovedOverTheKeptLayerLooksAsDrawnWhole) {
    Draw(kept);
    EXPECT_FALSE(kept.drewOverStillLayer()) << "a first frame is drawn whole";
    const std::vector<unsigned char> before = Draw(kept);
    EXPECT_TRUE(kept.drewOverStillLayer()) << "the still part, unchanged for a frame, is kept";

    GameObject& player = Player();
    // Moves the unit one cell along x, with no game frame in between.
    player.SetLocalPosition(player.localPosition() + Vec3(play::LiveBoard(*game)->CellSize, 0, 0), Motion::Jump);
    const std::vector<unsigned char> moved = Draw(kept);
    EXPECT_TRUE(kept.drewOverStillLayer()) << "a unit is not part of the still layer";
    // The picture has 414 x 736 = 304704 pixels, so 500 is about 0.16 % of it: enough to show a
    // real move, and well above the 20 allowed between two drawings of one scene.
    EXPECT_GT(Differing(before, moved), 500) << "the unit is seen where it went";
    EXPECT_LT(Differing(moved, DrawnWhole()), 20);
}

TEST_P(StillLayerTest, AStillPieceThatMovesHasTheFrameDrawnWhole) {
    // The first draw is whole and the second uses the layer, so the move below starts from a layer
    // in use.
    Draw(kept);
    Draw(kept);
    ASSERT_TRUE(kept.drewOverStillLayer());
    GameObject* block = nullptr;
    const auto visit = [&](const auto& self, GameObject& o) -> void {
        // Testing for a null block keeps the first match in tree order.
        if (auto* r = o.GetComponent<MeshRenderer>(); r && r->mesh == "block" && !block) block = &o;
        for (const auto& child : o.children()) self(self, *child);
    };
    visit(visit, play::LiveBoard(*game)->gameObject());
    ASSERT_NE(block, nullptr);
    block->SetLocalPosition(block->localPosition() + Vec3(0, 0, play::LiveBoard(*game)->CellSize), Motion::Jump);
    const std::vector<unsigned char> moved = Draw(kept);
    EXPECT_FALSE(kept.drewOverStillLayer());
    EXPECT_LT(Differing(moved, DrawnWhole()), 20);
    // The block has not moved since the last draw, so the still part is unchanged for a frame and
    // can be kept at its new place. The draw after this one must still match the picture taken
    // right after the move.
    Draw(kept);
    EXPECT_TRUE(kept.drewOverStillLayer()) << "kept again once it stays put";
    EXPECT_LT(Differing(Draw(kept), moved), 20);
}

// Runs each test three times and names the runs by target, since a test name may not contain the
// minus sign of -1.
INSTANTIATE_TEST_SUITE_P(Samples, StillLayerTest, ::testing::Values(-1, 0, 4), [](const ::testing::TestParamInfo<int>& param) {
    return param.param < 0 ? std::string("Window") : param.param == 0 ? std::string("SingleSampled") : "Multisampled";
});

}  // namespace
}  // namespace ws
