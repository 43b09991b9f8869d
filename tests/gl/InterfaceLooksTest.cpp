// The interface reads for every player: a switch's state shows by shape as well as colour, the lock mark
// stands out from its button, every caption fits its button on one line, the short popups hold no
// empty band, and the frame rate is drawn clear of the buttons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlGameTest.h"
#include "app/AdOverlay.h"
#include "app/HeadlessGame.h"
#include "ads/GoogleMobileAdController.h"
#include "platform/GameObject.h"
#include "platform/gl/Font.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/SimulatedAdService.h"
#include "ui/UIScreenManager.h"

namespace ws {
namespace {

using testing::Picture;
using testing::Rgb;

// Relative luminance of an sRGB colour, and the contrast ratio of two, as the accessibility guidelines define them.
double Luminance(Rgb c) {
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class InterfaceLooksTest : public testing::GlGameTest {
protected:
    Picture Shoot(const std::string& name) {
        const std::string path = ::testing::TempDir() + "warpslide-looks-" + std::to_string(getpid()) + "-" + name + ".png";
        EXPECT_TRUE(renderer->WritePng(game->engine(), path, 414, 736)) << path;
        Picture picture(path);
        if (!std::getenv("WS_KEEP_PICTURES")) std::remove(path.c_str());
        return picture;
    }
    Rect RectOf(const std::string& path) { return game->Find(path)->GetComponent<UiElement>()->rect; }
};

TEST_F(InterfaceLooksTest, ASwitchShowsItsStateByShapeNotOnlyByColour) {
    Open(UiScreens::SettingUIPage_0);
    const Picture settings = Shoot("switches");
    // The mark sits at the left of each switch: a filled ring when on, an empty one when off. Seen in
    // grey alone, the on switch's mark centre stands out from its switch; the off switch's does not.
    const auto markCentre = [&](const std::string& path) {
        const Rect r = RectOf(path);
        return settings.At({r.x + 22.0f, r.y + r.height * 0.5f});
    };
    const auto body = [&](const std::string& path) {
        const Rect r = RectOf(path);
        return settings.At({r.x + 6.0f, r.y + 6.0f});
    };
    for (const std::string on : {"Canvas/SettingPage/SoundOnToggle", "Canvas/SettingPage/MusicOnToggle"})
        EXPECT_GT(Contrast(markCentre(on), body(on)), 3.0) << on;
    for (const std::string off : {"Canvas/SettingPage/SoundOffToggle", "Canvas/SettingPage/MusicOffToggle"})
        EXPECT_LT(Contrast(markCentre(off), body(off)), 1.3) << off;
}

TEST_F(InterfaceLooksTest, TheLockMarkReachesThreeToOneAgainstItsButton) {
    Open(UiScreens::LevelSelectPage_0);
    const Picture select = Shoot("locks");
    const Rect r = RectOf("Canvas/LevelSelectPage/LevelGrid/LevelBtn#3");
    // The lock's body sits 12 points in from the top-left corner, a little below the shackle.
    const Rgb lock = select.At({r.x + 12.0f, r.y + r.height - 14.0f});
    const Rgb button = select.At({r.x + r.width - 8.0f, r.y + 8.0f});
    EXPECT_GE(Contrast(lock, button), 3.0) << "lock " << lock.r << "," << lock.g << "," << lock.b << " on " << button.r << ","
                                           << button.g << "," << button.b;
}

// Each button's caption, measured in the font the renderer draws it with, fits inside the button on one
// line with a little room at each side: on every screen, and on the ad overlay in each of its states.
TEST_F(InterfaceLooksTest, EveryCaptionFitsItsButtonOnOneLine) {
    gl::FontAtlas font;
    Log log;
    ASSERT_TRUE(font.Load(GlRendererOptions{}.fontFolder, log));
    auto& service = static_cast<SimulatedAdService&>(game->engine().ads());
    app::AdOverlay::Create(game->engine(), service);

    std::vector<std::string> misfits;
    int checked = 0;
    const std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (const UiElement* control = o.GetComponent<Button>() ? static_cast<const UiElement*>(o.GetComponent<Button>()) : o.GetComponent<Toggle>()) {
            for (const auto& child : o.children()) {
                const Text* label = child->GetComponent<Text>();
                if (!label || label->text.empty()) continue;
                ++checked;
                const float width = font.Measure(label->bold, static_cast<int>(std::lround(label->fontSize)), label->text);
                if (width > std::min(label->rect.width, control->rect.width) - 8.0f)
                    misfits.push_back(o.Path() + " \"" + label->text + "\": " + std::to_string(width) + " wide");
            }
        }
        for (const auto& child : o.children()) walk(*child);
    };
    const auto walkAll = [&] {
        for (GameObject* root : game->engine().roots()) walk(*root);
    };
    UIScreenManager::OpenScreen.Raise(UiScreens::LevelSelectPage_0);  // its buttons are made on first show
    game->Frames(1);
    walkAll();

    // A rewarded video on show, before its reward: the overlay's close button says what closing costs.
    game->Seconds(5.5);
    game->AdFill();
    GoogleMobileAdController::Instance()->ShowRewardBasedVideo([](bool) {});
    game->Frames(2);
    ASSERT_EQ(game->engine().Find("AdOverlay/Canvas/CloseBtn/Label")->GetComponent<Text>()->text, "Close (no reward)");
    walkAll();
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(misfits.empty()) << ::testing::PrintToString(misfits);
}

// The frame rate in its corner touches no button of the home page or of a level's page.
TEST_F(InterfaceLooksTest, TheFrameRateStaysClearOfEveryButton) {
    const Rect fps = RectOf("Canvas/FrameRate/Text");
    const auto overlaps = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    int checked = 0;
    for (const char* page : {"Canvas/HomePage", "Canvas/InGamePage"}) {
        const std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (const Button* b = o.GetComponent<Button>()) {
                ++checked;
                EXPECT_FALSE(overlaps(fps, b->rect)) << o.Path();
            }
            for (const auto& child : o.children()) walk(*child);
        };
        walk(*game->Find(page));
    }
    EXPECT_GE(checked, 5) << "Restart, Home, Undo, Skip level and Hint at least";
}

// Down the middle of a popup, no band taller than a line of text shows nothing but the panel.
TEST_F(InterfaceLooksTest, TheShortPopupsHoldNoEmptyBand) {
    for (const auto& [screen, path] : {std::pair{UiScreens::IGU_PlayerDied_Popup_1, "Canvas/InGamePage/PlayerDiedPopup"},
                                       std::pair{UiScreens::IGU_AllLevelComplete_Popup_1, "Canvas/InGamePage/AllLevelCompletePopup"}}) {
        SCOPED_TRACE(path);
        Open(screen);
        const Picture popup = Shoot("popup");
        const Rect r = RectOf(path);
        const Rgb panel = popup.At({r.x + 20.0f, r.y + r.height * 0.5f});
        int longest = 0, run = 0;
        for (float y = r.y + 24.0f; y < r.y + r.height - 24.0f; y += 1.0f) {
            bool content = false;
            for (float x = r.x + 20.0f; x < r.x + r.width - 20.0f && !content; x += 2.0f) {
                const Rgb c = popup.At({x, y});
                content = std::abs(c.r - panel.r) + std::abs(c.g - panel.g) + std::abs(c.b - panel.b) > 60;
            }
            run = content ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 40) << "an empty band of " << longest << " points";
    }
}

}  // namespace
}  // namespace ws
