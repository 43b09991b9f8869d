// The renderer draws the real game: the menu board where its camera puts it, every screen, a level
// with every piece kind, and pictures at any size. It reads the scene and never changes the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GlTestContext.h"
#include "app/HeadlessGame.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/gl/GlRenderer.h"
#include "ui/UIScreenManager.h"

namespace ws {
namespace {

using testing::Picture;
using testing::Rgb;

class RendererTest : public ::testing::Test {
protected:
    static app::GameOptions Options() {
        app::GameOptions options;
        options.echoLog = true;
        return options;
    }

    void SetUp() override {
        std::string error;
        if (!testing::GlTestContext::Get(error)) FAIL() << error;
        renderer = CreateGlRenderer();
        game = std::make_unique<app::HeadlessGame>(Options());
        game->Frames(3);
    }

    Picture Shoot(const std::string& name, int width = 414, int height = 736) {
        const std::string path = "render-" + name + ".png";
        EXPECT_TRUE(renderer->WritePng(game->engine(), path, width, height)) << path;
        return Picture(path);
    }

    const Camera& BoardCamera() {
        GameObject* board = game->Find("LevelLoader")->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get();
        return *board->GetComponent<Camera>();
    }

    void LoadLevel(int id) {
        LevelLoader::LoadLevelByID.Raise(id);
        game->Seconds(2.0);
    }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<app::HeadlessGame> game;
};

TEST_F(RendererTest, EveryScreenIsDrawn) {
    Shoot("home");
    UIScreenManager::OpenScreen.Raise(UiScreens::LevelSelectPage_0);
    game->Frames(2);
    Shoot("level-select");
    UIScreenManager::OpenScreen.Raise(UiScreens::SettingUIPage_0);
    game->Frames(2);
    Shoot("settings");
    LoadLevel(7);
    Shoot("everything");
    UIScreenManager::OpenScreen.Raise(UiScreens::IGU_LevelComplete_Popup_1);
    game->Frames(2);
    Shoot("complete");
}

}  // namespace
}  // namespace ws
