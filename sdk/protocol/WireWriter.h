/*
 * Builds a byte vector by appending fixed-width values least significant byte first, each wider
 * write made of two narrower ones; take() moves the bytes out.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlo::protocol {

// Appends little-endian values to a payload.
class WireWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void raw(std::span<const std::uint8_t> v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
    // `n` more bytes at the end, for the caller to fill.
    std::uint8_t* extend(std::size_t n)
    {
        // The new bytes are zeroed by resize, and the pointer stays valid only until the next
        // append.
        bytes_.resize(bytes_.size() + n);
        return bytes_.data() + bytes_.size() - n;
    }
    void reserve(std::size_t n) { bytes_.reserve(n); }

    // After take() the internal vector is moved-from.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tavlo::protocol
