#pragma once

#include "sdk/protocol/LogRecordBytes.h"
#include "sdk/protocol/Messages.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlo::protocol {

// The records of an answer to NextLogBatch where they lie, in their wire
// form: each is read out only when it is taken. Valid as long as the bytes
// it views.
class LogBatchView {
public:
    LogBatchView() = default;
    // `bytes` holds whole records.
    explicit LogBatchView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size() / kLogRecordBytes; }
    bool empty() const { return bytes_.empty(); }
    LogRecord operator[](std::size_t i) const { return loadLogRecord(bytes_.data() + i * kLogRecordBytes); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

// The answer to NextLogBatch as the driver reads it: a status, and with Ok
// the records.
struct LogBatchAnswer {
    Status status = Status::Ok;
    LogBatchView records;
};

}  // namespace tavlo::protocol
