// Writes a rendered track as the game plays it from: its intro and its loop each compressed to an Ogg
// Vorbis stream of its own (libvorbisenc's VBR), about a tenth of the raw frames' size.
#pragma once

#include <string>
#include <vector>

#include "platform/RenderedTrack.h"

namespace ws {

// libvorbisenc's VBR quality (-0.1 to 1): at 0.5 the shipped tracks are about 1.2 MB each and play within
// 0.03 dB of their 16-bit frames in level and 0.12 dB in peak (at 0.4, 1 MB, an intro's peak is 0.24 dB off).
constexpr float kTrackQuality = 0.5f;

// The intro or the loop, interleaved 16-bit stereo, as one Ogg Vorbis stream whose last granule is its
// exact length in frames. Empty for no frames.
std::string EncodeVorbis(const std::vector<int16_t>& stereo, int sampleRate, int serial, float quality = kTrackQuality);

// False, with `error` saying why, when the track cannot be encoded or the file cannot be written whole.
bool WriteRenderedTrack(const std::string& path, const RenderedTrackData& track, std::string& error, float quality = kTrackQuality);

}  // namespace ws
