#include "platform/WidePath.h"

#if defined(_WIN32)

#include <windows.h>

#include "platform/CodePage.h"

namespace dravik {
namespace {

bool IsCont(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The length of the UTF-8 (or WTF-8) sequence at text[i]; 0 when none starts there.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& cp) {
  const std::size_t n = text.size();
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  if (b(0) < 0x80) {
    cp = b(0);
    return 1;
  }
  if (b(0) >= 0xC2 && b(0) <= 0xDF && i + 1 < n && IsCont(b(1))) {
    cp = ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    return 2;
  }
  if (b(0) >= 0xE0 && b(0) <= 0xEF && i + 2 < n && IsCont(b(1)) && IsCont(b(2))) {
    cp = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    return cp >= 0x800 ? 3 : 0;
  }
  if (b(0) >= 0xF0 && b(0) <= 0xF4 && i + 3 < n && IsCont(b(1)) && IsCont(b(2)) && IsCont(b(3))) {
    cp = ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
    return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
  }
  return 0;
}

void AppendAnsi(std::string_view run, std::wstring& out) {
  if (run.empty()) {
    return;
  }
  const int n =
      ::MultiByteToWideChar(CP_ACP, 0, run.data(), static_cast<int>(run.size()), nullptr, 0);
  if (n <= 0) {
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(n));
  ::MultiByteToWideChar(CP_ACP, 0, run.data(), static_cast<int>(run.size()), out.data() + start, n);
}

}  // namespace

std::wstring WidePath(std::string_view path) {
  std::wstring out;
  out.reserve(path.size());
  std::size_t runStart = 0;
  std::size_t i = 0;
  bool inRun = false;
  while (i < path.size()) {
    char32_t cp = 0;
    const std::size_t len = SequenceLength(path, i, cp);
    // Inside a run of ANSI text a double-byte character may have an ASCII second byte.
    if (len == 0 || (inRun && cp >= 0x80)) {
      if (!inRun) {
        runStart = i;
        inRun = true;
      }
      const auto lead = static_cast<unsigned char>(path[i]);
      i += (::IsDBCSLeadByte(lead) && i + 1 < path.size()) ? 2 : 1;
      continue;
    }
    if (inRun) {
      AppendAnsi(path.substr(runStart, i - runStart), out);
      inRun = false;
    }
    if (cp >= 0x10000) {
      out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += len;
  }
  if (inRun) {
    AppendAnsi(path.substr(runStart), out);
  }
  return out;
}

std::string NarrowPath(std::wstring_view path) {
  return Utf16ToWtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
}

}  // namespace dravik

#endif  // _WIN32
