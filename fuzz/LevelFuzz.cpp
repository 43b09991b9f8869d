// Any bytes as a level file: read, and when accepted, built as a board and slid in every direction.
#include <cstdint>
#include <string>

#include "content/LevelFile.h"
#include "core/Channel.h"
#include "core/Types.h"
#include "motion/GetInput.h"
#include "platform/Ads.h"  // whole types where an engine is made
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Store.h"
#include "platform/headless/HeadlessServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ws::content::LevelFileResult result = ws::content::ParseLevel(text, "fuzz.tmj");
    if (!result.level) return 0;
    {
        // Long frames: a step of a board of cell size 10 takes five of them.
        ws::Engine engine{{.frameTime = 0.25f, .echoLog = false}, ws::HeadlessServices()};
        engine.Instantiate(*result.level);
        engine.Advance(3);
        for (const ws::Vec2 direction : {ws::Direction::right, ws::Direction::up, ws::Direction::left, ws::Direction::down}) {
            ws::GetInput::moveDir.Raise(direction);
            engine.Advance(12);
        }
    }
    ws::ClassWideState::ResetAll();
    return 0;
}
