// The web page in headless Chromium, as a phone plays it: a 390 x 844 mobile viewport with touch, the
// menu swiped into level 1, the level completed by swipes, Next tapped, the page reloaded (the driver,
// page-driver.mjs, does this through the DevTools protocol and keeps screenshots and localStorage).
// What should be seen comes from a headless twin taken through the same steps: its camera projects the
// player and the board's cells, its controls give the rectangles, and its store holds what the page's
// store must hold.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "support/Picture.h"
#include "support/TwinBoard.h"

namespace ws::app {
namespace {

namespace fs = std::filesystem;
using ws::testing::Picture;
using ws::testing::Rgb;
using ws::testing::Bright;
using ws::testing::FloorTile;
using ws::testing::LiveBoard;
using ws::testing::PlayerPixelsNear;
using ws::testing::RectOf;
using ws::testing::TwinBoard;

constexpr int kWidth = 390, kHeight = 844;  // the phone's viewport, in CSS points

bool Green(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20; }

// A control's middle in the viewport's CSS points (from the top), where a finger taps it.
std::pair<float, float> TapPoint(const Rect& r) {
    const Vec2 p = ReferenceViewport::Fit(kWidth, kHeight).ToPixels({r.x + r.width / 2, r.y + r.height / 2});
    return {p.x, static_cast<float>(kHeight) - p.y};
}

bool OnPath(const std::string& program) { return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0; }

std::string Read(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

// The twin's store as the page keeps it: each key under the page's prefix, its value as text.
nlohmann::json AsPageStore(const nlohmann::json& store) {
    nlohmann::json page = nlohmann::json::object();
    for (const auto& [key, value] : store.items()) page["warpslide:" + key] = std::to_string(value.get<int>());
    return page;
}

TEST(PageTest, APhonePlaysLevelOneByTouchAndKeepsItsProgress) {
    if (!OnPath("chromium")) GTEST_SKIP() << "SKIPPED: chromium is not installed (scripts/bootstrap installs it); the page was not played";
    if (!OnPath("node")) GTEST_SKIP() << "SKIPPED: node is not installed; the page was not played";
    if (!fs::exists(fs::path(WS_PAGE_DIR) / "warpslide.wasm"))
        GTEST_SKIP() << "SKIPPED: the page was not built in " WS_PAGE_DIR " (emscripten missing?); the page was not played";

    HeadlessGame twin({.levelsFolder = WS_LEVELS_DIR, .saveFile = ""});
    const auto [nextX, nextY] = TapPoint(RectOf(twin, "Canvas/InGamePage/LevelCompletePopup/NextBtn"));
    const fs::path out = fs::temp_directory_path() / ("warpslide-page-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = "node --experimental-websocket '" WS_PAGE_DRIVER "' '" WS_PAGE_DIR "' '" + out.string() + "' " +
                                std::to_string(nextX) + " " + std::to_string(nextY) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(out / "driver.log");

    twin.Frames(2);
    TwinBoard board = LiveBoard(twin);
    ASSERT_TRUE(board.camera && board.player);
    const Picture menu((out / "menu.png").string());
    ASSERT_EQ(menu.width(), kWidth);
    ASSERT_EQ(menu.height(), kHeight);
    EXPECT_GE(PlayerPixelsNear(menu, board.PlayerSeen()), 40) << "the menu board is drawn where its camera puts it";

    twin.Swipe({0, 1});
    twin.Seconds(3.0);
    board = LiveBoard(twin);
    ASSERT_TRUE(board.camera && board.player && !board.info->isMenuLevel);
    const Picture level((out / "level.png").string());
    EXPECT_GE(PlayerPixelsNear(level, board.PlayerSeen()), 40) << "the swipe up took the unit onto the play block: level 1";
    const Rgb tile = level.At(board.CellSeen(2, 2));
    EXPECT_TRUE(FloorTile(tile)) << "an empty cell shows its floor tile, not " << tile.r << " " << tile.g << " " << tile.b;
    EXPECT_GE(level.Count(RectOf(twin, "Canvas/InGamePage/LevelText"), Bright), 40) << "the level's name is drawn in its label";

    twin.Swipe({1, 0});
    twin.Seconds(1.5);
    twin.Swipe({0, 1});
    twin.Seconds(5.0);
    const Picture complete((out / "complete.png").string());
    EXPECT_GE(complete.Count(RectOf(twin, "Canvas/InGamePage/LevelCompletePopup/Title"), Bright), 40) << "the popup's title";
    const Rect next = RectOf(twin, "Canvas/InGamePage/LevelCompletePopup/NextBtn");
    EXPECT_GE(complete.Count(next, Green), static_cast<int>(next.width * next.height / 2)) << "the Next button where its rectangle is";
    const Rect restart = RectOf(twin, "Canvas/InGamePage/RestartBtn");
    const Vec2 behind{restart.x + restart.width / 2, restart.y + restart.height / 2};  // outside the popup, under its dimming
    EXPECT_LT(complete.At(behind).sum(), level.At(behind).sum() * 7 / 10) << "the game behind the popup is dimmed";
    const nlohmann::json completed = twin.Snapshot()["store"];
    EXPECT_EQ(nlohmann::json::parse(Read(out / "storage-complete.json")), AsPageStore(completed)) << "the same keys and values as the game's store";

    std::string error;
    ASSERT_TRUE(twin.Click("Canvas/InGamePage/LevelCompletePopup/NextBtn", error)) << error;
    twin.Seconds(3.0);
    board = LiveBoard(twin);
    ASSERT_TRUE(board.camera && board.player);
    const Picture second((out / "next.png").string());
    EXPECT_GE(PlayerPixelsNear(second, board.PlayerSeen()), 40) << "the tap on Next brought level 2, its player where its camera puts it";
    const nlohmann::json stored = AsPageStore(twin.Snapshot()["store"]);
    EXPECT_EQ(nlohmann::json::parse(Read(out / "storage-next.json")), stored);
    EXPECT_EQ(nlohmann::json::parse(Read(out / "storage-reload.json")), stored) << "the progress outlives a reload";
    fs::remove_all(out);
}

}  // namespace
}  // namespace ws::app
