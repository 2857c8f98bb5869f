#pragma once

#include <cstdint>
#include <string>

/// True for the characters of the base64 alphabet: A-Z, a-z, 0-9, '+' and '/'. '=' and every
/// byte above 0x7F are not.
bool IsBase64(char c);

/// The base64 text (RFC 4648, standard alphabet, '=' padding, no line breaks) of `length` bytes
/// at `data`. Empty input gives an empty text.
std::string Base64Encode(const unsigned char* data, std::uint32_t length);

/// The bytes encoded by the leading base64 part of `text`. Decoding stops silently at the end,
/// at the first '=' or at the first character outside the alphabet (blanks and line breaks
/// included); a final group of one character is dropped. Never fails: bad input only shortens
/// the result, and text that does not start with a base64 character decodes to nothing.
std::string Base64Decode(const std::string& text);
