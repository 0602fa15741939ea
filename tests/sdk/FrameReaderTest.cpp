/*
 * Tests crc32 against the standard check value and a bitwise definition, and FrameReader, which
 * assembles frames out of a byte stream. Bytes enter either through feed, which copies what fits
 * and returns the count taken, or by writing into room() and then calling commit. next then yields
 * a Frame or a FrameView that points into the reader's buffer, or reports NeedMore or Broken. In
 * Strict mode a damaged frame breaks the stream for good, while Resync mode skips the bad bytes,
 * counts them in skippedBytes and keeps the fault in lastFault. The reader never holds more than
 * kMaxFrameSize bytes.
 */
#include "sdk/protocol/Crc32.h"
#include "sdk/protocol/Frame.h"
#include "sdk/protocol/FrameReader.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace tavlo::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frameBytes(std::uint8_t kind, std::uint16_t seq, Bytes payload)
{
    // Builds a well-formed frame through encodeFrame, which the tests then split, join or damage.
    return encodeFrame(Frame{kind, seq, std::move(payload)});
}

TEST(Crc32, MatchesTheStandardCheckValue)
{
    constexpr std::string_view text = "123456789";
    const Bytes bytes(text.begin(), text.end());
    // 0xCBF43926 is the published CRC-32 check value for the ASCII text "123456789".
    EXPECT_EQ(crc32(bytes), 0xCBF43926u);
    // Continuing over two pieces gives the checksum of the whole.
    EXPECT_EQ(crc32(std::span(bytes).subspan(4), crc32(std::span(bytes).first(4))), 0xCBF43926u);
}

