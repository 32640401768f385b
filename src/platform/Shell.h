#pragma once

#include <string>

namespace dravik {

// Opens a file in the program the system has for its kind, as a double click in the file
// manager does (Windows: ShellExecuteW with the default verb), and returns true. The path
// is handed over as the file to open: no command line is built from it. Returns false
// when the file has no such program or cannot be opened, and where the system offers no
// such call (here the caller uses the desktop's own means or shows the file itself).
bool OpenWithDefaultProgram(const std::string& path);

}  // namespace dravik
