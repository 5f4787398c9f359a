// Game text is kept as code page 1251 bytes, as it is in the files; these convert at the edges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

// UTF-8 to code page 1251; every character the code page lacks becomes one '?'.
// Malformed UTF-8 bytes also become '?'.
std::string ToCp1251(std::string_view utf8);

// Code page 1251 to UTF-8 (every byte maps to a character; the one unassigned byte 0x98 maps to U+FFFD).
std::string FromCp1251(std::string_view cp1251);

// Keeps at most `capacity` characters (bytes of code page 1251).
std::string CutTo(std::string_view cp1251, std::size_t capacity);

// Reads a decimal signed 32-bit number: optional sign, then only digits, nothing else, no overflow.
// Returns false for anything else (empty text, a question, too many digits).
bool ParseInt32(std::string_view text, int32_t& value);

}  // namespace torvik
