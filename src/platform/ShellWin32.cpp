#include "platform/Shell.h"

#if defined(_WIN32)

#include <windows.h>

#include <shellapi.h>

#include "platform/WidePath.h"

namespace dravik {

bool OpenWithDefaultProgram(const std::string& path) {
  const std::wstring file = WidePath(path);
  // A value above 32 is success; at most, an error code.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace dravik

#endif  // _WIN32
