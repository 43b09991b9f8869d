// The renderer draws the real game: the menu board where its camera puts it, every screen, a level
// with every piece kind, and pictures at any size. It reads the scene and never changes the game.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "GlGameTest.h"
#include "app/HeadlessGame.h"
#include "play/PlayHelpers.h"
#include "core/Channel.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "motion/UnitMover.h"
#include "objects/CollectableStar.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/gl/GlRenderer.h"
#include "ui/UIScreenManager.h"

namespace ws {
namespace {

using testing::Picture;
using testing::Rgb;

// Pictures go to the temporary folder under a name of this process, and are removed once read unless
// WS_KEEP_PICTURES is set (to look at them).
std::string PicturePath(const std::string& name) {
    return ::testing::TempDir() + "warpslide-render-" + std::to_string(getpid()) + "-" + name + ".png";
}

// The picture is read into memory before its file is removed.
Picture ReadPicture(const std::string& path) {
    Picture picture(path);
    if (!std::getenv("WS_KEEP_PICTURES")) std::remove(path.c_str());
    return picture;
}

bool Whitish(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Gathers depth first: an object's own components, then those of its children, in order.
template <class T>
void Collect(const GameObject& o, std::vector<T*>& out) {
    for (T* c : o.GetComponents<T>()) out.push_back(c);
    for (const auto& child : o.children()) Collect(*child, out);
}
template <class T>
std::vector<T*> InBoard(const GameObject& board) {
    std::vector<T*> out;
    Collect(board, out);
    return out;
}

// Draws the running game to a picture and finds pieces in it by projecting them through the
// board's own camera. Points and rectangles are in the 414 x 736 reference frame with y going up,
// so {6, 730} is near the top left corner.
class RendererTest : public testing::GlGameTest {
protected:

    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value;
    // after a failed write the caller gets a picture with nothing loaded.
    Picture Shoot(const std::string& name, int width = 414, int height = 736) {
        const std::string path = PicturePath(name);
        EXPECT_TRUE(renderer->WritePng(game->engine(), path, width, height)) << path;
        return ReadPicture(path);
    }

    // Looked up anew on each call, since loading a level changes the board. A piece found before
    // LoadLevel must not be used after it. A level has to be loaded already, as nothing here
    // checks for null.
    GameObject& Board() { return *game->Find("LevelLoader")->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get(); }
    float CellSize() { return Board().GetComponent<LevelInfo>()->CellSize; }
    // Where a point at some height over a piece is seen in the reference frame.
    Vec2 Seen(const GameObject& piece, float cellsUp) {
        // The height is counted in cells along the world's y axis: 0.4 on a board with cells of 2
        // units means 0.8 units above the piece's position. That aims at the piece's body, not the
        // floor under it.
        return Board().GetComponent<Camera>()->WorldToReference(piece.position() + Vec3(0, cellsUp * CellSize(), 0));
    }
    GameObject& Player() {
        for (auto* mover : InBoard<UnitMover>(Board()))
            if (mover->isMainPlayer) return mover->gameObject();
        // There is no player to return a reference to, so the test fails by exception.
        throw std::runtime_error("no player");
    }

    void LoadLevel(int id) {
        LevelLoader::LoadLevelByID.Raise(id);
        // Game time passes after the request, so callers look at the level once it has been
        // running for two seconds.
        game->Seconds(2.0);
    }
};

TEST_F(RendererTest, TheMenuBoardIsDrawnWhereItsCameraPutsItUnderTheTitle) {
    const Picture home = Shoot("home");
    ASSERT_TRUE(home.loaded());
    const Rgb player = home.At(Seen(Player(), 0.4f));
    // A lead of blue over red, not an exact colour, so shading may vary without failing the test.
    EXPECT_GT(player.b, player.r + 60) << "the player's blue at its projected cell";
    const Rgb corner = home.At({6, 730});
    EXPECT_GT(corner.sum(), 60) << "the background is not black";
    EXPECT_LT(corner.sum(), 400);
    EXPECT_GT(home.Count({57, 630, 300, 60}, Whitish), 100) << "the title's letters";
    EXPECT_EQ(home.Count({20, 570, 40, 40}, Whitish), 0) << "nothing white beside the title";
}

TEST_F(RendererTest, ALevelWithEveryPieceKindShowsItsPieces) {
    LoadLevel(7);
    const Picture level = Shoot("every-piece");
    const auto stars = InBoard<CollectableStar>(Board());
    // Without a star the loop below would check nothing and pass.
    ASSERT_FALSE(stars.empty());
    for (auto* star : stars) {
        const Rgb gold = level.At(Seen(star->gameObject(), 0.3f));
        EXPECT_GT(gold.r, 150) << star->gameObject().Path();
        // Brightness in red alone would also accept white or light grey; the lead over blue is
        // what makes it gold.
        EXPECT_GT(gold.r, gold.b + 60) << star->gameObject().Path();
    }
    EXPECT_GT(level.Count({107, 680, 200, 40}, Whitish), 50) << "the level's name in the top bar";
}

TEST_F(RendererTest, PopupsDimTheGameBehindThem) {
    LoadLevel(0);
    const Picture before = Shoot("before-popup");
    Open(UiScreens::IGU_LevelComplete_Popup_1);
    const Picture after = Shoot("popup");
    // Each point is compared with itself before the popup opened, so its own colour does not
    // matter. A sum of 300 has to fall between 90 and 210: darker, but not blacked out.
    for (Vec2 p : {Vec2{54, 700}, Vec2{200, 650}, Vec2{20, 150}}) {
        EXPECT_LT(after.At(p).sum(), before.At(p).sum() * 0.7) << p.x << ", " << p.y;
        EXPECT_GT(after.At(p).sum(), before.At(p).sum() * 0.3) << p.x << ", " << p.y;
    }
    EXPECT_GT(after.Count({67, 470, 280, 48}, Whitish), 100) << "the popup's title";
}

TEST_F(RendererTest, ALockedLevelButtonLooksUnlikeAnOpenOne) {
    Open(UiScreens::LevelSelectPage_0);
    const Picture select = Shoot("level-select");
    const auto centre = [&](const std::string& path) {
        const Rect r = game->Find(path)->GetComponent<Image>()->rect;
        // Ten points in from the lower left corner, to read the button's own colour and not what
        // is drawn in its middle.
        return select.At({r.x + 10, r.y + 10});
    };
    const Rgb open = centre("Canvas/LevelSelectPage/LevelGrid/LevelBtn#1");
    const Rgb locked = centre("Canvas/LevelSelectPage/LevelGrid/LevelBtn#2");
    EXPECT_GT(open.b - open.r, 80) << "the open level in the button colour";
    // Grey is taken as red and blue lying close together, whichever is larger; the open button
    // needs blue ahead by more than 80.
    EXPECT_LT(std::abs(locked.b - locked.r), 40) << "the locked level grey";
}

TEST_F(RendererTest, PicturesHaveTheSizeAskedAndAFailureIsAWarning) {
    LogCapture written(game->engine().log());
    // Three times the reference size each way: 3 x 414 = 1242 and 3 x 736 = 2208. The title is
    // then looked for in the same rectangle as at normal size, so that rectangle stays in
    // reference points.
    const Picture big = Shoot("3x", 1242, 2208);
    EXPECT_TRUE(written.Contains("Screenshot written to " + PicturePath("3x") + " (1242 x 2208)")) << "the log names the file written";
    EXPECT_EQ(big.width(), 1242);
    EXPECT_EQ(big.height(), 2208);
    EXPECT_GT(big.Count({57, 630, 300, 60}, Whitish), 100) << "the title at 3x";

    // A second capture, so that its lines are those of the two failures alone, in the order of the
    // calls.
    LogCapture log(game->engine().log());
    // One picture fails for its missing folder, the other for its width of zero. Both must return
    // false and leave a warning.
    EXPECT_FALSE(renderer->WritePng(game->engine(), "no-such-folder/picture.png", 100, 100));
    EXPECT_FALSE(renderer->WritePng(game->engine(), ::testing::TempDir() + "empty.png", 0, 736));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("no-such-folder/picture.png"), std::string::npos);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
}

// A numbered screenshot is made new only: a name held by a dangling link is refused with a warning
// and the link's target is never created; a script's named picture replaces what was there.
TEST_F(RendererTest, ANewOnlyPictureNeverGoesThroughALink) {
    const std::string link = PicturePath("link"), target = PicturePath("link-target"), named = PicturePath("named");
    // The link has to dangle, so a target left behind by an earlier run is removed first.
    std::remove(target.c_str());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    LogCapture log(game->engine().log());
    EXPECT_FALSE(renderer->WritePng(game->engine(), link, 100, 100, Renderer::PictureFile::NewOnly));
    // `access` follows links, so the target itself is asked about; -1 means that nothing was
    // written through the link.
    EXPECT_EQ(::access(target.c_str(), F_OK), -1) << "the link's target was created";
    EXPECT_TRUE(log.Contains("Screenshot not written to " + link + ": the file already exists"));
    std::remove(link.c_str());

    { std::FILE* earlier = std::fopen(named.c_str(), "w"); std::fputs("earlier", earlier); std::fclose(earlier); }
    // Without NewOnly the text written above is replaced. Reading the width back proves it, as
    // "earlier" is no picture.
    EXPECT_TRUE(renderer->WritePng(game->engine(), named, 100, 100));
    EXPECT_EQ(ReadPicture(named).width(), 100);
}

TEST_F(RendererTest, AnUnknownShapeIsACubeWithOneWarning) {
    // Placed under the board and sized to one cell, so that it belongs to the scene being drawn.
    auto& odd = game->engine().CreateObject("Odd", &Board());
    odd.AddComponent<MeshRenderer>().mesh = "no-such-shape";
    odd.GetComponent<MeshRenderer>()->size = Vec3(CellSize());
    LogCapture log(game->engine().log());
    // The same renderer draws all three pictures, so a warning given once per frame would be
    // counted three times.
    for (int i = 0; i < 3; ++i) Shoot("odd-" + std::to_string(i));
    int warnings = 0;
    // Only warnings naming this shape count, since each picture may add lines of its own to the
    // log.
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Warning && line.text.find("\"no-such-shape\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

// One game at a time (the channels are class-wide): the same seed and line, once drawn every frame
// and once not, leave the same record.
TEST_F(RendererTest, DrawingNeverChangesTheGame) {
    const auto play = [&](bool drawn) {
        // The order matters: the old game goes first, then the class-wide channels are cleared,
        // and only then is the new game made. Otherwise handlers of the old game could answer the
        // new one's events, or the reset could drop the new one's.
        game.reset();
        ClassWideState::ResetAll();
        game = std::make_unique<app::HeadlessGame>(app::GameOptions{});
        game->Frames(3);
        LevelLoader::LoadLevelByID.Raise(play::LevelID(*game, "08-everything"));
        for (int frame = 0; frame < 240; ++frame) {
            // Keys fall on frames 5, 65, 125 and 185, as D, W, D, W, so both runs get the same
            // input at the same frames.
            if (frame % 60 == 5) game->TapKey(frame % 120 == 5 ? Key::D : Key::W);
            game->Frames(1);
            if (drawn) renderer->Render(game->engine(), 104, 184);
        }
        nlohmann::json record = game->Snapshot();
        record.erase("log");  // the renderer's own lines
        // The next random number shows whether drawing has used up numbers of the game's own
        // sequence, which the snapshot might not reveal.
        record["next random"] = game->engine().random().NextU32();
        return record;
    };
    const nlohmann::json drawn = play(true);
    EXPECT_EQ(drawn, play(false));
}

// The same renderer on OpenGL ES 3.0 with its shaders' ES version line draws the same menu.
TEST_F(RendererTest, TheSameCallsDrawOnOpenGlEs) {
    std::string error;
    Picture es("");
    // Get is not null here: without a context SetUp has failed, and gtest then skips the test's
    // body.
    const bool made = testing::GlTestContext::Get(error)->WithEsContext(
        [&] {
            const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            EXPECT_NE(version.find("OpenGL ES 3"), std::string::npos) << version;
            GlRendererOptions options;
            options.gles = true;
            // Made and destroyed inside the lambda, while the ES context is still current, because
            // its GL objects belong to that context. The fixture's own renderer belongs to the
            // desktop one.
            auto esRenderer = CreateGlRenderer(options);
            const std::string path = PicturePath("home-es");
            EXPECT_TRUE(esRenderer->WritePng(game->engine(), path, 414, 736));
            es = ReadPicture(path);
        },
        error);
    // When no ES context could be made, the lambda never ran and `es` is still the empty picture.
    ASSERT_TRUE(made) << error;
    ASSERT_TRUE(es.loaded());
    // Drawn after WithEsContext has made the desktop context current again, which the fixture's
    // renderer needs.
    const Picture desktop = Shoot("home");
    for (Vec2 p : {Seen(Player(), 0.4f), Vec2{6, 730}, Vec2{207, 660}}) {
        // Sums run up to 765, and 30 leaves room for the small differences in rounding between two
        // GL versions. The points are the player, the background and the title's area.
        EXPECT_NEAR(es.At(p).sum(), desktop.At(p).sum(), 30) << p.x << ", " << p.y;
    }
}

TEST_F(RendererTest, EveryScreenIsDrawn) {
    Open(UiScreens::SettingUIPage_0);
    const Picture settings = Shoot("settings");
    EXPECT_GT(settings.Count({57, 650, 300, 56}, Whitish), 100) << "the title";
    const Rect on = game->Find("Canvas/SettingPage/SoundOnToggle")->GetComponent<Image>()->rect;
    const Rect off = game->Find("Canvas/SettingPage/SoundOffToggle")->GetComponent<Image>()->rect;
    // Read eight points in from each switch's corner, to compare the switches' own colours and not
    // their captions.
    EXPECT_GT(settings.At({on.x + 8, on.y + 8}).sum(), settings.At({off.x + 8, off.y + 8}).sum() + 40) << "on is brighter than off";
}

}  // namespace
}  // namespace ws
