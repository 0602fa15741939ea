/*
 * Translates between typed requests and replies and their payload bytes. Each Request alternative
 * sits at its op code minus kFirstOp, so encoding takes the code from the variant index, and
 * decoding builds the alternative from the frame kind before reading its fields. Replies carry a
 * status byte and, when Ok, the body that emptyBodyFor gives the op; both directions go through
 * that mapping, and decoding refuses any payload that does not match it. encodeReplyFrame writes
 * header, payload and checksum into one buffer and patches the length afterwards.
 */
#include "sdk/protocol/MessageCodec.h"

#include "sdk/protocol/Crc32.h"
#include "sdk/protocol/LogRecordBytes.h"
#include "sdk/protocol/WireReader.h"
#include "sdk/protocol/WireWriter.h"

namespace tavlo::protocol {

namespace {

// Merges lambdas into one visitor, so std::visit calls the lambda whose parameter matches the
// active alternative.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A key is three i32 in the order user, machine, number; getKey must read the same order.
void put(WireWriter& w, const EnrolmentKey& k)
{
    w.i32(k.user);
    w.i32(k.machine);
    w.i32(k.number);
}
EnrolmentKey getKey(WireReader& r)
{
    EnrolmentKey k;
    k.user = r.i32();
    k.machine = r.i32();
    k.number = r.i32();
    return k;
}

// Six i32, year through second; getTime reads them back in this order.
void put(WireWriter& w, const ClockTime& t)
{
    for (std::int32_t v : {t.year, t.month, t.day, t.hour, t.minute, t.second})
        w.i32(v);
}
ClockTime getTime(WireReader& r)
{
    ClockTime t;
    t.year = r.i32();
    t.month = r.i32();
    t.day = r.i32();
    t.hour = r.i32();
    t.minute = r.i32();
    t.second = r.i32();
    return t;
}

void put(WireWriter& w, const EnrolmentWords& data)
{
    for (std::int32_t v : data)
        w.i32(v);
}
EnrolmentWords getWords(WireReader& r)
{
    EnrolmentWords data{};
    // All words are checked to fit before any is read, so a short payload fails the reader and the
    // words stay zero.
    if (r.remaining() < data.size() * 4) {
        r.fail();
        return data;
    }
    for (auto& v : data)
        v = r.i32();
    return data;
}

// Reads a count and refuses it before anything is allocated when it is above
// its bound or more than the payload can hold.
std::size_t getCount(WireReader& r, std::size_t bound, std::size_t itemSize)
{
    // The count is a u16; e.g. 10 entries of 16 bytes need 160 unread bytes, and with only 150
    // left the reader fails and 0 comes back, so the caller's resize allocates nothing.
    const std::size_t n = r.u16();
    if (n > bound || n * itemSize > r.remaining()) {
        r.fail();
        return 0;
    }
    return n;
}

// Builds the alternative at a runtime index by recursing over compile-time indices; an index at or
// past the variant's size yields nullopt.
template <std::size_t I = 0>
std::optional<Request> makeRequestAt(std::size_t index)
{
    if constexpr (I < std::variant_size_v<Request>) {
        if (I == index)
            return Request{std::in_place_index<I>};
        return makeRequestAt<I + 1>(index);
    } else {
        return std::nullopt;
    }
}

}  // namespace

Op opOf(const Request& request)
{
    // Op codes are the variant index offset by kFirstOp, so the alternatives must be declared in
    // op-code order for opOf and makeRequestAt to agree.
    return static_cast<Op>(request.index() + kFirstOp);
}

bool isOp(std::uint8_t code)
{
    // The whole range from kFirstOp to kLastOp is accepted; makeRequestAt still refuses an index
    // the variant does not have.
    return code >= kFirstOp && code <= kLastOp;
}

std::vector<std::uint8_t> encodeRequest(const Request& request)
{
    WireWriter w;
    // Each request writes its fields in a fixed order; the matching lambda in decodeRequest must
    // read the same order, or payloads will not round-trip.
    std::visit(Overloaded{
        [&](const HelloRequest& m) { w.i32(m.machine); w.i32(m.password); },
        [&](const ByeRequest& m) { w.u32(m.confirmed); },
        [&](const BeginLogReadRequest& m) { w.boolean(m.newOnly); },
        [&](const NextLogBatchRequest& m) { w.u16(m.maxRecords); },
        [&](const GetStatusRequest& m) { w.i32(m.index); },
        [&](const SetEnabledRequest& m) { w.boolean(m.enabled); },
        [&](const BeginUserReadRequest&) {},
        [&](const NextUserBatchRequest& m) { w.u16(m.maxEntries); },
        [&](const ReadEnrolmentRequest& m) { put(w, m.key); },
        [&](const WriteEnrolmentRequest& m) {
            put(w, m.key);
            w.i32(m.privilege);
            put(w, m.data);
            w.i32(m.password);
        },
        [&](const DeleteEnrolmentRequest& m) { put(w, m.key); },
        [&](const ReadEnrolmentRawRequest& m) { w.i32(m.user); w.i32(m.number); },
        [&](const WriteEnrolmentRawRequest& m) {
            w.i32(m.user);
            w.i32(m.number);
            w.i32(m.privilege);
            w.i32(m.enabled);
            w.i32(m.password);
        },
        [&](const GetClockRequest&) {},
        [&](const SetClockRequest& m) { put(w, m.time); },
        [&](const SetPrivilegeRequest& m) { put(w, m.key); w.i32(m.privilege); },
        [&](const ClearLogsRequest&) {},
        [&](const ConfirmLogRequest& m) { w.u32(m.first); w.u32(m.count); },
    }, request);
    return w.take();
}

std::optional<Request> decodeRequest(std::uint8_t kind, std::span<const std::uint8_t> payload)
{
    if (!isOp(kind))
        return std::nullopt;
    // kind minus kFirstOp picks the alternative, so opOf of the decoded request gives back kind.
    std::optional<Request> request = makeRequestAt(kind - kFirstOp);
    if (!request)
        return std::nullopt;
    WireReader r(payload);
    std::visit(Overloaded{
        [&](HelloRequest& m) { m.machine = r.i32(); m.password = r.i32(); },
        [&](ByeRequest& m) { m.confirmed = r.u32(); },
        [&](BeginLogReadRequest& m) { m.newOnly = r.boolean(); },
        [&](NextLogBatchRequest& m) { m.maxRecords = r.u16(); },
        [&](GetStatusRequest& m) { m.index = r.i32(); },
        [&](SetEnabledRequest& m) { m.enabled = r.boolean(); },
        [&](BeginUserReadRequest&) {},
        [&](NextUserBatchRequest& m) { m.maxEntries = r.u16(); },
        [&](ReadEnrolmentRequest& m) { m.key = getKey(r); },
        [&](WriteEnrolmentRequest& m) {
            m.key = getKey(r);
            m.privilege = r.i32();
            m.data = getWords(r);
            m.password = r.i32();
        },
        [&](DeleteEnrolmentRequest& m) { m.key = getKey(r); },
        [&](ReadEnrolmentRawRequest& m) { m.user = r.i32(); m.number = r.i32(); },
        [&](WriteEnrolmentRawRequest& m) {
            m.user = r.i32();
            m.number = r.i32();
            m.privilege = r.i32();
            m.enabled = r.i32();
            m.password = r.i32();
        },
        [&](GetClockRequest&) {},
        [&](SetClockRequest& m) { m.time = getTime(r); },
        [&](SetPrivilegeRequest& m) { m.key = getKey(r); m.privilege = r.i32(); },
        [&](ClearLogsRequest&) {},
        [&](ConfirmLogRequest& m) { m.first = r.u32(); m.count = r.u32(); },
    }, *request);
    // A field read that failed, or a payload of the wrong size, makes the whole request refused
    // rather than partly filled.
    if (!r.complete())
        return std::nullopt;
    return request;
}

ReplyBody emptyBodyFor(Op op)
{
    // Ops that return data get their reply type; GetStatus and ConfirmLog share StatusReply, and
    // the ops listed without a body fall through to Ack.
    switch (op) {
    case Op::Hello: return HelloReply{};
    case Op::BeginLogRead: return BeginLogReadReply{};
    case Op::NextLogBatch: return LogBatchReply{};
    case Op::GetStatus:
    case Op::ConfirmLog: return StatusReply{};
    case Op::BeginUserRead: return BeginUserReadReply{};
    case Op::NextUserBatch: return UserBatchReply{};
    case Op::ReadEnrolment: return EnrolmentReply{};
    case Op::ReadEnrolmentRaw: return EnrolmentRawReply{};
    case Op::GetClock: return ClockReply{};
    case Op::Bye:
    case Op::SetEnabled:
    case Op::WriteEnrolment:
    case Op::DeleteEnrolment:
    case Op::WriteEnrolmentRaw:
    case Op::SetClock:
    case Op::SetPrivilege:
    case Op::ClearLogs:
        break;
    }
    return Ack{};
}

namespace {

// Bytes the payload of `reply` takes at most, so that it is written without
// growing its buffer.
std::size_t payloadBound(const Reply& reply)
{
    // 3 is the status byte plus the u16 count; the last bound covers fixed bodies such as
    // EnrolmentReply's two i32 plus its words. It only sizes reserve(), so an estimate that is too
    // small costs a reallocation, not bytes.
    if (const auto* batch = std::get_if<LogBatchReply>(&reply.body))
        return 3 + batch->records.size() * kLogRecordBytes;
    if (const auto* batch = std::get_if<UserBatchReply>(&reply.body))
        return 3 + batch->entries.size() * 16;
    return 16 + kEnrolmentWords * 4;
}

void writeReply(WireWriter& w, Op op, const Reply& reply)
{
    // Only an Ok reply has a body; any other status goes out as the single status byte.
    w.u8(static_cast<std::uint8_t>(reply.status));
    if (reply.status != Status::Ok)
        return;
    // A body that does not belong to `op` is a sender's mistake; it goes out
    // as the empty body of `op` rather than as something the peer cannot read.
    ReplyBody fallback;
    const ReplyBody* body = &reply.body;
    // Variant indices are compared, so e.g. a ClockReply given for Op::GetStatus goes out as an
    // empty StatusReply.
    if (reply.body.index() != emptyBodyFor(op).index()) {
        fallback = emptyBodyFor(op);
        body = &fallback;
    }
    std::visit(Overloaded{
        [&](const Ack&) {},
        [&](const HelloReply& m) {
            w.i32(m.machine);
            // A name longer than kMaxTextBytes is sent empty with length byte 0, the same bound
            // decodeReply enforces.
            const std::size_t n = m.name.size() <= kMaxTextBytes ? m.name.size() : 0;
            w.u8(static_cast<std::uint8_t>(n));
            w.raw(std::span(reinterpret_cast<const std::uint8_t*>(m.name.data()), n));
        },
        [&](const BeginLogReadReply& m) { w.u32(m.first); w.u32(m.count); },
        [&](const LogBatchReply& m) {
            // More than kMaxLogBatch records are sent as a count of 0, so the payload still passes
            // getCount on the other side.
            const std::size_t n = m.records.size() <= kMaxLogBatch ? m.records.size() : 0;
            w.reserve(3 + n * kLogRecordBytes);
            w.u16(static_cast<std::uint16_t>(n));
            // When LogRecord memory already is the wire form, the records are appended in one
            // copy; otherwise storeLogRecords writes each field into the space extend() opened.
            if constexpr (detail::kRecordIsWireForm)
                w.raw(std::span(reinterpret_cast<const std::uint8_t*>(m.records.data()), n * kLogRecordBytes));
            else
                storeLogRecords(m.records.data(), n, w.extend(n * kLogRecordBytes));
        },
        [&](const StatusReply& m) { w.i32(m.value); },
        [&](const BeginUserReadReply& m) { w.u32(m.count); },
        [&](const UserBatchReply& m) {
            // Over kMaxUserBatch entries are sent as a count of 0; each entry is 16 bytes,
            // matching getCount's item size in decodeReply.
            const std::size_t n = m.entries.size() <= kMaxUserBatch ? m.entries.size() : 0;
            w.u16(static_cast<std::uint16_t>(n));
            for (std::size_t i = 0; i < n; ++i) {
                const UserEntry& e = m.entries[i];
                w.i32(e.user);
                w.i32(e.number);
                w.i32(e.privilege);
                w.i32(e.enabled);
            }
        },
        [&](const EnrolmentReply& m) { w.i32(m.privilege); put(w, m.data); w.i32(m.password); },
        [&](const EnrolmentRawReply& m) { w.i32(m.privilege); w.i32(m.enabled); w.i32(m.password); },
        [&](const ClockReply& m) { put(w, m.time); w.i32(m.weekday); },
    }, *body);
}

}  // namespace

std::vector<std::uint8_t> encodeReply(Op op, const Reply& reply)
{
    WireWriter w;
    writeReply(w, op, reply);
    return w.take();
}

std::vector<std::uint8_t> encodeReplyFrame(Op op, const Reply& reply, std::uint16_t sequence)
{
    WireWriter w;
    // The length field is written as 0 and patched once the payload size is known, so the payload
    // is written only once, directly into the frame.
    w.reserve(kHeaderSize + payloadBound(reply) + kChecksumSize);
    w.u8(kMagic0);
    w.u8(kMagic1);
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(op) | kReplyFlag));
    w.u16(sequence);
    w.u32(0);
    writeReply(w, op, reply);
    std::vector<std::uint8_t> bytes = w.take();
    // As encodeFrame: an oversized payload is cut to nothing.
    if (bytes.size() - kHeaderSize > kMaxPayload)
        bytes.resize(kHeaderSize);
    // The length goes into header bytes 6 to 9, little-endian; e.g. a 37-byte payload writes 0x25
    // 0x00 0x00 0x00.
    const auto length = static_cast<std::uint32_t>(bytes.size() - kHeaderSize);
    for (int i = 0; i < 4; ++i)
        bytes[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    // The CRC covers header and payload, as FrameReader::next checks it, and is appended least
    // significant byte first.
    const std::uint32_t crc = crc32(bytes);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return bytes;
}


