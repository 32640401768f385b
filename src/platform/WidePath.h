#pragma once

#if defined(_WIN32)

#include <string>
#include <string_view>

namespace dravik {

// A path for the wide-character calls. Paths are UTF-8 (WTF-8 for names with unpaired
// surrogates); a run of bytes that is not UTF-8, such as a name taken from an 8-bit
// file, is read in the ANSI code page.
std::wstring WidePath(std::string_view path);

// A name from the wide-character calls as UTF-8, every code unit kept.
std::string NarrowPath(std::wstring_view path);

}  // namespace dravik

#endif  // _WIN32
