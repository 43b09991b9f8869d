/*
 * Builds a fresh set of headless services on each call, owned by the returned struct, so that two
 * engines made from two calls share none of these objects.
 */
#include "platform/headless/HeadlessServices.h"

#include <memory>

#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/MemoryStore.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/headless/SimulatedAdService.h"

namespace ws {

EngineServices HeadlessServices(uint64_t adSeed) {
    EngineServices s;
    s.input = std::make_unique<ScriptedInput>();
    s.audio = std::make_unique<HeadlessAudio>();
    s.store = std::make_unique<MemoryStore>();
    s.screen = std::make_unique<HeadlessScreen>();
    // Designated initialisers must follow the order of declaration, so manual has to stay before
    // seed.
    s.ads = std::make_unique<SimulatedAdService>(SimulatedAdService::Settings{.manual = true, .seed = adSeed});
    s.clock = std::make_unique<HeadlessClock>();
    s.display = std::make_unique<HeadlessDisplay>();
    return s;
}

}  // namespace ws