std::optional<Reply> decodeReply(Op op, std::span<const std::uint8_t> payload)
{
    WireReader r(payload);
    Reply reply;
    // A status above kLastStatus is refused rather than cast to a Status with no name.
    const std::uint8_t status = r.u8();
    if (status > kLastStatus)
        return std::nullopt;
    reply.status = static_cast<Status>(status);
    // A non-Ok reply must consist of its status byte alone; its body stays default.
    if (reply.status != Status::Ok)
        return r.complete() ? std::optional(reply) : std::nullopt;

    // The body type is chosen by op alone, so the reply is read in the shape that op expects.
    reply.body = emptyBodyFor(op);
    std::visit(Overloaded{
        [&](Ack&) {},
        [&](HelloReply& m) {
            m.machine = r.i32();
            const std::size_t n = r.u8();
            // Mirrors the sender's kMaxTextBytes cap; a larger length fails the reader.
            if (n > kMaxTextBytes) {
                r.fail();
                return;
            }
            const auto text = r.raw(n);
            m.name.assign(text.begin(), text.end());
        },
        [&](BeginLogReadReply& m) { m.first = r.u32(); m.count = r.u32(); },
        [&](LogBatchReply& m) {
            // getCount has already checked that n records fit, so resize allocates only what the
            // payload backs; on failure n is 0.
            const std::size_t n = getCount(r, kMaxLogBatch, kLogRecordBytes);
            m.records.resize(n);
            const auto bytes = r.raw(n * kLogRecordBytes);
            // With n at 0 the span can be empty and no load is made.
            if (!bytes.empty())
                loadLogRecords(bytes.data(), n, m.records.data());
        },
        [&](StatusReply& m) { m.value = r.i32(); },
        [&](BeginUserReadReply& m) { m.count = r.u32(); },
        [&](UserBatchReply& m) {
            const std::size_t n = getCount(r, kMaxUserBatch, 16);
            m.entries.resize(n);
            for (UserEntry& e : m.entries) {
                e.user = r.i32();
                e.number = r.i32();
                e.privilege = r.i32();
                e.enabled = r.i32();
            }
        },
        [&](EnrolmentReply& m) { m.privilege = r.i32(); m.data = getWords(r); m.password = r.i32(); },
        [&](EnrolmentRawReply& m) { m.privilege = r.i32(); m.enabled = r.i32(); m.password = r.i32(); },
        [&](ClockReply& m) { m.time = getTime(r); m.weekday = r.i32(); },
    }, reply.body);
    if (!r.complete())
        return std::nullopt;
    return reply;
}

std::optional<LogBatchAnswer> viewLogBatchReply(std::span<const std::uint8_t> payload)
{
    WireReader r(payload);
    LogBatchAnswer answer;
    const std::uint8_t status = r.u8();
    if (status > kLastStatus)
        return std::nullopt;
    answer.status = static_cast<Status>(status);
    if (answer.status == Status::Ok) {
        const std::size_t n = getCount(r, kMaxLogBatch, kLogRecordBytes);
        // Only an Ok status carries records; otherwise the view stays empty, and the records point
        // into payload, so the answer is valid only while those bytes are.
        answer.records = LogBatchView(r.raw(n * kLogRecordBytes));
    }
    if (!r.complete())
        return std::nullopt;
    return answer;
}

Frame requestFrame(const Request& request, std::uint16_t sequence)
{
    // A request's kind is its op code alone; replies add kReplyFlag to it.
    return Frame{static_cast<std::uint8_t>(opOf(request)), sequence, encodeRequest(request)};
}

Frame replyFrame(Op op, const Reply& reply, std::uint16_t sequence)
{
    return Frame{static_cast<std::uint8_t>(static_cast<std::uint8_t>(op) | kReplyFlag), sequence,
                 encodeReply(op, reply)};
}

}  // namespace tavlo::protocol
