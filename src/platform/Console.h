#pragma once

#include <string>
#include <vector>

namespace dravik {

// The program's arguments after its own name, as UTF-8. On Windows they are read from
// the wide-character command line, so that names outside the ANSI code page arrive
// whole; elsewhere they are argv as it stands.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes a console show the program's UTF-8 output (Windows: the console's output code
// page, put back when the program ends); elsewhere nothing to do.
void UseUtf8Console();

// Tunes the memory allocator for a program that reads many files or very large ones:
// freed memory is kept for reuse rather than handed back to the system at once, which
// would make every large allocation touch fresh pages again. Nothing where the
// allocator offers no such setting.
void KeepFreedMemoryForReuse();

// The standard streams by their numbers.
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// True when the standard stream goes to a terminal (a console on Windows), not to a file
// or a pipe.
bool IsTerminal(int stream);

// Makes a terminal on the standard stream show ANSI colour sequences (Windows: turns on
// the console's escape processing); false when the stream is no terminal or cannot show
// them ("TERM=dumb").
bool EnableTerminalColours(int stream);

}  // namespace dravik
