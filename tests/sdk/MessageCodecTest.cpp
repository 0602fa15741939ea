/*
 * Checks the message codec from both sides. Each request and reply is built into a frame, decoded
 * back and compared, then changed by a byte to see it refused. Requests go through requestFrame
 * and decodeRequest; replies go through replyFrame, encodeReplyFrame and decodeReply. decodeReply
 * is keyed by the operation because a reply's kind carries kReplyFlag. Log batch replies are also
 * read by viewLogBatchReply, which must accept and refuse the same payloads as decodeReply and see
 * the same records in place. Payloads built by hand with WireWriter test the bounds on counts,
 * text lengths and fixed sizes.
 */
#include "sdk/protocol/MessageCodec.h"
#include "sdk/protocol/WireWriter.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace tavlo::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills every word with a value far from zero whose sign depends on the index. For example, i = 1
// gives 7919 + 1000000 = 1007919, and i = 3 gives 23757 - 1000000 = -976243. The two ends of the
// int32 range are then put in, so both the sign and the full width of each word must survive
// encoding. Index 353 must lie inside the array.
EnrolmentWords sampleWords()
{
    EnrolmentWords words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::int32_t>(i * 7919) - 1000000 * (i % 3 == 0 ? 1 : -1);
    words[0] = INT32_MIN;
    words[353] = INT32_MAX;
    return words;
}

// One named request for the round trip; PrintTo makes gtest print the name rather than the
// request's bytes.
struct RequestCase {
    const char* name;
    Request request;
    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class RequestRoundTrip : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestRoundTrip, DecodesToWhatWasEncoded)
{
    const Frame frame = requestFrame(GetParam().request, 42);
    // Only the kind byte and the payload reach the decoder, so the whole request must be
    // recoverable from those two.
    const auto decoded = decodeRequest(frame.kind, frame.payload);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, GetParam().request);
}

TEST_P(RequestRoundTrip, RefusesAPayloadOneByteShortOrLong)
{
    const Frame frame = requestFrame(GetParam().request, 42);
    // A trailing zero byte must be refused, so the decoder checks the exact length rather than
    // ignoring what follows.
    Bytes longer = frame.payload;
    longer.push_back(0);
    EXPECT_FALSE(decodeRequest(frame.kind, longer).has_value());
    // Requests with no body, such as GetClock, ClearLogs and BeginUserRead, have no byte to cut.
    if (!frame.payload.empty()) {
        const Bytes shorter(frame.payload.begin(), frame.payload.end() - 1);
        EXPECT_FALSE(decodeRequest(frame.kind, shorter).has_value());
    }
}

// Some values lie outside what a calendar or a count would allow, such as month 13 and second 61
// in SetClock and a negative first Hello field, yet the round trip must hold, so the codec carries
// these fields unchecked. ConfirmLog's 4000000000 lies above INT32_MAX and survives only in an
// unsigned 32-bit or wider field.
INSTANTIATE_TEST_SUITE_P(
    AllOperations, RequestRoundTrip,
    testing::Values(
        RequestCase{"Hello", HelloRequest{-5, 123456}},
        RequestCase{"Bye", ByeRequest{800000}},
        RequestCase{"BeginLogReadNew", BeginLogReadRequest{true}},
        RequestCase{"BeginLogReadAll", BeginLogReadRequest{false}},
        RequestCase{"NextLogBatch", NextLogBatchRequest{1000}},
        RequestCase{"GetStatus", GetStatusRequest{8}},
        RequestCase{"SetEnabled", SetEnabledRequest{true}},
        RequestCase{"BeginUserRead", BeginUserReadRequest{}},
        RequestCase{"NextUserBatch", NextUserBatchRequest{17}},
        RequestCase{"ReadEnrolment", ReadEnrolmentRequest{{12, 1, 3}}},
        RequestCase{"WriteEnrolment", WriteEnrolmentRequest{{12, 1, 3}, 2, sampleWords(), -77}},
        RequestCase{"DeleteEnrolment", DeleteEnrolmentRequest{{12, 1, 12}}},
        RequestCase{"ReadEnrolmentRaw", ReadEnrolmentRawRequest{3, 1}},
        RequestCase{"WriteEnrolmentRaw", WriteEnrolmentRawRequest{3, 1, 1, 0, 4321}},
        RequestCase{"GetClock", GetClockRequest{}},
        RequestCase{"SetClock", SetClockRequest{{1950, 13, 32, 24, 60, 61}}},
        RequestCase{"SetPrivilege", SetPrivilegeRequest{{12, 1, 3}, 0}},
        RequestCase{"ClearLogs", ClearLogsRequest{}},
        RequestCase{"ConfirmLog", ConfirmLogRequest{4000000000u, 1500}}),
    tavlo::test::CaseName{});

