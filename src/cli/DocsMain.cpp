// Writes the manual page or the bash completion of dravik-cli at build time:
//   dravik-cli-docs man|bash FILE
#include <fstream>
#include <iostream>
#include <string>

#include "cli/Docs.h"

#ifndef DRAVIK_VERSION
#define DRAVIK_VERSION "unknown"
#endif

// Ends with 64 for a wrong command line and 2 for a failed write, the numbers ExitStatus uses.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dravik-cli-docs man|bash FILE\n";
    return 64;
  }
  const std::string kind = argv[1];
  const auto definitions = dravik::MakeDefinitions();
  std::string text;
  if (kind == "man") {
    text = dravik::ManPage(*definitions, DRAVIK_VERSION);
  } else if (kind == "bash") {
    text = dravik::BashCompletion(*definitions);
  } else {
    std::cerr << "dravik-cli-docs: " << kind << " is neither man nor bash\n";
    return 64;
  }
  // Binary mode keeps line ends as plain newlines on Windows too.
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  // Closing flushes the buffer, so the check below also catches a late write error, besides a
  // failed open.
  out.close();
  if (!out) {
    std::cerr << "dravik-cli-docs: cannot write " << argv[2] << "\n";
    return 2;
  }
  return 0;
}
