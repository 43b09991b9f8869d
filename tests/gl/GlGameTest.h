// A test that draws the whole game through the GL renderer: the shared context, a renderer and a game
// a few frames into its home menu.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GlTestContext.h"
#include "app/HeadlessGame.h"
#include "platform/gl/GlRenderer.h"
#include "ui/UIScreenManager.h"

namespace ws::testing {

class GlGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!GlTestContext::Get(error)) GTEST_FAIL() << error;
        renderer = CreateGlRenderer();
        game = std::make_unique<app::HeadlessGame>(app::GameOptions{});
        game->Frames(3);
    }
    void Open(UiScreens screen) {
        UIScreenManager::OpenScreen.Raise(screen);
        game->Frames(2);
    }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<app::HeadlessGame> game;
};

}  // namespace ws::testing