// Replies are decoded against the operation they answer, so each case names the Op next to the
// reply.
struct ReplyCase {
    const char* name;
    Op op;
    Reply reply;
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyRoundTrip : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyRoundTrip, DecodesToWhatWasEncoded)
{
    const Frame frame = replyFrame(GetParam().op, GetParam().reply, 7);
    // A reply's kind byte is the operation's byte with kReplyFlag set.
    EXPECT_EQ(frame.kind, static_cast<std::uint8_t>(GetParam().op) | kReplyFlag);
    const auto decoded = decodeReply(GetParam().op, frame.payload);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, GetParam().reply);
}

TEST_P(ReplyRoundTrip, IsFramedInPlaceAsAWholeFrameWouldBe)
{
    // encodeReplyFrame writes the frame directly, and its bytes must equal those of building a
    // Frame and encoding it. The two bytes of 0xA55A differ, so a swapped byte order would show.
    EXPECT_EQ(encodeReplyFrame(GetParam().op, GetParam().reply, 0xA55A),
              encodeFrame(replyFrame(GetParam().op, GetParam().reply, 0xA55A)));
}

TEST_P(ReplyRoundTrip, RefusesATrailingByte)
{
    // This applies to refusals too: an Ack reply followed by one byte must be refused.
    Bytes payload = encodeReply(GetParam().op, GetParam().reply);
    payload.push_back(1);
    EXPECT_FALSE(decodeReply(GetParam().op, payload).has_value());
}

// Builds n records whose first field counts up from 0, whose third cycles 0 to 3 and whose seconds
// cycle 0 to 60. For example, i = 65 gives 65, 1, 1 and second 4. No two neighbours are equal, so
// a dropped or reordered record shows in the comparison.
std::vector<LogRecord> manyRecords(std::size_t n)
{
    std::vector<LogRecord> records(n);
    for (std::size_t i = 0; i < n; ++i)
        records[i] = LogRecord{static_cast<std::int32_t>(i), 1, static_cast<std::int32_t>(i % 4),
                               {2024, 2, 29, 23, 59, static_cast<std::int32_t>(i % 61)}};
    return records;
}

// HelloOk's text holds multi-byte UTF-8 letters that must come back unchanged. Refused, NotFound
// and Invalid replies carry only an Ack.
INSTANTIATE_TEST_SUITE_P(
    AllOperations, ReplyRoundTrip,
    testing::Values(
        ReplyCase{"HelloOk", Op::Hello, {Status::Ok, HelloReply{3, "Tavlo T-1 öğ"}}},
        ReplyCase{"HelloRefused", Op::Hello, {Status::Refused, Ack{}}},
        ReplyCase{"Bye", Op::Bye, {Status::Ok, Ack{}}},
        ReplyCase{"BeginLogRead", Op::BeginLogRead, {Status::Ok, BeginLogReadReply{10, 799990}}},
        ReplyCase{"FullLogBatch", Op::NextLogBatch, {Status::Ok, LogBatchReply{manyRecords(kMaxLogBatch)}}},
        ReplyCase{"LastLogBatch", Op::NextLogBatch, {Status::Ok, LogBatchReply{}}},
        ReplyCase{"Status", Op::GetStatus, {Status::Ok, StatusReply{-1}}},
        ReplyCase{"StatusNotFound", Op::GetStatus, {Status::NotFound, Ack{}}},
        ReplyCase{"SetEnabled", Op::SetEnabled, {Status::Ok, Ack{}}},
        ReplyCase{"BeginUserRead", Op::BeginUserRead, {Status::Ok, BeginUserReadReply{5}}},
        ReplyCase{"UserBatch", Op::NextUserBatch,
                  {Status::Ok, UserBatchReply{{{1, 0, 3, 1}, {1, 1, 3, 1}, {99, 11, 0, 0}}}}},
        ReplyCase{"ReadEnrolment", Op::ReadEnrolment,
                  {Status::Ok, EnrolmentReply{1, sampleWords(), 5555}}},
        ReplyCase{"WriteEnrolmentInvalid", Op::WriteEnrolment, {Status::Invalid, Ack{}}},
        ReplyCase{"DeleteEnrolment", Op::DeleteEnrolment, {Status::Ok, Ack{}}},
        ReplyCase{"ReadEnrolmentRaw", Op::ReadEnrolmentRaw, {Status::Ok, EnrolmentRawReply{3, 1, 77}}},
        ReplyCase{"WriteEnrolmentRaw", Op::WriteEnrolmentRaw, {Status::Ok, Ack{}}},
        ReplyCase{"GetClock", Op::GetClock, {Status::Ok, ClockReply{{2026, 12, 31, 23, 59, 58}, 4}}},
        ReplyCase{"SetClock", Op::SetClock, {Status::Ok, Ack{}}},
        ReplyCase{"SetPrivilege", Op::SetPrivilege, {Status::Ok, Ack{}}},
        ReplyCase{"ClearLogs", Op::ClearLogs, {Status::Ok, Ack{}}},
        ReplyCase{"ConfirmLog", Op::ConfirmLog, {Status::Ok, StatusReply{1500}}}),
    tavlo::test::CaseName{});

