#pragma once

#include "sdk/include/sbxpc/SbpcComm.h"
#include "sdk/protocol/FrameReader.h"
#include "sdk/protocol/LogBatchView.h"
#include "sdk/protocol/Messages.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::xpc {

// One link to one terminal: the operations of the driver as exchanges of the
// wire protocol over a channel. Every exchange waits at most the configured
// reply time; a terminal that does not answer in time, answers nonsense or
// goes away ends the link, and the link then confirms nothing.
//
// A log read keeps the next batch in flight: when a batch arrives, the next
// one is asked for before the first record of this one is handed out, so
// that the terminal works on it while the caller works on the records. The
// records are read out of the receive buffer where they arrived. A batch
// asked for ahead and never handed out is not confirmed: only the records
// that nextLogRecord handed out count.
class TerminalLink {
public:
    TerminalLink() = default;
    ~TerminalLink();
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

    bool openTcp(std::int32_t machine, const std::string& host, std::int32_t port,
                 std::int32_t password);
    bool openSerial(std::int32_t machine, std::int32_t port, std::int32_t baud);
    // Ends the link, confirming the records its last log read handed out.
    // True when the terminal acknowledged that, false when the answer never
    // came (nothing may then be taken as confirmed) or no link was open.
    bool close();
    // Ends the link, confirming nothing.
    void drop();
    bool isOpen() const { return channel_ != nullptr; }

    bool beginLogRead(std::int32_t machine, bool newOnly);
    std::optional<protocol::LogRecord> nextLogRecord(std::int32_t machine);
    // The last log read ended because the terminal said its log was at an
    // end, not because the link broke.
    bool logReadComplete() const { return logComplete_; }
    // Where in the terminal's log the link's last log read began, and how
    // many of its records were handed out: what `close` would confirm.
    std::uint32_t logReadStart() const { return logFirst_; }
    std::uint32_t logHandedOut() const { return logHandedOut_; }
    // Counts `count` records from log position `first` on as delivered,
    // whatever read delivered them; harmless when they already are. True
    // when the terminal acknowledged.
    bool confirmLog(std::int32_t machine, std::uint32_t first, std::uint32_t count);
    bool beginUserRead(std::int32_t machine);
    std::optional<protocol::UserEntry> nextUserEntry(std::int32_t machine);

    // A single request whose reply carries no more than a status and a body.
    std::optional<protocol::Reply> call(std::int32_t machine, const protocol::Request& request);

    std::int32_t machine() const { return machine_; }

private:
    bool open(sbc_channel* channel, std::int32_t machine, std::int32_t password);
    // Sends a request; its sequence number, or nothing when the link ended.
    std::optional<std::uint16_t> send(const protocol::Request& request);
    // Waits at most the reply time for the answer to the request `op` with
    // `sequence`, passing over answers to earlier requests. The frame lies in
    // the receive buffer until the next wait. Nothing when the link ended.
    std::optional<protocol::FrameView> await(protocol::Op op, std::uint16_t sequence);
    std::optional<protocol::Reply> exchange(const protocol::Request& request);
    bool linkedTo(std::int32_t machine) const { return isOpen() && machine == machine_; }

    // The log read: the batch asked for ahead becomes the one handed out,
    // and the one after it is asked for at once.
    bool takeLogBatch();
    // Waits for the batch asked for ahead and reads it in place.
    std::optional<protocol::LogBatchAnswer> awaitLogBatch();
    // Moves what the log read holds in the receive buffer, and the batch
    // asked for ahead, out of the way of another request's answer.
    void parkLogRead();
    void resetLogRead();

    sbc_channel* channel_ = nullptr;
    // The receive buffer: it outlives one exchange, since an answer may
    // arrive in the same read as the end of the one before.
    std::optional<protocol::FrameReader> reader_;
    std::int32_t machine_ = 0;
    std::int32_t replyMs_ = 5000;
    std::uint16_t sequence_ = 0;
    std::uint16_t batchSize_ = protocol::kMaxLogBatch;

    // The log read in progress.
    enum class LogEnd { No, Complete, Cut };
    bool logReading_ = false;
    LogEnd logEnd_ = LogEnd::No;  // what the terminal's last answer said, records still to hand out
    bool logComplete_ = false;
    std::optional<std::uint16_t> logAhead_;  // sequence of the batch asked for and not yet taken
    protocol::LogBatchView logBatch_;        // the batch being handed out, where it lies
    std::size_t logNext_ = 0;                // its next record
    std::vector<std::uint8_t> logParked_;    // records moved out of the receive buffer
    std::uint32_t logFirst_ = 0;
    std::uint32_t logHandedOut_ = 0;

    bool userReading_ = false;
    bool usersExhausted_ = false;
    std::deque<protocol::UserEntry> userBuffer_;
};

}  // namespace tavlo::xpc
