/*
 * Converts paths between the program's 8-bit strings and the wide strings of the Windows calls.
 * WidePath decodes one sequence at a time and gathers bytes that do not decode into a run, which
 * AppendAnsi converts whole. NarrowPath goes the other way and has no ANSI case.
 */
#include "platform/WidePath.h"

#if defined(_WIN32)

#include <windows.h>

#include "platform/CodePage.h"

namespace dravik {
namespace {

void AppendAnsi(std::string_view run, std::wstring& out) {
  if (run.empty()) {
    return;
  }
  // The first call only measures; the length is passed in, so no terminating zero is counted.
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
    const std::size_t len = Wtf8SequenceAt(path, i, cp);
    // Inside a run of ANSI text a double-byte character may have an ASCII second byte.
    if (len == 0 || (inRun && cp >= 0x80)) {
      // Once a run has begun, even a valid multi-byte sequence joins it; only an ASCII character
      // ends it.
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
    // Above 0xFFFF a surrogate pair is needed: 0x1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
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