TEST(MessageCodec, AFullLogBatchFitsInOneFrame)
{
    const Frame frame = replyFrame(Op::NextLogBatch,
                                   {Status::Ok, LogBatchReply{manyRecords(kMaxLogBatch)}}, 1);
    // A batch of kMaxLogBatch records must still fit kMaxPayload, and the encoded frame adds only
    // the header and the checksum to it.
    EXPECT_LE(frame.payload.size(), kMaxPayload);
    EXPECT_EQ(encodeFrame(frame).size(), kHeaderSize + frame.payload.size() + kChecksumSize);
}

// Writes a status byte of 0, a 16-bit count and itemBytes zero bytes, so the count can be set
// apart from the bytes behind it. Log records take 36 bytes and user entries 16 in the cases
// below, so countedPayload(2, 2 * 36 + 18) holds two and a half records.
Bytes countedPayload(std::uint16_t count, std::size_t itemBytes)
{
    WireWriter w;
    w.u8(0);
    w.u16(count);
    w.raw(Bytes(itemBytes, 0));
    return w.take();
}

struct LogBatchCase {
    const char* name;
    Bytes payload;
    // Whether both readers must accept the payload.
    bool taken;
    friend void PrintTo(const LogBatchCase& c, std::ostream* os) { *os << c.name; }
};

class LogBatchInPlace : public testing::TestWithParam<LogBatchCase> {};

// The driver reads log batches where they arrived; it must take and refuse
// exactly what the general decoder does, and see the same records.
TEST_P(LogBatchInPlace, AgreesWithTheDecoder)
{
    const std::optional<LogBatchAnswer> view = viewLogBatchReply(GetParam().payload);
    const std::optional<Reply> reply = decodeReply(Op::NextLogBatch, GetParam().payload);
    // Both readers must agree on acceptance before anything else is compared.
    ASSERT_EQ(view.has_value(), GetParam().taken);
    ASSERT_EQ(reply.has_value(), GetParam().taken);
    if (!view)
        return;
    EXPECT_EQ(view->status, reply->status);
    const auto* batch = std::get_if<LogBatchReply>(&reply->body);
    // A refusal decodes to an Ack rather than a LogBatchReply, so the view must then show no
    // records.
    const std::vector<LogRecord> expected = batch ? batch->records : std::vector<LogRecord>{};
    std::vector<LogRecord> seen;
    for (std::size_t i = 0; i < view->records.size(); ++i)
        seen.push_back(view->records[i]);
    EXPECT_EQ(seen, expected);
    // The records are viewed inside the payload, not copied out of it.
    if (!seen.empty()) {
        // The records begin at offset 3, after one status byte and two count bytes.
        EXPECT_EQ(view->records.bytes().data(), GetParam().payload.data() + 3);
    }
}

