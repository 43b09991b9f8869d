// Nothing on a shipped board is hidden: in every level's start frame, and at rest after every swipe of
// the solver's routes, each piece shows at least three quarters of the pixels it shows when drawn
// alone on its floor. The frame is drawn as an ID picture, each piece in its own flat colour, with
// the obstacles and everything else in an occluder colour. Pieces placed outside the map draw nothing.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "app/HeadlessGame.h"
#include "content/Catalogue.h"
#include "content/LevelPieces.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/gl/SceneGather.h"
#include "platform/gl/ScenePass.h"
#include "play/PlayHelpers.h"
#include "play/ShippedRoutes.h"

namespace ws {
namespace {

constexpr int kWidth = 414, kHeight = 736;
constexpr double kLeastShare = 0.75;
const Color kOccluder{0, 0, 128.0f / 255.0f, 1};
const Color kFloor{0, 0, 1, 1};
Color IdColor(int i) { return {static_cast<float>(i + 1) / 255.0f, 200.0f / 255.0f, 0, 1}; }

template <class T>
void Collect(const GameObject& o, std::vector<T*>& out) {
    for (T* c : o.GetComponents<T>()) out.push_back(c);
    for (const auto& child : o.children()) Collect(*child, out);
}

struct Piece {
    GameObject* object;
    std::vector<MeshRenderer*> renderers;
    Vec2Int cell;
    bool outside;
    bool unit;
};

// Draws ID pictures of the scene into a framebuffer of its own, single-sampled so no colours mix.
class IdCamera {
public:
    explicit IdCamera(Engine& engine) : engine_(engine) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        pass_.MakePrograms({}, engine.log());
        ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && pass_.Create(engine.meshes(), engine.log());
    }
    ~IdCamera() {
        pass_.Destroy();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    bool ok() const { return ok_; }

    // Pixels of each ID colour (by index) in the frame as the scene stands.
    std::map<int, int> Count() {
        gl::GatherScene(engine_, false, scene_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        pass_.DrawFlat(scene_, ReferenceViewport::Fit(kWidth, kHeight), kWidth, kHeight, engine_.log());
        pixels_.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        std::map<int, int> counts;
        for (std::size_t i = 0; i < pixels_.size(); i += 4)
            if (pixels_[i + 1] == 200 && pixels_[i + 2] == 0 && pixels_[i] > 0) ++counts[pixels_[i] - 1];
        return counts;
    }

private:
    Engine& engine_;
    gl::ScenePass pass_;
    gl::FrameScene scene_;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    bool ok_ = false;
    std::vector<unsigned char> pixels_;
};

class Visibility {
public:
    explicit Visibility(app::HeadlessGame& game) : game_(game), camera_(game.engine()) {}
    bool ok() const { return camera_.ok(); }

    // Every piece's share seen, as failures for those under the least share; `when` names the moment.
    void Check(const std::string& when) {
        LevelInfo* board = play::LiveBoard(game_);
        ASSERT_NE(board, nullptr) << when;
        const std::vector<Piece> pieces = Pieces(*board);
        std::vector<MeshRenderer*> all;
        for (GameObject* root : game_.engine().roots()) Collect(*root, all);
        std::vector<std::vector<Material>> saved;
        for (MeshRenderer* r : all) {
            saved.push_back(r->materials);
            r->materials.assign(2, Material{kOccluder});
        }
        std::vector<FloorTiles*> floors;
        Collect(board->gameObject(), floors);
        std::vector<std::array<Color, 3>> savedFloors;
        for (FloorTiles* f : floors) {
            savedFloors.push_back({f->tile, f->tileAlternate, f->slab});
            f->tile = f->tileAlternate = f->slab = kFloor;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (MeshRenderer* r : pieces[i].renderers) r->materials.assign(2, Material{IdColor(static_cast<int>(i))});

        const std::map<int, int> seen = camera_.Count();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            const int alone = Alone(p, all, static_cast<int>(i));
            if (p.outside) {
                EXPECT_EQ(alone, 0) << when << ": " << p.object->Path() << " lies outside the map and is drawn";
                continue;
            }
            if (alone == 0) continue;  // collected, or gone
            // A pad, switch or teleporter under a unit standing on it is the unit's to show.
            const bool underUnit = !p.unit && std::any_of(pieces.begin(), pieces.end(), [&](const Piece& u) {
                return u.unit && u.cell == p.cell && u.object->activeInHierarchy();
            });
            if (underUnit) continue;
            const auto it = seen.find(static_cast<int>(i));
            const int shown = it == seen.end() ? 0 : it->second;
            EXPECT_GE(static_cast<double>(shown), kLeastShare * alone)
                << when << ": " << p.object->Path() << " shows " << shown << " of its " << alone << " pixels ("
                << std::lround(100.0 * shown / alone) << " %)";
        }
        for (std::size_t i = 0; i < all.size(); ++i) all[i]->materials = saved[i];
        for (std::size_t i = 0; i < floors.size(); ++i) {
            floors[i]->tile = savedFloors[i][0];
            floors[i]->tileAlternate = savedFloors[i][1];
            floors[i]->slab = savedFloors[i][2];
        }
    }

private:
    // The pieces that are not obstacles, each with the renderers of its tree.
    static std::vector<Piece> Pieces(LevelInfo& board) {
        std::vector<Piece> out;
        const float cs = board.CellSize;
        for (const auto& group : board.gameObject().children()) {
            if (!group->GetComponent<TileMap>() || group->name() == content::kObstacleLayer) continue;
            for (const auto& child : group->children()) {
                Piece p{child.get(), {}, {}, false, group->name() == content::kUnitLayer};
                Collect(*child, p.renderers);
                const Vec3 cell = (child->localPosition() - board.OriginPosition) / cs;
                p.cell = {static_cast<int>(std::lround(cell.x)), static_cast<int>(std::lround(cell.z))};
                p.outside = p.cell.x < 0 || p.cell.y < 0 || p.cell.x >= board.GridSize.x || p.cell.y >= board.GridSize.y;
                if (!p.renderers.empty()) out.push_back(p);
            }
        }
        return out;
    }

    // The piece's pixels with only the floor beside it; kept for a piece that has not moved.
    int Alone(const Piece& p, const std::vector<MeshRenderer*>& all, int index) {
        std::string key = p.object->Path();
        for (const MeshRenderer* r : p.renderers) {
            const Vec3 at = r->gameObject().position();
            key += " " + std::to_string(std::lround(at.x * 1000)) + "," + std::to_string(std::lround(at.y * 1000)) + "," +
                   std::to_string(std::lround(at.z * 1000)) + (r->enabled() && r->gameObject().activeInHierarchy() ? "+" : "-");
        }
        if (auto it = alone_.find(key); it != alone_.end()) return it->second;
        std::vector<std::pair<MeshRenderer*, bool>> switched;
        for (MeshRenderer* r : all) {
            const bool mine = std::find(p.renderers.begin(), p.renderers.end(), r) != p.renderers.end();
            if (!mine && r->enabled()) {
                switched.push_back({r, true});
                r->SetEnabled(false);
            }
        }
        const std::map<int, int> counts = camera_.Count();
        for (auto& [r, was] : switched) r->SetEnabled(was);
        const auto it = counts.find(index);
        return alone_[key] = it == counts.end() ? 0 : it->second;
    }

    app::HeadlessGame& game_;
    IdCamera camera_;
    std::map<std::string, int> alone_;
};

using play::KeyOfRoute;
using play::ShippedLevelIds;

void Settle(app::HeadlessGame& game) {
    play::WaitForRest(game);
    game.Seconds(0.5);  // spikes and menu block tops finish their moves
}

class VisibilityTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string error;
        if (!testing::GlTestContext::Get(error)) GTEST_FAIL() << error;
    }
};

TEST(MenuVisibilityTest, TheHomeBoardHidesNothing) {
    std::string error;
    if (!testing::GlTestContext::Get(error)) GTEST_FAIL() << error;
    app::HeadlessGame game({});
    game.Frames(2);
    game.Seconds(3.0);
    Visibility look(game);
    ASSERT_TRUE(look.ok());
    look.Check("the home board");
}

TEST_P(VisibilityTest, NoPieceIsMoreThanAQuarterHidden) {
    const int id = GetParam();
    play::ShippedLevel level;
    ASSERT_NO_FATAL_FAILURE(play::SolveShipped(id, level));
    const solver::Solution& s = level.routes;
    std::vector<std::string> routes{s.plain.keys};
    if (s.star.keys != s.plain.keys) routes.push_back(s.star.keys);
    for (const std::string& route : routes) {
        app::HeadlessGame game({});
        game.Frames(2);
        LevelLoader::LoadLevelByID.Raise(id);
        game.Seconds(5.0);  // the pieces rise into place
        Visibility look(game);
        ASSERT_TRUE(look.ok());
        look.Check(level.file + " at the start");
        // After the last swipe the level is finishing: the player is lifted away.
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            game.TapKey(KeyOfRoute(route[i]));
            game.Frames(2);
            Settle(game);
            look.Check(level.file + " after " + route.substr(0, i + 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, VisibilityTest, ::testing::ValuesIn(ShippedLevelIds()), play::LevelTestName);

}  // namespace
}  // namespace ws
