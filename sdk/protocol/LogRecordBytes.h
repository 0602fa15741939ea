#pragma once

#include "sdk/protocol/Messages.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tavlo::protocol {

// One log record as it travels and as the terminal keeps it: nine 32-bit
// little-endian values, user, verify, mode, year, month, day, hour, minute,
// second. A LogRecord is those nine values in that order without padding, so
// on a little-endian machine its memory already is the wire form and records
// move between the two with one copy.
inline constexpr std::size_t kLogRecordBytes = 36;

namespace detail {
inline constexpr bool kRecordIsWireForm = std::endian::native == std::endian::little
                                       && sizeof(LogRecord) == kLogRecordBytes
                                       && std::is_trivially_copyable_v<LogRecord>
                                       && offsetof(LogRecord, time) == 12
                                       && sizeof(ClockTime) == 24;

inline std::int32_t load32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8
                                     | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}
inline void store32(std::int32_t value, std::uint8_t* p)
{
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
}  // namespace detail

// `n` records from their wire form at `from`.
inline void loadLogRecords(const std::uint8_t* from, std::size_t n, LogRecord* to)
{
    if constexpr (detail::kRecordIsWireForm) {
        if (n > 0)
            std::memcpy(static_cast<void*>(to), from, n * kLogRecordBytes);
    } else {
        for (std::size_t i = 0; i < n; ++i, from += kLogRecordBytes) {
            LogRecord& r = to[i];
            std::int32_t* fields[] = {&r.user, &r.verify, &r.mode, &r.time.year, &r.time.month,
                                      &r.time.day, &r.time.hour, &r.time.minute, &r.time.second};
            for (std::size_t k = 0; k < 9; ++k)
                *fields[k] = detail::load32(from + 4 * k);
        }
    }
}

inline LogRecord loadLogRecord(const std::uint8_t* from)
{
    LogRecord r;
    loadLogRecords(from, 1, &r);
    return r;
}

// `n` records into their wire form at `to`.
inline void storeLogRecords(const LogRecord* from, std::size_t n, std::uint8_t* to)
{
    if constexpr (detail::kRecordIsWireForm) {
        if (n > 0)
            std::memcpy(to, static_cast<const void*>(from), n * kLogRecordBytes);
    } else {
        for (std::size_t i = 0; i < n; ++i, to += kLogRecordBytes) {
            const LogRecord& r = from[i];
            const std::int32_t values[] = {r.user, r.verify, r.mode, r.time.year, r.time.month,
                                           r.time.day, r.time.hour, r.time.minute, r.time.second};
            for (std::size_t k = 0; k < 9; ++k)
                detail::store32(values[k], to + 4 * k);
        }
    }
}

}  // namespace tavlo::protocol
