#include "platform/CodePage.h"

#if defined(_WIN32)

#include <climits>

#include <windows.h>

namespace dravik {
namespace {

// The conversion calls take int lengths; longer texts go in pieces.
constexpr std::size_t kPiece = std::size_t{1} << 28;

std::size_t AnsiPieceLength(std::string_view ansi) {
  if (ansi.size() <= kPiece) {
    return ansi.size();
  }
  // Not after the first byte of a double-byte character.
  std::size_t n = kPiece;
  while (n > 1 && ::IsDBCSLeadByte(static_cast<BYTE>(ansi[n - 1]))) {
    --n;
  }
  return n;
}

std::size_t WidePieceLength(std::u16string_view text) {
  if (text.size() <= kPiece) {
    return text.size();
  }
  // Not between the two halves of a surrogate pair.
  const char16_t last = text[kPiece - 1];
  return (last >= 0xD800 && last <= 0xDBFF) ? kPiece - 1 : kPiece;
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  while (!ansi.empty()) {
    const std::size_t len = AnsiPieceLength(ansi);
    const int n = static_cast<int>(len);
    const int units = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, nullptr, 0);
    if (units > 0) {
      const std::size_t start = out.size();
      out.resize(start + static_cast<std::size_t>(units));
      ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, reinterpret_cast<wchar_t*>(&out[start]),
                            units);
    }
    ansi.remove_prefix(len);
  }
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  // No flags and no default character of our own: the code page's default character,
  // or the similar character the system picks, for what it cannot hold.
  std::string out;
  while (!text.empty()) {
    const std::size_t len = WidePieceLength(text);
    const int n = static_cast<int>(len);
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide, n, nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
      const std::size_t start = out.size();
      out.resize(start + static_cast<std::size_t>(bytes));
      ::WideCharToMultiByte(CP_ACP, 0, wide, n, &out[start], bytes, nullptr, nullptr);
    }
    text.remove_prefix(len);
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  return Utf16ToWtf8(AnsiToUtf16(ansi));
}

}  // namespace dravik

#endif  // _WIN32
