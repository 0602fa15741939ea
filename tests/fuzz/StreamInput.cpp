/*
 * Plays a fuzz input to FrameReader as a byte stream. The first byte picks Strict or Resync and
 * the piece size, and the rest is fed in pieces through feed. The same bytes are also copied into
 * room() and committed. playStream hands each frame read through feed to the caller and checks
 * that both ways of receiving give the same frames and break alike, and that feed never takes more
 * than it was given and keeps making progress. It also checks that zeros following the input never
 * leave the reader stuck.
 */
#include "tests/fuzz/StreamInput.h"

#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <vector>

namespace tavlo::fuzz {

using namespace protocol;

namespace {

struct Played {
    std::vector<Frame> frames;
    bool broken = false;
};

// The same stream received the way the driver receives it: straight into
// the reader's room, the frames viewed in place.
Played playInPlace(FrameReader::Mode mode, std::size_t piece, std::span<const std::uint8_t> rest)
{
    FrameReader reader(mode);
    Played played;
    while (!rest.empty()) {
        const std::span<std::uint8_t> room = reader.room();
        const std::size_t n = std::min({piece, rest.size(), room.size()});
        // rest is not empty and piece is at least 1, so n is 0 only when room is empty.
        fuzzCheck(n > 0, "the reader always has room after its frames are taken");
        std::copy(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n), room.begin());
        reader.commit(n);
        rest = rest.subspan(n);
        FrameView view;
        FrameReader::Result result;
        while ((result = reader.next(view)) == FrameReader::Result::Frame)
            played.frames.push_back(Frame{view.kind, view.sequence, {view.payload.begin(), view.payload.end()}});
        // After a break no more bytes are fed, just as playStream stops.
        if (result == FrameReader::Result::Broken) {
            played.broken = true;
            break;
        }
    }
    return played;
}

// std::equal with two ranges also requires the counts to match.
bool sameFrames(const std::vector<Frame>& a, const std::vector<Frame>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Frame& x, const Frame& y) {
        return x.kind == y.kind && x.sequence == y.sequence && x.payload == y.payload;
    });
}

}  // namespace

void playStream(const std::uint8_t* data, std::size_t size, const std::function<void(const Frame&)>& take)
{
    if (size == 0)
        return;
    const auto mode = (data[0] & 1) ? FrameReader::Mode::Resync : FrameReader::Mode::Strict;
    // Bit 0 picks the mode and the other seven bits set the piece size. For example, 0x05 gives
    // Resync with 1 + 2 * 97 = 195 bytes. Sizes run from 1 to 12320.
    const std::size_t piece = 1 + (data[0] >> 1) * 97;
    FrameReader reader(mode);
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    const Played inPlace = playInPlace(mode, piece, rest);
    std::vector<Frame> seen;
    std::size_t frames = 0;
    for (;;) {
        // For a one-byte input n is 0, so a single feed of nothing is tried.
        const std::size_t n = std::min(piece, rest.size());
        const std::size_t taken = reader.feed(rest.first(n));
        fuzzCheck(taken <= n, "feed takes no more than it was given");
        // feed may take less than n, and the rest resumes from what it took.
        rest = rest.subspan(taken);
        Frame frame;
        FrameReader::Result result;
        while ((result = reader.next(frame)) == FrameReader::Result::Frame) {
            fuzzCheck(frame.payload.size() <= kMaxPayload, "payload within its bound");
            take(frame);
            seen.push_back(frame);
            ++frames;
        }
        if (result == FrameReader::Result::Broken) {
            // Only Strict may break. Resync must go on whatever the bytes, which the message calls
            // a serial line.
            fuzzCheck(mode == FrameReader::Mode::Strict, "a serial line never breaks");
            fuzzCheck(inPlace.broken && sameFrames(seen, inPlace.frames),
                      "received in place, the stream gives the same frames and breaks alike");
            return;
        }
        if (rest.empty())
            break;
        // Progress: with room in the reader, feeding always takes something.
        fuzzCheck(taken > 0 || n == 0, "the reader makes progress");
    }
    // Each frame needs at least a header and a checksum, so the count is bounded by size /
    // (kHeaderSize + kChecksumSize), plus 1.
    fuzzCheck(frames <= size / (kHeaderSize + kChecksumSize) + 1, "no frame out of nothing");
    fuzzCheck(!inPlace.broken && sameFrames(seen, inPlace.frames),
              "received in place, the stream gives the same frames");

    // The stream goes on with zeros: whatever the input began, the reader
    // must take them until it has a whole frame or gives up, never stick.
    const std::vector<std::uint8_t> zeros(4096, 0);
    // Zeros are fed until more than kMaxFrameSize bytes have gone in, or until the reader breaks.
    for (std::size_t fed = 0; fed <= kMaxFrameSize;) {
        const std::size_t taken = reader.feed(zeros);
        fuzzCheck(taken > 0, "room for the rest of a frame");
        fed += taken;
        Frame frame;
        FrameReader::Result result;
        while ((result = reader.next(frame)) == FrameReader::Result::Frame)
            take(frame);
        if (result == FrameReader::Result::Broken)
            return;
    }
}

}  // namespace tavlo::fuzz
