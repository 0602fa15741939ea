/*
 * Keeps held bytes as the window [start_, end_) in a buffer of two frame sizes, filled by feed()
 * or by room() and commit(). next() checks the held bytes in order (magic, version, length,
 * checksum) and hands a good frame out in place. Each failed check goes through fault(), which in
 * Strict mode empties the buffer and refuses everything until reset(), and in Resync mode drops
 * bytes up to the next magic pair so next() can try again.
 */
#include "sdk/protocol/FrameReader.h"

#include "sdk/protocol/Crc32.h"

#include <algorithm>
#include <cstring>

namespace tavlo::protocol {

namespace {

// Assembles `bytes` bytes at p, least significant first; e.g. the bytes 0x34 0x12 give 0x1234.
std::uint32_t littleEndian(const std::uint8_t* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

}  // namespace

FrameReader::FrameReader(Mode mode) : mode_(mode), buffer_(2 * kMaxFrameSize) {}

std::span<std::uint8_t> FrameReader::room()
{
    // With nothing held, the window goes back to the front, so no move is needed.
    if (start_ == end_)
        start_ = end_ = 0;
    // The room offered is capped so that the held bytes never exceed one frame.
    const std::size_t wanted = kMaxFrameSize - held();
    if (buffer_.size() - end_ < wanted) {
        // Only the start of a frame is ever held here, so this moves little.
        std::memmove(buffer_.data(), buffer_.data() + start_, held());
        end_ -= start_;
        start_ = 0;
    }
    return std::span(buffer_.data() + end_, wanted);
}

void FrameReader::commit(std::size_t n)
{
    if (broken_)
        return;  // a broken stream swallows everything
    // Clamped to what room() could offer, so an oversized count cannot push end_ past one frame's
    // worth.
    end_ += std::min(n, kMaxFrameSize - held());
}

std::size_t FrameReader::feed(std::span<const std::uint8_t> bytes)
{
    if (broken_)
        return bytes.size();
    const std::span<std::uint8_t> space = room();
    const std::size_t taken = std::min(space.size(), bytes.size());
    if (taken > 0)
        std::memcpy(space.data(), bytes.data(), taken);
    commit(taken);
    return taken;
}

void FrameReader::reset()
{
    start_ = end_ = 0;
    broken_ = false;
    lastFault_ = Fault::None;
}

// Drops the first byte and everything up to the next possible frame start.
void FrameReader::skipToMagic()
{
    const std::uint8_t* const first = buffer_.data() + start_;
    const std::uint8_t* const last = buffer_.data() + end_;
    const std::uint8_t* it = first + 1;
    while (it != last) {
        it = std::find(it, last, kMagic0);
        // Stops at magic0 followed by magic1, or at magic0 as the last byte held, since its
        // partner may still arrive.
        if (it == last || it + 1 == last || *(it + 1) == kMagic1)
            break;
        ++it;
    }
    const auto dropped = static_cast<std::size_t>(it - first);
    skipped_ += dropped;
    start_ += dropped;
}

void FrameReader::fault(Fault f)
{
    lastFault_ = f;
    if (mode_ == Mode::Strict) {
        broken_ = true;
        start_ = end_ = 0;
    } else {
        skipToMagic();
    }
}

FrameReader::Result FrameReader::next(FrameView& frame)
{
    while (!broken_) {
        const std::uint8_t* const p = buffer_.data() + start_;
        const std::size_t n = held();
        // Each header byte is checked as soon as it is held, so a bad stream is caught before a
        // whole header has arrived.
        if (n >= 1 && p[0] != kMagic0) {
            fault(Fault::BadMagic);
            continue;
        }
        if (n >= 2 && p[1] != kMagic1) {
            fault(Fault::BadMagic);
            continue;
        }
        if (n >= 3 && p[2] != kProtocolVersion) {
            fault(Fault::BadVersion);
            continue;
        }
        if (n < kHeaderSize)
            return Result::NeedMore;

        const std::uint32_t length = littleEndian(p + 6, 4);
        if (length > kMaxPayload) {
            fault(Fault::Oversized);
            continue;
        }
        const std::size_t total = kHeaderSize + length + kChecksumSize;
        if (n < total)
            return Result::NeedMore;
        // The checksum covers header and payload, as encodeFrame computes it.
        if (littleEndian(p + kHeaderSize + length, 4) != crc32(std::span(p, kHeaderSize + length))) {
            fault(Fault::BadChecksum);
            continue;
        }
        frame.kind = p[3];
        frame.sequence = static_cast<std::uint16_t>(littleEndian(p + 4, 2));
        frame.payload = std::span(p + kHeaderSize, length);
        start_ += total;
        return Result::Frame;
    }
    return Result::Broken;
}

FrameReader::Result FrameReader::next(Frame& frame)
{
    FrameView view;
    const Result result = next(view);
    if (result == Result::Frame) {
        frame.kind = view.kind;
        frame.sequence = view.sequence;
        frame.payload.assign(view.payload.begin(), view.payload.end());
    }
    return result;
}

}  // namespace tavlo::protocol
