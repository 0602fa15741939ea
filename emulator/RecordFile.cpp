/*
 * Stores the attendance log as an eight-byte header followed by fixed-size records in their wire
 * form. The record count is kept only in memory and derived from the file size when the file is
 * opened. open() checks or writes the header and cuts the file to whole records, at most
 * kMaxRecords. read() and append() then work by offset from count_, and clear() cuts the file back
 * to the header.
 */
#include "emulator/RecordFile.h"

#include "platform/Error.h"
#include "sdk/protocol/LogRecordBytes.h"

#include <algorithm>

namespace tavlo::emulator {

namespace {

const QByteArray kHeader("SXLOG\0\0\1", 8);
constexpr qint64 kRecordSize = protocol::kLogRecordBytes;

}  // namespace

RecordFile::RecordFile(const QString& path) : path_(path), file_(path)
{
    open();
}

void RecordFile::open()
{
    if (!file_.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path_, file_.errorString()));
    // A new or too-short file is reset to just the header.
    if (file_.size() < kHeader.size()) {
        file_.resize(0);
        file_.write(kHeader);
        file_.flush();
    } else if (file_.read(kHeader.size()) != kHeader) {
        throw Error(QStringLiteral("\"%1\" is not an attendance log file.").arg(path_));
    }
    // For example, a file holding the header and two and a half records counts 2, and the resize
    // below cuts off the half record.
    const qint64 whole = (file_.size() - kHeader.size()) / kRecordSize;
    count_ = static_cast<std::uint32_t>(std::min<qint64>(whole, kMaxRecords));
    file_.resize(kHeader.size() + count_ * kRecordSize);
}

std::vector<protocol::LogRecord> RecordFile::read(std::uint32_t first, std::uint32_t n)
{
    if (first >= count_)
        return {};
    // For example, with 10 records, first 8 and n 5, two records are returned.
    n = std::min(n, count_ - first);
    // The file holds the records in their wire form; on this machine that is
    // also their form in memory, so they are read straight into place.
    std::vector<protocol::LogRecord> records(n);
    const qint64 size = qint64(n) * kRecordSize;
    std::uint8_t* into = reinterpret_cast<std::uint8_t*>(records.data());
    std::vector<std::uint8_t> staging;
    if constexpr (!protocol::detail::kRecordIsWireForm) {
        staging.resize(static_cast<std::size_t>(size));
        into = staging.data();
    }
    if (!file_.seek(kHeader.size() + qint64(first) * kRecordSize)
        || file_.read(reinterpret_cast<char*>(into), size) != size)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path_, file_.errorString()));
    if constexpr (!protocol::detail::kRecordIsWireForm)
        protocol::loadLogRecords(staging.data(), n, records.data());
    return records;
}

void RecordFile::append(const std::vector<protocol::LogRecord>& records)
{
    // Written as a subtraction so the sum cannot overflow, since count_ never exceeds kMaxRecords.
    if (records.size() > kMaxRecords - count_)
        throw Error(QStringLiteral("The attendance log holds at most %1 records.").arg(kMaxRecords));
    std::vector<std::uint8_t> bytes(records.size() * kRecordSize);
    protocol::storeLogRecords(records.data(), records.size(), bytes.data());
    // Writing starts right after the last whole record.
    file_.seek(kHeader.size() + qint64(count_) * kRecordSize);
    const qint64 written = file_.write(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()) || !file_.flush())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path_, file_.errorString()));
    // count_ grows only after both the write and the flush have succeeded.
    count_ += static_cast<std::uint32_t>(records.size());
}

void RecordFile::clear()
{
    if (!file_.resize(kHeader.size()))
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path_, file_.errorString()));
    count_ = 0;
}

}  // namespace tavlo::emulator
