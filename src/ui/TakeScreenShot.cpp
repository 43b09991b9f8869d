// Numbered screenshots on the E key, skipping every number whose file is already there.
#include "ui/TakeScreenShot.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Screen.h"

namespace ws {

namespace {
// The phone the game was laid out on is 414 pixels wide; its shots are taken at its native 3x.
constexpr int kReferencePhoneWidth = 414;
}  // namespace

void TakeScreenShot::OnUpdate() {
    if (!engine().input().GetKeyDown(Key::E)) return;
    ScreenBackend& screen = engine().screen();
    std::string path;
    do {
        ++screenshotCount;
        path = "screenshot" + std::to_string(screenshotCount) + ".png";
    } while (screen.FileExists(path));
    screen.CaptureScreenshot(path, screen.width() == kReferencePhoneWidth ? 3 : 2);
}

}  // namespace ws
