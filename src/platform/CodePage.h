#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dravik {

// The 8-bit code page that stands in for the system's ANSI code page: Windows-1252.
// Each byte maps to one UTF-16 code unit; the five unassigned bytes map to the C1
// controls of the same value, as Windows does. On Windows the three ANSI conversions use
// the system's ANSI code page itself (CP_ACP).
std::u16string AnsiToUtf16(std::string_view ansi);

// UTF-16 to Windows-1252; a code unit the code page cannot hold becomes kAnsiDefaultChar
// (on Windows, the code page's default character or a similar one the system picks).
std::string Utf16ToAnsi(std::u16string_view text);

// The code page's default character for what it cannot hold.
inline constexpr char kAnsiDefaultChar = '?';

// Lossless UTF-16 to 8-bit: UTF-8, with unpaired surrogates encoded as three-byte
// sequences (the generalized form known as WTF-8), so every code unit comes back.
std::string Utf16ToWtf8(std::u16string_view text);

// The inverse of Utf16ToWtf8. A byte that does not start a valid sequence is taken
// as a Windows-1252 character, so arbitrary 8-bit text still converts.
std::u16string Wtf8ToUtf16(std::string_view text);

// The same two conversions on UTF-16 little-endian bytes, appending to `out`, for whole
// files: no intermediate UTF-16 string. A last odd byte of `bytes` is ignored.
void AppendUtf16LeAsWtf8(std::string_view bytes, std::string& out);
void AppendWtf8AsUtf16Le(std::string_view text, std::string& out);

// The length of the UTF-8 (or WTF-8: surrogates encoded alone) sequence at text[i], with
// its code point in `cp`; 0 when no valid sequence starts there (overlong forms and
// truncated sequences included). `i` must be inside the text.
std::size_t Wtf8SequenceAt(std::string_view text, std::size_t i, char32_t& cp);

// ANSI bytes shown as UTF-8 (for display of 8-bit files).
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace dravik
