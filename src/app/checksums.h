#pragma once

// CRC-32 with a running value, integer texts and two small 8-bit text helpers.

#include <QString>

#include <cstddef>
#include <cstdint>

/// The standard CRC-32 (reflected polynomial 0xEDB88320, as zip and PNG use it) over blocks.
/// A null `data` resets the running value and returns 0; otherwise the `length` bytes are folded
/// into the running value and the CRC of everything since the reset is returned. The running
/// value belongs to the calling thread, so each thread can run one computation at a time.
std::uint32_t Crc32Update(const void* data, std::size_t length);
/// "%d" and "%u" of the value.
QString IntToDecimalText(std::int32_t value);
QString UIntToDecimalText(std::uint32_t value);
/// Occurrences of `c` before the terminator; 0 for a null text (a NUL `c` counts nothing).
int CountCharA(const char* text, char c);
/// The first occurrence of `c` in `text` as strchr finds it (NUL finds the terminator); null
/// for a null text or when `c` does not occur.
const char* FindCharA(const char* text, char c);
