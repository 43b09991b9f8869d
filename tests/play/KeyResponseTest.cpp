// A key's release shows on screen in the frame that reads it: the first frame drawn after the release
// already has the player's unit moved, at every display rate that runs a logic step each frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "play/PlayHelpers.h"
#include "platform/Renderer.h"
#include "support/DrawableDisplay.h"

namespace ws::play {
namespace {

// Notes where the player's unit stands in every frame it draws, and in which display frame.
struct WatchingRenderer final : Renderer {
    app::HeadlessGame* game = nullptr;
    std::vector<std::pair<uint64_t, Vec3>> drawn;
    void Render(Engine& engine, int, int) override {
        if (GameObject* unit = game ? PlayerUnit(*game) : nullptr) drawn.emplace_back(engine.frameCount(), unit->position());
    }
    bool WritePng(Engine&, const std::string&, int, int, PictureFile) override { return true; }
    void SetDebugGrid(bool) override {}
    bool debugGrid() const override { return false; }
};

class KeyResponseTest : public ::testing::TestWithParam<float> {};

TEST_P(KeyResponseTest, TheFrameThatReadsTheReleaseDrawsTheUnitMoved) {
    WatchingRenderer* watcher = nullptr;
    app::GameOptions options;
    options.frameTime = GetParam();
    options.adjustServices = [&watcher](EngineServices& services) {
        auto renderer = std::make_unique<WatchingRenderer>();
        watcher = renderer.get();
        services.renderer = std::move(renderer);
        services.display = std::make_unique<DrawableDisplay>();
    };
    app::HeadlessGame game(options);
    ASSERT_NE(watcher, nullptr);
    watcher->game = &game;
    game.Frames(2);
    PressMenuBlock(game, 'U');  // level 1: the player's unit at (0, 0) with room to its right
    game.Seconds(3.0);
    ASSERT_NE(PlayerUnit(game), nullptr);
    const Vec3 rest = PlayerUnit(game)->position();

    watcher->drawn.clear();
    game.PressKey(Key::D);
    game.Frames(1);
    ASSERT_FALSE(watcher->drawn.empty());
    EXPECT_EQ(watcher->drawn.back().second, rest) << "the slide starts on the release, not on the press";
    game.ReleaseKey(Key::D);
    watcher->drawn.clear();
    const uint64_t releaseRead = game.engine().frameCount() + 1;  // the release reaches the next frame
    game.Frames(4);
    uint64_t firstMoved = 0;
    for (const auto& [frame, position] : watcher->drawn) {
        if (position.x > rest.x) {
            firstMoved = frame;
            break;
        }
    }
    ASSERT_GT(firstMoved, 0u) << "the unit never moved on screen";
    EXPECT_EQ(firstMoved - releaseRead + 1, 1u) << "frames from the release to the first frame drawn with the unit moved";
}

INSTANTIATE_TEST_SUITE_P(DisplayRates, KeyResponseTest, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 20.0f));

}  // namespace
}  // namespace ws::play
