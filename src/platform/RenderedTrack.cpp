#include "platform/RenderedTrack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include "platform/StbVorbisNames.h"
#include <stb/stb_vorbis.h>

namespace ws {

namespace {

// The file: this header, then the intro's Ogg Vorbis stream and the loop's. The checksum covers the
// header before it and every byte after the header.
constexpr std::array<char, 8> kMagic{'W', 'S', 'T', 'R', 'A', 'C', 'K', '2'};
constexpr std::size_t kHeaderBytes = 96;
constexpr std::size_t kChecksumAt = 72;
constexpr int kChannels = 2;
// No shipped track comes near an hour; the decoder counts frames in 32 bits.
constexpr uint64_t kMostFrames = uint64_t{1} << 30;

void Put(std::string& to, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

uint64_t Get(const unsigned char* from, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(from[i]) << (8 * i);
    return value;
}

bool ReadAt(int fd, unsigned char* to, std::size_t bytes, uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = pread(fd, to + done, bytes - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The checksum of the file's header (up to the checksum) and of its `bytes` bytes after the header,
// read a small piece at a time: checking a track costs no memory of the size of the track.
bool Checksum(int fd, const unsigned char* header, uint64_t bytes, uint64_t& hash) {
    hash = HashBytes(std::string_view(reinterpret_cast<const char*>(header), kChecksumAt));
    std::array<unsigned char, 16384> piece{};
    for (uint64_t at = 0; at < bytes;) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(piece.size(), bytes - at));
        if (!ReadAt(fd, piece.data(), n, kHeaderBytes + at)) return false;
        hash = HashBytes(std::string_view(reinterpret_cast<const char*>(piece.data()), n), hash);
        at += n;
    }
    return true;
}

}  // namespace

std::string RenderedTrackFile(const RenderedTrackData& track, std::string_view introOgg, std::string_view loopOgg, std::string& error) {
    if (track.sampleRate <= 0 || track.loop.empty() || track.intro.size() % kChannels || track.loop.size() % kChannels ||
        track.enterFrame >= track.loop.size() / kChannels || loopOgg.empty() || (track.intro.empty() != introOgg.empty())) {
        error = "a track needs a sample rate, a loop of whole stereo frames, and an entry inside the loop";
        return {};
    }
    std::string bytes(kMagic.begin(), kMagic.end());
    Put(bytes, static_cast<uint64_t>(track.sampleRate), 4);
    Put(bytes, kChannels, 4);
    Put(bytes, track.midiHash, 8);
    Put(bytes, track.soundFontBytes, 8);
    Put(bytes, track.intro.size() / kChannels, 8);
    Put(bytes, track.loop.size() / kChannels, 8);
    Put(bytes, track.enterFrame, 8);
    Put(bytes, introOgg.size(), 8);
    Put(bytes, loopOgg.size(), 8);
    uint64_t hash = HashBytes(bytes);
    hash = HashBytes(loopOgg, HashBytes(introOgg, hash));
    Put(bytes, hash, 8);
    bytes.resize(kHeaderBytes, '\0');
    bytes.append(introOgg);
    bytes.append(loopOgg);
    return bytes;
}

std::unique_ptr<RenderedTrack> RenderedTrack::Open(const std::string& path, uint64_t midiHash, uint64_t soundFontBytes, std::string& why) {
    std::unique_ptr<RenderedTrack> t(new RenderedTrack);
    t->path_ = path;
    t->file_ = std::fopen(path.c_str(), "rbe");
    if (!t->file_) {
        why = path + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    const int fd = fileno(t->file_);
    std::array<unsigned char, kHeaderBytes> header{};
    struct stat st {};
    if (!ReadAt(fd, header.data(), header.size(), 0) || fstat(fd, &st) != 0 || !std::equal(kMagic.begin(), kMagic.end(), header.begin())) {
        why = path + " is not a rendered track";
        return nullptr;
    }
    t->sampleRate_ = static_cast<int>(Get(&header[8], 4));
    const uint64_t channels = Get(&header[12], 4);
    t->introFrames_ = Get(&header[32], 8);
    t->loopFrames_ = Get(&header[40], 8);
    t->enterFrame_ = Get(&header[48], 8);
    t->introBytes_ = Get(&header[56], 8);
    t->loopBytes_ = Get(&header[64], 8);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (t->sampleRate_ <= 0 || channels != kChannels || t->loopFrames_ == 0 || t->loopFrames_ > kMostFrames || t->introFrames_ > kMostFrames ||
        t->enterFrame_ >= t->loopFrames_ || t->loopBytes_ == 0 || t->introBytes_ > size || t->loopBytes_ > size ||
        (t->introFrames_ == 0) != (t->introBytes_ == 0) || size != kHeaderBytes + t->introBytes_ + t->loopBytes_) {
        why = path + " is damaged: its header does not match its size";
        return nullptr;
    }
    if (Get(&header[16], 8) != midiHash || (soundFontBytes != 0 && Get(&header[24], 8) != soundFontBytes)) {
        why = path + " was rendered from another MIDI file or SoundFont";
        return nullptr;
    }
    uint64_t hash = 0;
    if (!Checksum(fd, header.data(), t->introBytes_ + t->loopBytes_, hash) || hash != Get(&header[kChecksumAt], 8)) {
        why = path + " is damaged: its checksum does not match";
        return nullptr;
    }
    t->introOffset_ = kHeaderBytes;
    t->loopOffset_ = kHeaderBytes + t->introBytes_;
    t->room_.reset(new char[kDecoderBytes]);  // left unwritten: only the pages the decoder uses become resident
    t->inIntro_ = t->introFrames_ > 0;
    t->at_ = t->inIntro_ ? 0 : t->enterFrame_;  // without an intro the loop starts where one would lead into it
    if (!t->StartStream(t->inIntro_)) {
        why = path + " is damaged: its music cannot be decoded";
        return nullptr;
    }
    return t;
}

RenderedTrack::~RenderedTrack() {
    CloseStream();
    if (file_) std::fclose(file_);
}

void RenderedTrack::CloseStream() {
    if (decoder_) stb_vorbis_close(decoder_);  // its memory is room_'s
    decoder_ = nullptr;
}

// The intro's stream, or the loop's from its beginning (from where the intro leads into it while the
// track has not yet come round, with at_ at that frame).
bool RenderedTrack::StartStream(bool intro) {
    CloseStream();
    if (std::fseek(file_, static_cast<long>(intro ? introOffset_ : loopOffset_), SEEK_SET) != 0) return false;
    const stb_vorbis_alloc room{room_.get(), static_cast<int>(kDecoderBytes)};
    int error = 0;
    decoder_ = stb_vorbis_open_file_section(file_, 0, &error, &room, static_cast<unsigned>(intro ? introBytes_ : loopBytes_));
    if (!decoder_) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(decoder_);
    if (info.channels != kChannels || static_cast<int>(info.sample_rate) != sampleRate_) {
        CloseStream();
        return false;
    }
    // Decoding the frames before the entry costs a moment, once a play, and no memory.
    std::array<int16_t, 1024 * kChannels> skipped{};
    for (uint64_t done = 0; done < at_;) {
        const int n = static_cast<int>(std::min<uint64_t>(1024, at_ - done));
        const int got = stb_vorbis_get_samples_short_interleaved(decoder_, kChannels, skipped.data(), n * kChannels);
        if (got <= 0) return false;
        done += static_cast<uint64_t>(got);
    }
    return true;
}

bool RenderedTrack::Render(int16_t* stereo, int frames) {
    bool ok = decoder_ != nullptr;
    std::size_t left = frames > 0 ? static_cast<std::size_t>(frames) : 0;
    while (left > 0) {
        const uint64_t end = inIntro_ ? introFrames_ : loopFrames_;
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, end - at_));
        std::size_t got = 0;
        while (ok && got < n) {
            const int g = stb_vorbis_get_samples_short_interleaved(decoder_, kChannels, stereo + got * kChannels, static_cast<int>((n - got) * kChannels));
            if (g <= 0) ok = false;  // the stream ends before its frames do: cut short
            else got += static_cast<std::size_t>(g);
        }
        if (!ok) std::fill_n(stereo, n * kChannels, int16_t{0});
        stereo += n * kChannels;
        left -= n;
        at_ += n;
        if (at_ == end) {
            at_ = inIntro_ ? enterFrame_ : 0;
            inIntro_ = false;
            ok = ok && StartStream(false);
        }
    }
    return ok;
}

}  // namespace ws