// A lone Invalid status byte is accepted with no records, but the same status with a body is
// refused. Also refused by both readers are: a zero status with no count, a count above
// kMaxLogBatch even with the bytes to back it, a count of 500 over one record's bytes, and half a
// record past the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogBatchInPlace,
    testing::Values(
        LogBatchCase{"Full", encodeReply(Op::NextLogBatch, {Status::Ok, LogBatchReply{manyRecords(kMaxLogBatch)}}),
                     true},
        LogBatchCase{"One", encodeReply(Op::NextLogBatch, {Status::Ok, LogBatchReply{manyRecords(1)}}), true},
        LogBatchCase{"Empty", encodeReply(Op::NextLogBatch, {Status::Ok, LogBatchReply{}}), true},
        LogBatchCase{"Refused", {static_cast<std::uint8_t>(Status::Invalid)}, true},
        LogBatchCase{"RefusalWithABody", {static_cast<std::uint8_t>(Status::Invalid), 0, 0}, false},
        LogBatchCase{"UnknownStatus", {9, 0, 0}, false},
        LogBatchCase{"NoCount", {0}, false},
        LogBatchCase{"CountAboveItsBound", countedPayload(kMaxLogBatch + 1, (kMaxLogBatch + 1) * 36), false},
        LogBatchCase{"CountAboveThePayload", countedPayload(500, 36), false},
        LogBatchCase{"HalfARecordMore", countedPayload(2, 2 * 36 + 18), false}),
    tavlo::test::CaseName{});

struct BadPayloadCase {
    const char* name;
    Op op;
    Bytes payload;
    friend void PrintTo(const BadPayloadCase& c, std::ostream* os) { *os << c.name; }
};

class BadReply : public testing::TestWithParam<BadPayloadCase> {};

TEST_P(BadReply, IsRefused)
{
    EXPECT_FALSE(decodeReply(GetParam().op, GetParam().payload).has_value());
}

// Each payload is well formed but for one thing. That one thing is no status at all, status 9, a
// refusal followed by a body, a count or text length past its bound or its bytes, or a fixed-size
// body that is too short.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadReply,
    testing::Values(
        BadPayloadCase{"Empty", Op::Bye, {}},
        BadPayloadCase{"UnknownStatus", Op::Bye, {9}},
        BadPayloadCase{"RefusalWithABody", Op::Hello, {1, 0}},
        BadPayloadCase{"TextAboveItsBound", Op::Hello, [] {
            // A Hello body with status 0, a 32-bit field, and text whose length byte and bytes
            // both say kMaxTextBytes + 1, so only the bound is broken.
            WireWriter w;
            w.u8(0);
            w.i32(1);
            w.u8(kMaxTextBytes + 1);
            w.raw(Bytes(kMaxTextBytes + 1, 'a'));
            return w.take();
        }()},
        BadPayloadCase{"LogCountAboveItsBound", Op::NextLogBatch,
                       countedPayload(kMaxLogBatch + 1, (kMaxLogBatch + 1) * 36)},
        BadPayloadCase{"LogCountAboveThePayload", Op::NextLogBatch, countedPayload(500, 36)},
        BadPayloadCase{"UserCountAboveItsBound", Op::NextUserBatch,
                       countedPayload(kMaxUserBatch + 1, (kMaxUserBatch + 1) * 16)},
        BadPayloadCase{"ShortEnrolment", Op::ReadEnrolment, Bytes(1 + 4 + 353 * 4 + 4, 0)},
        BadPayloadCase{"ShortClock", Op::GetClock, Bytes(1 + 6 * 4, 0)}),
    tavlo::test::CaseName{});

TEST(MessageCodec, RefusesUnknownOperationsAndNonBooleans)
{
    // Kind 0 and the kind after kLastOp name no operation. ClearLogs takes an empty payload, so
    // the flagged ClearLogs kind is refused for kReplyFlag alone.
    EXPECT_FALSE(decodeRequest(0, {}).has_value());
    EXPECT_FALSE(decodeRequest(kLastOp + 1, {}).has_value());
    EXPECT_FALSE(decodeRequest(static_cast<std::uint8_t>(Op::ClearLogs) | kReplyFlag, {}).has_value());
    // A byte of 2 in a boolean field is refused rather than read as true.
    const Bytes two{2};
    EXPECT_FALSE(decodeRequest(static_cast<std::uint8_t>(Op::BeginLogRead), two).has_value());
    EXPECT_FALSE(decodeRequest(static_cast<std::uint8_t>(Op::SetEnabled), two).has_value());
}

}  // namespace
}  // namespace tavlo::protocol
