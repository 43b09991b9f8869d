// Loads the live synthesizer from its module, only when a track without a rendering must be synthesized.
// The module is taken from one fixed place beside the program (never the current folder, the
// environment or the library search path), and it stays loaded until the program ends.
#pragma once

#include <memory>
#include <string>

#include "platform/fluidsynth/LiveSynthesizer.h"

namespace ws {

// <the program's folder>/../lib/games/warpslide/warpslide-synth.so, the program read from /proc/self/exe: in
// the build tree build/<preset>/lib/games/warpslide, installed <prefix>/lib/games/warpslide. Empty when the
// program's own path cannot be read.
std::string SynthModuleFile();

// A new synthesizer from the module, or null with `error` saying why: the module's file and the
// loader's reason when it cannot be loaded, or the synthesizer's own (no SoundFont) when it can.
std::unique_ptr<LiveSynthesizer> MakeLiveSynthesizer(const std::string& soundFont, int sampleRate, std::string& error);

// For tests: the module file the next synthesizers are made from; empty goes back to SynthModuleFile().
void UseSynthModuleFile(std::string file);

}  // namespace ws
