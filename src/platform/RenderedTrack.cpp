#include "platform/RenderedTrack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/FileWrite.h"

namespace ws {

namespace {

// The file: this header, then the intro's frames and the loop's, 16-bit little-endian, left then right.
constexpr std::array<char, 8> kMagic{'W', 'S', 'T', 'R', 'A', 'C', 'K', '1'};
constexpr std::size_t kHeaderBytes = 64;
constexpr int kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(int16_t);

void Put(std::string& to, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

uint64_t Get(const unsigned char* from, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(from[i]) << (8 * i);
    return value;
}

void PutSamples(std::string& to, const std::vector<int16_t>& samples) {
    for (int16_t s : samples) Put(to, static_cast<uint16_t>(s), 2);
}

}  // namespace

uint64_t HashBytes(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

bool WriteRenderedTrack(const std::string& path, const RenderedTrackData& track, std::string& error) {
    if (track.sampleRate <= 0 || track.loop.empty() || track.intro.size() % kChannels || track.loop.size() % kChannels ||
        track.enterFrame >= track.loop.size() / kChannels) {
        error = "a track needs a sample rate, a loop of whole stereo frames, and an entry inside the loop";
        return false;
    }
    std::string bytes(kMagic.begin(), kMagic.end());
    Put(bytes, static_cast<uint64_t>(track.sampleRate), 4);
    Put(bytes, kChannels, 4);
    Put(bytes, track.midiHash, 8);
    Put(bytes, track.soundFontBytes, 8);
    Put(bytes, track.intro.size() / kChannels, 8);
    Put(bytes, track.loop.size() / kChannels, 8);
    Put(bytes, track.enterFrame, 8);
    bytes.resize(kHeaderBytes, '\0');
    bytes.reserve(kHeaderBytes + (track.intro.size() + track.loop.size()) * sizeof(int16_t));
    PutSamples(bytes, track.intro);
    PutSamples(bytes, track.loop);
    return ReplaceFile(path, bytes, error);
}

std::unique_ptr<RenderedTrack> RenderedTrack::Open(const std::string& path, uint64_t midiHash, uint64_t soundFontBytes, std::string& why) {
    std::unique_ptr<RenderedTrack> t(new RenderedTrack);
    t->fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (t->fd_ < 0) {
        why = path + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    std::array<unsigned char, kHeaderBytes> header{};
    struct stat st {};
    if (pread(t->fd_, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()) || fstat(t->fd_, &st) != 0 ||
        !std::equal(kMagic.begin(), kMagic.end(), header.begin())) {
        why = path + " is not a rendered track";
        return nullptr;
    }
    t->sampleRate_ = static_cast<int>(Get(&header[8], 4));
    const uint64_t channels = Get(&header[12], 4);
    t->introFrames_ = Get(&header[32], 8);
    t->loopFrames_ = Get(&header[40], 8);
    t->enterFrame_ = Get(&header[48], 8);
    const uint64_t limit = static_cast<uint64_t>(st.st_size) / kFrameBytes;  // no count can be larger than this
    if (t->sampleRate_ <= 0 || channels != kChannels || t->loopFrames_ == 0 || t->loopFrames_ > limit || t->introFrames_ > limit ||
        t->enterFrame_ >= t->loopFrames_ ||
        static_cast<uint64_t>(st.st_size) != kHeaderBytes + (t->introFrames_ + t->loopFrames_) * kFrameBytes) {
        why = path + " is damaged: its header does not match its size";
        return nullptr;
    }
    if (Get(&header[16], 8) != midiHash || (soundFontBytes != 0 && Get(&header[24], 8) != soundFontBytes)) {
        why = path + " was rendered from another MIDI file or SoundFont";
        return nullptr;
    }
    t->inIntro_ = t->introFrames_ > 0;
    t->at_ = t->inIntro_ ? 0 : t->enterFrame_;
    return t;
}

RenderedTrack::~RenderedTrack() {
    if (fd_ >= 0) close(fd_);
}

// The file's frames [frame, frame + frames) into `to`, in this machine's byte order.
bool RenderedTrack::Read(uint64_t frame, int16_t* to, std::size_t frames) {
    const std::size_t bytes = frames * kFrameBytes;
    const off_t offset = static_cast<off_t>(kHeaderBytes + frame * kFrameBytes);
    auto* raw = reinterpret_cast<unsigned char*>(to);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = pread(fd_, raw + done, bytes - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < frames * kChannels; ++i) to[i] = static_cast<int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    return true;
}

bool RenderedTrack::Render(int16_t* stereo, int frames) {
    bool ok = true;
    std::size_t left = frames > 0 ? static_cast<std::size_t>(frames) : 0;
    while (left > 0) {
        const uint64_t end = inIntro_ ? introFrames_ : loopFrames_;
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, end - at_));
        ok = ok && Read(inIntro_ ? at_ : introFrames_ + at_, stereo, n);
        if (!ok) std::fill_n(stereo, n * kChannels, int16_t{0});
        stereo += n * kChannels;
        left -= n;
        at_ += n;
        if (at_ == end) {
            at_ = inIntro_ ? enterFrame_ : 0;
            inIntro_ = false;
        }
    }
    return ok;
}

}  // namespace ws