// The checksum bit by bit, as the polynomial defines it.
std::uint32_t bitwiseCrc32(const Bytes& bytes)
{
    // Standard reflected CRC-32: start at all ones, shift right with the polynomial 0xEDB88320,
    // and invert at the end.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

TEST(Crc32, AgreesWithTheBitwiseDefinitionForEveryLengthAndSplit)
{
    Bytes bytes;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 100; ++i) {
        // A linear congruential step gives the same bytes on every run, taking bits 16 to 23 of
        // the seed.
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    // Lengths 0 to 100, empty included. The split at length / 3 is 0 below 3, so an empty first
    // piece is also chained.
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const Bytes piece(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(crc32(piece), bitwiseCrc32(piece)) << "length " << length;
        const std::size_t split = length / 3;
        EXPECT_EQ(crc32(std::span(piece).subspan(split), crc32(std::span(piece).first(split))),
                  bitwiseCrc32(piece))
            << "length " << length << " split " << split;
    }
}

// Inputs of 64 bytes and more take the folding path where the processor
// has it; every length and alignment around its blocks of 16 and 64 bytes,
// and a whole full log batch, must agree with the definition.
TEST(Crc32, AgreesWithTheBitwiseDefinitionOverLongInputs)
{
    Bytes bytes;
    std::uint32_t seed = 777;
    // 36,100 bytes, enough for the 36,013-byte input checked at the end.
    for (int i = 0; i < 36'100; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    // Lengths 60 to 300 cross the 64-byte threshold and several 16- and 64-byte block edges.
    // Offsets 0, 1 and 7 shift the alignment of the data.
    for (std::size_t length = 60; length <= 300; ++length) {
        for (std::size_t offset : {0u, 1u, 7u}) {
            const Bytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
            ASSERT_EQ(crc32(piece), bitwiseCrc32(piece)) << "length " << length << " offset " << offset;
            // Splitting at half plus one makes both parts uneven for most lengths and puts the
            // seam away from block edges.
            const std::size_t split = length / 2 + 1;
            ASSERT_EQ(crc32(std::span(piece).subspan(split), crc32(std::span(piece).first(split))),
                      bitwiseCrc32(piece))
                << "length " << length << " split " << split;
        }
    }
    const Bytes batch(bytes.begin(), bytes.begin() + 10 + 3 + 36'000);
    EXPECT_EQ(crc32(batch), bitwiseCrc32(batch));
}

TEST(FrameReader, ReadsAFrameFedByteByByte)
{
    const Bytes bytes = frameBytes(7, 0xBEEF, {1, 2, 3});
    FrameReader reader(FrameReader::Mode::Strict);
    Frame frame;
    // Every byte but the last goes in one at a time, and each must be taken whole while the frame
    // stays incomplete.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        ASSERT_EQ(reader.feed(std::span(&bytes[i], 1)), 1u);
        ASSERT_EQ(reader.next(frame), FrameReader::Result::NeedMore) << "after byte " << i;
    }
    reader.feed(std::span(&bytes.back(), 1));
    ASSERT_EQ(reader.next(frame), FrameReader::Result::Frame);
    EXPECT_EQ(frame.kind, 7);
    EXPECT_EQ(frame.sequence, 0xBEEF);
    EXPECT_EQ(frame.payload, (Bytes{1, 2, 3}));
    // Nothing is left after the frame, so the next call again needs more.
    EXPECT_EQ(reader.next(frame), FrameReader::Result::NeedMore);
}

TEST(FrameReader, ReadsFramesThatArriveTogether)
{
    Bytes bytes = frameBytes(1, 1, {});
    // A maximum-size second frame makes the pair longer than one frame, so feed takes only
    // kMaxFrameSize bytes: all of the first frame and the start of the second.
    const Bytes second = frameBytes(2, 2, Bytes(kMaxPayload, 0xAB));
    bytes.insert(bytes.end(), second.begin(), second.end());
    FrameReader reader(FrameReader::Mode::Strict);
    const std::size_t taken = reader.feed(bytes);
    ASSERT_EQ(taken, kMaxFrameSize);
    Frame frame;
    ASSERT_EQ(reader.next(frame), FrameReader::Result::Frame);
    EXPECT_EQ(frame.kind, 1);
    EXPECT_TRUE(frame.payload.empty());
    // The part of the second frame that was taken is kept, but the frame is not complete yet.
    ASSERT_EQ(reader.next(frame), FrameReader::Result::NeedMore);
    // Taking the first frame freed room, so the rest of the stream now fits.
    reader.feed(std::span(bytes).subspan(taken));
    ASSERT_EQ(reader.next(frame), FrameReader::Result::Frame);
    EXPECT_EQ(frame.kind, 2);
    EXPECT_EQ(frame.payload.size(), kMaxPayload);
}

TEST(FrameReader, NeverHoldsMoreThanOneFrame)
{
    // Resync mode with bytes that never form a frame: feed stops at kMaxFrameSize and then takes
    // nothing more until next frees room.
    const Bytes flood(3 * kMaxFrameSize, 'S');
    FrameReader reader(FrameReader::Mode::Resync);
    EXPECT_EQ(reader.feed(flood), kMaxFrameSize);
    EXPECT_EQ(reader.feed(flood), 0u);
}

// The driver receives straight into the reader's room and reads each frame
// where it lies; the start of the next answer, read together with the end
// of one, waits there for the next call.
TEST(FrameReader, HandsOutFramesInPlaceAndKeepsWhatFollows)
{
    // A 36,003-byte payload, followed by a small frame that arrives in the same read.
    Bytes stream = frameBytes(0x84, 1, Bytes(36'003, 0x11));
    const Bytes second = frameBytes(0x82, 2, {9, 8, 7});
    stream.insert(stream.end(), second.begin(), second.end());
    FrameReader reader(FrameReader::Mode::Strict);
    // All of the first frame and three bytes of the second in one read.
    const std::size_t firstRead = stream.size() - second.size() + 3;
    std::span<std::uint8_t> room = reader.room();
    ASSERT_GE(room.size(), firstRead);
    std::copy(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(firstRead), room.begin());
    reader.commit(firstRead);

    FrameView view;
    ASSERT_EQ(reader.next(view), FrameReader::Result::Frame);
    EXPECT_EQ(view.kind, 0x84);
    EXPECT_EQ(view.payload.size(), 36'003u);
    // The view's payload points into the room's memory, so the frame is read without a copy.
    EXPECT_TRUE(view.payload.data() >= room.data() && view.payload.data() < room.data() + room.size())
        << "the payload is read where it arrived";
    EXPECT_EQ(std::count(view.payload.begin(), view.payload.end(), 0x11), 36'003);
    EXPECT_EQ(reader.next(view), FrameReader::Result::NeedMore);
    // The three bytes of the second frame read with the first stay held for the next commit.
    EXPECT_EQ(reader.held(), 3u);

    room = reader.room();
    // Room shrinks by what is held, so the held bytes plus the room never exceed one frame.
    EXPECT_EQ(room.size(), kMaxFrameSize - 3) << "room for a whole frame after the part held";
    std::copy(stream.begin() + static_cast<std::ptrdiff_t>(firstRead), stream.end(), room.begin());
    reader.commit(stream.size() - firstRead);
    ASSERT_EQ(reader.next(view), FrameReader::Result::Frame);
    EXPECT_EQ(view.kind, 0x82);
    EXPECT_EQ(view.sequence, 2);
    EXPECT_EQ(Bytes(view.payload.begin(), view.payload.end()), (Bytes{9, 8, 7}));
    EXPECT_EQ(reader.held(), 0u);
}

// Frames of every size arriving in reads of every size: the room is never
// more than a frame's worth, always enough to go on, and the frames come
// out whole and in order.
TEST(FrameReader, ReceivesAStreamOfFramesThroughItsRoom)
{
    Bytes stream;
    std::vector<std::size_t> sizes;
    // Sizes go 0, 7, 28, 91 and so on, each one three times the last plus 7, up to kMaxPayload.
    // Each payload is filled with its size as a byte and numbered by its index, so both order and
    // content can be checked.
    for (std::size_t size = 0; size <= kMaxPayload; size = size * 3 + 7) {
        const Bytes frame = frameBytes(1, static_cast<std::uint16_t>(sizes.size()),
                                       Bytes(size, static_cast<std::uint8_t>(size)));
        stream.insert(stream.end(), frame.begin(), frame.end());
        sizes.push_back(size);
    }
    // Reads range from a single byte to more than a whole frame, and each is cut to the room on
    // offer.
    for (const std::size_t piece : {1u, 13u, 4096u, 70'000u}) {
        FrameReader reader(FrameReader::Mode::Strict);
        std::size_t at = 0;
        std::size_t frames = 0;
        while (at < stream.size()) {
            const std::span<std::uint8_t> room = reader.room();
            ASSERT_GT(room.size(), 0u) << "piece " << piece;
            ASSERT_LE(room.size() + reader.held(), kMaxFrameSize) << "piece " << piece;
            const std::size_t n = std::min({piece, room.size(), stream.size() - at});
            std::copy(stream.begin() + static_cast<std::ptrdiff_t>(at),
                      stream.begin() + static_cast<std::ptrdiff_t>(at + n), room.begin());
            reader.commit(n);
            at += n;
            FrameView view;
            // Takes out every frame that is complete after each commit before the next read.
            while (reader.next(view) == FrameReader::Result::Frame) {
                ASSERT_LT(frames, sizes.size());
                EXPECT_EQ(view.sequence, frames);
                EXPECT_EQ(view.payload.size(), sizes[frames]);
                EXPECT_EQ(std::count(view.payload.begin(), view.payload.end(),
                                     static_cast<std::uint8_t>(sizes[frames])),
                          static_cast<std::ptrdiff_t>(sizes[frames]));
                ++frames;
            }
        }
        EXPECT_EQ(frames, sizes.size()) << "piece " << piece;
    }
}

// In a frame with a 4-byte payload the cases place the magic at 0 and 1, the version at 2 and the
// kind at 3, the length in bytes 6 to 9 and the checksum at 15. Changing the kind gives
// BadChecksum, so the checksum covers it.
struct DamageCase {
    const char* name;
    std::size_t offset;  // byte to change in a frame with a 4-byte payload
    std::uint8_t flip;  // bits to invert
    FrameReader::Fault fault;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedFrame : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFrame, BreaksAStrictStreamForGood)
{
    Bytes bytes = frameBytes(3, 9, {10, 20, 30, 40});
    bytes[GetParam().offset] ^= GetParam().flip;
    FrameReader reader(FrameReader::Mode::Strict);
    reader.feed(bytes);
    Frame frame;
    EXPECT_EQ(reader.next(frame), FrameReader::Result::Broken);
    EXPECT_EQ(reader.lastFault(), GetParam().fault);
    // A good frame after the damage is not taken either.
    const Bytes good = frameBytes(3, 10, {});
    reader.feed(good);
    // Once Strict mode reports Broken, even a well-formed frame fed later stays refused.
    EXPECT_EQ(reader.next(frame), FrameReader::Result::Broken);
}

TEST_P(DamagedFrame, IsSkippedOnASerialLine)
{
    Bytes bytes = frameBytes(3, 9, {10, 20, 30, 40});
    bytes[GetParam().offset] ^= GetParam().flip;
    const Bytes good = frameBytes(4, 10, {5});
    bytes.insert(bytes.end(), good.begin(), good.end());
    FrameReader reader(FrameReader::Mode::Resync);
    reader.feed(bytes);
    Frame frame;
    // The damaged frame is skipped and the good one behind it is returned. lastFault still records
    // what was skipped.
    ASSERT_EQ(reader.next(frame), FrameReader::Result::Frame);
    EXPECT_EQ(frame.kind, 4);
    EXPECT_EQ(frame.sequence, 10);
    EXPECT_EQ(reader.lastFault(), GetParam().fault);
    EXPECT_GT(reader.skippedBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFrame,
    testing::Values(DamageCase{"FirstMagicByte", 0, 0x01, FrameReader::Fault::BadMagic},
                    DamageCase{"SecondMagicByte", 1, 0x01, FrameReader::Fault::BadMagic},
                    DamageCase{"Version", 2, 0x03, FrameReader::Fault::BadVersion},
                    DamageCase{"Kind", 3, 0x07, FrameReader::Fault::BadChecksum},
                    DamageCase{"Payload", 12, 0xFF, FrameReader::Fault::BadChecksum},
                    DamageCase{"Checksum", 15, 0xFF, FrameReader::Fault::BadChecksum},
                    DamageCase{"HugeLength", 9, 0x7F, FrameReader::Fault::Oversized}),
    tavlo::test::CaseName{});

TEST(FrameReader, RefusesAnOversizedLengthBeforeItsBodyArrives)
{
    Bytes header = frameBytes(1, 1, {});
    header.resize(kHeaderSize);
    // The length is written into bytes 6 to 9, low byte first. Only the header is fed, so
    // Oversized must come from the length alone, with no payload present.
    const std::uint32_t tooLong = kMaxPayload + 1;
    for (int i = 0; i < 4; ++i)
        header[6 + i] = static_cast<std::uint8_t>(tooLong >> (8 * i));
    FrameReader reader(FrameReader::Mode::Strict);
    reader.feed(header);
    Frame frame;
    EXPECT_EQ(reader.next(frame), FrameReader::Result::Broken);
    EXPECT_EQ(reader.lastFault(), FrameReader::Fault::Oversized);
}

TEST(FrameReader, WaitsForTheRestOfATruncatedFrame)
{
    const Bytes bytes = frameBytes(5, 5, Bytes(100, 1));
    FrameReader reader(FrameReader::Mode::Strict);
    // One byte short of the frame: the reader waits for more data and reports no fault.
    reader.feed(std::span(bytes).first(bytes.size() - 1));
    Frame frame;
    EXPECT_EQ(reader.next(frame), FrameReader::Result::NeedMore);
    EXPECT_EQ(reader.lastFault(), FrameReader::Fault::None);
}

}  // namespace
}  // namespace tavlo::protocol
