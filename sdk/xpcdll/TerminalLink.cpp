#include "sdk/xpcdll/TerminalLink.h"

#include "sdk/include/sbxpc/GenFont.h"
#include "sdk/protocol/MessageCodec.h"

#include <chrono>
#include <vector>

namespace tavlo::xpc {

using namespace protocol;

namespace {

// Records and entries asked for at once. A serial line carries less per
// answer so that one answer never comes near the reply time at 9600 baud.
constexpr std::uint16_t kTcpBatch = kMaxLogBatch;
constexpr std::uint16_t kSerialBatch = 16;

}  // namespace

TerminalLink::~TerminalLink()
{
    drop();
}

bool TerminalLink::openTcp(std::int32_t machine, const std::string& host, std::int32_t port,
                           std::int32_t password)
{
    drop();
    sbc_timeouts timeouts{};
    sbc_read_timeouts(&timeouts);
    replyMs_ = timeouts.reply_ms;
    sbc_channel* channel = sbc_open_tcp(host.c_str(), port, timeouts.connect_ms);
    return channel && open(channel, machine, password);
}

bool TerminalLink::openSerial(std::int32_t machine, std::int32_t port, std::int32_t baud)
{
    drop();
    sbc_timeouts timeouts{};
    sbc_read_timeouts(&timeouts);
    replyMs_ = timeouts.reply_ms;
    sbc_channel* channel = sbc_open_serial(port, baud);
    return channel && open(channel, machine, 0);
}

bool TerminalLink::open(sbc_channel* channel, std::int32_t machine, std::int32_t password)
{
    channel_ = channel;
    const bool serial = sbc_is_serial(channel) != 0;
    reader_.emplace(serial ? FrameReader::Mode::Resync : FrameReader::Mode::Strict);
    batchSize_ = serial ? kSerialBatch : kTcpBatch;
    machine_ = machine;
    // A serial link has no password: whoever holds the cable holds the
    // terminal, as with the maker's own terminals.
    const std::optional<Reply> reply = exchange(HelloRequest{machine, serial ? 0 : password});
    const auto* hello = reply ? std::get_if<HelloReply>(&reply->body) : nullptr;
    if (!reply || reply->status != Status::Ok || !hello || hello->machine != machine
        || !gf_wire_is_valid(hello->name.data(), hello->name.size())) {
        drop();
        return false;
    }
    return true;
}

bool TerminalLink::close()
{
    if (!isOpen())
        return false;
    // A batch asked for ahead is passed over on the way to the answer: only
    // the records handed out are confirmed.
    const std::optional<Reply> reply = exchange(ByeRequest{logReading_ ? logHandedOut_ : 0});
    drop();
    return reply && reply->status == Status::Ok;
}

bool TerminalLink::confirmLog(std::int32_t machine, std::uint32_t first, std::uint32_t count)
{
    const std::optional<Reply> reply = call(machine, ConfirmLogRequest{first, count});
    return reply && reply->status == Status::Ok && std::holds_alternative<StatusReply>(reply->body);
}

void TerminalLink::drop()
{
    if (channel_)
        sbc_close(channel_);
    channel_ = nullptr;
    reader_.reset();
    logReading_ = false;
    resetLogRead();
    logFirst_ = 0;
    logHandedOut_ = 0;
    userReading_ = false;
    usersExhausted_ = false;
    userBuffer_.clear();
}

std::optional<std::uint16_t> TerminalLink::send(const Request& request)
{
    if (!isOpen())
        return std::nullopt;
    const std::uint16_t sequence = ++sequence_;
    const std::vector<std::uint8_t> bytes = encodeFrame(requestFrame(request, sequence));
    if (sbc_send(channel_, bytes.data(), bytes.size(), replyMs_) != 0) {
        drop();
        return std::nullopt;
    }
    return sequence;
}

std::optional<FrameView> TerminalLink::await(Op op, std::uint16_t sequence)
{
    if (!isOpen())
        return std::nullopt;
    // The reply time counts from the start of the wait: a batch asked for
    // ahead has had at least that long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(replyMs_);
    for (;;) {
        FrameView frame;
        const FrameReader::Result result = reader_->next(frame);
        if (result == FrameReader::Result::Broken)
            break;
        if (result == FrameReader::Result::Frame) {
            // Answers to earlier, abandoned requests are passed over.
            if (frame.kind != (static_cast<std::uint8_t>(op) | kReplyFlag) || frame.sequence != sequence)
                continue;
            return frame;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const std::span<std::uint8_t> room = reader_->room();
        if (left.count() <= 0 || room.empty())
            break;  // no room cannot happen: a frame that is not whole leaves some
        const long n = sbc_receive(channel_, room.data(), room.size(), static_cast<std::int32_t>(left.count()));
        if (n < 0)
            break;
        reader_->commit(static_cast<std::size_t>(n));
    }
    drop();
    return std::nullopt;
}

std::optional<Reply> TerminalLink::exchange(const Request& request)
{
    const Op op = opOf(request);
    // A new read or the end of the link leaves the read in progress behind;
    // any other request must not take its records' place in the buffer.
    if (op != Op::Bye && op != Op::BeginLogRead)
        parkLogRead();
    const std::optional<std::uint16_t> sequence = send(request);
    if (!sequence)
        return std::nullopt;
    const std::optional<FrameView> frame = await(op, *sequence);
    if (!frame)
        return std::nullopt;
    std::optional<Reply> reply = decodeReply(op, frame->payload);
    if (!reply)
        drop();
    return reply;
}

std::optional<Reply> TerminalLink::call(std::int32_t machine, const Request& request)
{
    if (!linkedTo(machine))
        return std::nullopt;
    return exchange(request);
}

void TerminalLink::resetLogRead()
{
    logEnd_ = LogEnd::No;
    logAhead_.reset();
    logBatch_ = {};
    logNext_ = 0;
    logParked_.clear();
}

bool TerminalLink::beginLogRead(std::int32_t machine, bool newOnly)
{
    // An answer to a batch of an earlier read that is still on its way is
    // passed over.
    const std::optional<Reply> reply = call(machine, BeginLogReadRequest{newOnly});
    resetLogRead();
    logComplete_ = false;
    logHandedOut_ = 0;
    logReading_ = reply && reply->status == Status::Ok;
    const auto* begun = logReading_ ? std::get_if<BeginLogReadReply>(&reply->body) : nullptr;
    logFirst_ = begun ? begun->first : 0;
    return logReading_;
}

std::optional<LogBatchAnswer> TerminalLink::awaitLogBatch()
{
    const std::uint16_t sequence = *logAhead_;
    logAhead_.reset();
    const std::optional<FrameView> frame = await(Op::NextLogBatch, sequence);
    if (!frame)
        return std::nullopt;
    std::optional<LogBatchAnswer> answer = viewLogBatchReply(frame->payload);
    if (!answer)
        drop();
    return answer;
}

bool TerminalLink::takeLogBatch()
{
    logBatch_ = {};
    logNext_ = 0;
    logParked_.clear();
    if (logEnd_ == LogEnd::No && !logAhead_)
        logAhead_ = send(NextLogBatchRequest{batchSize_});
    if (logEnd_ == LogEnd::No && logAhead_) {
        const std::optional<LogBatchAnswer> answer = awaitLogBatch();
        if (!answer)
            return false;  // the link ended
        if (answer->status != Status::Ok || answer->records.empty()) {
            logEnd_ = answer->status == Status::Ok ? LogEnd::Complete : LogEnd::Cut;
        } else {
            logBatch_ = answer->records;
            logAhead_ = send(NextLogBatchRequest{batchSize_});
            if (!logAhead_)
                return false;  // the link ended, and with it the read
            return true;
        }
    }
    if (logEnd_ == LogEnd::No)
        return false;  // the link ended before the next batch could be asked for
    logComplete_ = logEnd_ == LogEnd::Complete;
    return false;
}

void TerminalLink::parkLogRead()
{
    if (!logReading_ || (logNext_ == logBatch_.size() && !logAhead_))
        return;
    const std::span<const std::uint8_t> rest = logBatch_.bytes().subspan(logNext_ * kLogRecordBytes);
    std::vector<std::uint8_t> parked(rest.begin(), rest.end());
    if (logAhead_) {
        const std::optional<LogBatchAnswer> answer = awaitLogBatch();
        if (!answer)
            return;  // the link ended
        if (answer->status != Status::Ok || answer->records.empty())
            logEnd_ = answer->status == Status::Ok ? LogEnd::Complete : LogEnd::Cut;
        else
            parked.insert(parked.end(), answer->records.bytes().begin(), answer->records.bytes().end());
    }
    logParked_ = std::move(parked);
    logBatch_ = LogBatchView(logParked_);
    logNext_ = 0;
}

std::optional<LogRecord> TerminalLink::nextLogRecord(std::int32_t machine)
{
    if (!linkedTo(machine) || !logReading_)
        return std::nullopt;
    if (logNext_ == logBatch_.size() && !takeLogBatch())
        return std::nullopt;
    ++logHandedOut_;
    return logBatch_[logNext_++];
}

bool TerminalLink::beginUserRead(std::int32_t machine)
{
    const std::optional<Reply> reply = call(machine, BeginUserReadRequest{});
    userBuffer_.clear();
    userReading_ = reply && reply->status == Status::Ok;
    usersExhausted_ = false;
    return userReading_;
}

std::optional<UserEntry> TerminalLink::nextUserEntry(std::int32_t machine)
{
    if (!linkedTo(machine) || !userReading_)
        return std::nullopt;
    if (userBuffer_.empty() && !usersExhausted_) {
        const std::uint16_t batch = sbc_is_serial(channel_) ? kSerialBatch : kTcpBatch;
        const std::optional<Reply> reply = exchange(NextUserBatchRequest{batch});
        const auto* entries = reply && reply->status == Status::Ok ? std::get_if<UserBatchReply>(&reply->body)
                                                                  : nullptr;
        if (!entries || entries->entries.empty())
            usersExhausted_ = true;
        else
            userBuffer_.insert(userBuffer_.end(), entries->entries.begin(), entries->entries.end());
    }
    if (userBuffer_.empty())
        return std::nullopt;
    const UserEntry entry = userBuffer_.front();
    userBuffer_.pop_front();
    return entry;
}

}  // namespace tavlo::xpc
