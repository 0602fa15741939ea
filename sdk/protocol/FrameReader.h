#pragma once

#include "sdk/protocol/Frame.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlo::protocol {

// A frame as it lies in the reader's buffer: its payload is read in place.
// It stays valid until the reader is next fed, asked for room or reset.
struct FrameView {
    std::uint8_t kind = 0;
    std::uint16_t sequence = 0;
    std::span<const std::uint8_t> payload;
};

// Cuts frames out of a byte stream. It never holds more than one frame's
// worth of bytes (kMaxFrameSize): feed() takes only what fits, and the caller
// takes frames out with next() before feeding more.
//
// The reader is also the receive buffer of a link that outlives one exchange:
// bytes are received straight into its room() and handed over with commit(),
// and a frame is handed out as a view of the buffer, so that a payload is
// never copied on its way from the socket to its decoder. Bytes after a
// frame (the start of the next answer, read together with the end of this
// one) stay for the next call.
//
// A stream link (TCP) is strict: the first bad byte ends the stream for good,
// since nothing after it can be trusted. A serial line resynchronises: bad
// bytes are skipped up to the next magic, because line noise and the leftovers
// of an abandoned exchange are normal there.
class FrameReader {
public:
    enum class Mode { Strict, Resync };
    enum class Result { Frame, NeedMore, Broken };
    enum class Fault { None, BadMagic, BadVersion, Oversized, BadChecksum };

    explicit FrameReader(Mode mode);

    // Takes as many bytes as fit into the buffer; returns how many it took.
    std::size_t feed(std::span<const std::uint8_t> bytes);
    // The free space after the bytes held, as much as may still be taken;
    // write received bytes there and pass their number to commit().
    std::span<std::uint8_t> room();
    void commit(std::size_t n);

    // The next whole frame, copied out of the buffer.
    Result next(Frame& frame);
    // The next whole frame, in place.
    Result next(FrameView& frame);

    // The last fault seen; in strict mode the one that broke the stream.
    Fault lastFault() const { return lastFault_; }
    std::size_t skippedBytes() const { return skipped_; }
    // Bytes held that no frame has taken yet.
    std::size_t held() const { return end_ - start_; }
    void reset();

private:
    void skipToMagic();
    void fault(Fault f);

    Mode mode_;
    // Twice a frame, so that room for a whole frame after a partial one is
    // nearly always there without moving the partial one to the front.
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;  // first byte held
    std::size_t end_ = 0;    // one past the last byte held
    Fault lastFault_ = Fault::None;
    bool broken_ = false;
    std::size_t skipped_ = 0;
};

}  // namespace tavlo::protocol
