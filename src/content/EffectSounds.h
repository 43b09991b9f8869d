// The recipes of the game's sound effects, one a clip: pitched sounds keep to C major pentatonic, so
// they sit with any of the music.
#pragma once

#include <cstdint>
#include <vector>

namespace ws::content::sounds {

using Samples = std::vector<int16_t>;  // mono, at synth::kSampleRate

// The swipe plays at a random pitch up to this (the player's input picks it)...
constexpr double kSwipeHighestPitch = 3.0;
// ...and even there holds nothing harsh above this many Hz.
constexpr double kSwipeTop = 8000.0;

Samples Swipe();           // an airy whoosh
Samples StarCollect();     // a bright two-note chime
Samples BatteryCollect();  // a rising double blip
Samples TeleportWin();     // a shimmering rising arpeggio
Samples ButtonPlay();      // a soft click with an upward tick
Samples ButtonRestart();   // a click and two quick ticks
Samples ButtonBack();      // a click with a downward tick
Samples ButtonToggle();    // a tiny high tick
Samples UnitDeath();       // a falling, muffled thud
Samples Wormhole();        // a warbling swirl
Samples SwitchOn();        // a clack and a two-step tone
Samples TeleportLift();    // a long rising shimmer with sparkles on top
Samples PlayerDeath();     // a deeper, longer falling thud
Samples StarSuccess();     // a bright arpeggio up to a high C
Samples StarFail();        // two soft falling notes

}  // namespace ws::content::sounds
