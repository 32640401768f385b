#include "platform/Shell.h"

namespace dravik {

// Windows: ShellWin32.cpp.
#if !defined(_WIN32)
bool OpenWithDefaultProgram(const std::string&) {
  return false;
}
#endif

}  // namespace dravik
