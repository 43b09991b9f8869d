/*
 * Compresses 16-bit stereo frames to Ogg Vorbis in memory and writes a track's two parts as one
 * file. Samples go through libvorbis's analysis into packets, the packets into an Ogg stream, and
 * its finished pages onto a string. The intro and the loop are encoded separately, then joined by
 * RenderedTrackFile and handed to ReplaceFile, so a failure in encoding or joining comes before
 * the target path is touched.
 */
#include "platform/fluidsynth/TrackEncoding.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <vector>

#include "platform/FileWrite.h"

namespace ws {

namespace {

// The page only points into the stream's own buffers, so its bytes are copied before the next call
// on that stream.
void AppendPage(std::string& to, const ogg_page& page) {
    to.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    to.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

std::string EncodeVorbis(const std::vector<int16_t>& stereo, int sampleRate, int serial, float quality) {
    // A trailing half frame is dropped: 5 samples make 2 frames.
    const std::size_t frames = stereo.size() / 2;
    if (frames == 0) return {};
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);  // the audio starts on a page of its own

    constexpr std::size_t kPiece = 1024;
    bool ended = false;
    // Feeds pieces until the frames run out, then takes one more turn to mark the end: 2500 frames
    // go in as 1024, 1024, 452 and 0.
    for (std::size_t at = 0; !ended;) {
        if (at < frames) {
            const std::size_t n = std::min(kPiece, frames - at);
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t k = 0; k < n; ++k) {
                buffer[0][k] = static_cast<float>(stereo[2 * (at + k)]) / 32768.0f;
                buffer[1][k] = static_cast<float>(stereo[2 * (at + k) + 1]) / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        } else {
            vorbis_analysis_wrote(&dsp, 0);  // the end: the last granule says where it falls
            ended = true;
        }
        // One piece may complete several blocks or none, so both the blocks and their packets are
        // drained before more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
            }
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
    // The block and the analysis state refer to `info`, so it is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool WriteRenderedTrack(const std::string& path, const RenderedTrackData& track, std::string& error, float quality) {
    if (track.sampleRate <= 0 || track.loop.empty()) {
        error = "a track needs a sample rate, a loop of whole stereo frames, and an entry inside the loop";
        return false;
    }
    const std::string intro = EncodeVorbis(track.intro, track.sampleRate, 1, quality);
    const std::string loop = EncodeVorbis(track.loop, track.sampleRate, 2, quality);
    // An empty intro is allowed when the track has none; it is a failure only if there were
    // samples to encode.
    if (loop.empty() || (intro.empty() && !track.intro.empty())) {
        error = "the track cannot be encoded at this sample rate";
        return false;
    }
    const std::string bytes = RenderedTrackFile(track, intro, loop, error);
    return !bytes.empty() && ReplaceFile(path, bytes, error);
}

}  // namespace ws
