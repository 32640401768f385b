/*
 * Builds test vehicles and runs dravik-cli on them. CarText and BoxText join records into file
 * texts, and WriteVehicle saves them as a pair in the temporary folder. Cli runs the command line
 * in this process with string streams, Program runs the real program through the shell, and
 * ExecProgram and ReadTerminalUntilExit are the child's and the parent's side of a run on a
 * terminal.
 */
#include "cli/CliFixture.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "cli/CommandLine.h"
#include "platform/Files.h"
#include "platform/Locale.h"

namespace dravik::test {

std::string CarText(const CarRecords& r) {
  // The type comes before the shape, so the shape's record is one of these lines.
  std::string records = "\tType ( Engine )\r\n";
  if (!r.shape.empty()) {
    records += "\tWagonShape ( " + r.shape + " )\r\n";
  }
  for (const std::string* line : {&r.size, &r.inertia, &r.gravity}) {
    if (!line->empty()) {
      records += "\t" + *line + "\r\n";
    }
  }
  records += "\tMass ( 80t )\r\n";
  records += r.extra;
  return CarFile(records, "");
}

std::string BoxText(const std::string& box) {
  std::string records = "\tESD_Detail_Level ( 0 )\r\n";
  if (!box.empty()) {
    records += "\t" + box + "\r\n";
  }
  return BoxFile(records);
}

std::string CliFixture::WriteVehicle(const std::string& name, const CarRecords& records,
                                     const std::string& box, bool utf16) {
  const std::string car = CarText(records);
  const std::string path = dir.Write(name, utf16 ? Utf16File(car) : car);
  // The descriptor is named after the shape, "a.s" giving "a.sd", so without a shape there is no
  // name to write to.
  if (!box.empty() && !records.shape.empty()) {
    const std::size_t slash = name.rfind('/');
    // For "wide/a.eng" this is "wide/", slash included; for a plain name it is empty.
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string boxText = BoxText(box);
    dir.Write(folder + records.shape + "d", utf16 ? Utf16File(boxText) : boxText);
  }
  return path;
}

CliResult CliFixture::Cli(const std::vector<std::string>& args, bool errIsTerminal) {
  std::ostringstream out;
  std::ostringstream err;
  const CliStreams io{out, err, errIsTerminal, false};
  CliResult result;
  result.status = RunCommandLine(args, io);
  result.out = out.str();
  result.err = err.str();
  return result;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string CliFixture::Walked(const std::string& root, const std::string& relative) {
  std::string path = root + FolderSeparator() + relative;
  // Only the relative part is changed; the root keeps its separators as given.
  std::replace(path.end() - static_cast<std::ptrdiff_t>(relative.size()), path.end(), '/',
               FolderSeparator());
  return path;
}

#if !defined(_WIN32)
CliResult CliFixture::Program(const std::vector<std::string>& args) {
  std::string command = ShellQuote(DRAVIK_CLI);
  for (const std::string& a : args) {
    command += " " + ShellQuote(a);
  }
  // The output goes to a folder of its own, so it never appears among the vehicles in dir.
  command += " >" + ShellQuote(outputs.Path("out")) + " 2>" + ShellQuote(outputs.Path("err"));
  const int rc = std::system(command.c_str());
  CliResult result;
  result.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  result.out = outputs.Read("out");
  result.err = outputs.Read("err");
  return result;
}

void CliFixture::ExecProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(DRAVIK_CLI)};
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  // execv needs the null at the end and returns only on failure; _exit then leaves without running
  // the test process's exit handlers.
  argv.push_back(nullptr);
  ::execv(DRAVIK_CLI, argv.data());
  ::_exit(127);
}

std::string CliFixture::ReadTerminalUntilExit(int master, int pid, int& status) {
  std::string shown;
  char buffer[4096];
  for (;;) {
    // Reading comes before waitpid, as a program blocked on a full terminal would never exit.
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) {
      break;  // EIO once the program has closed the terminal
    }
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  int rc = 0;
  ::waitpid(pid, &rc, 0);
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return shown;
}
#endif

std::vector<std::string> CliFixture::Lines(const std::string& bytes) {
  std::string text = bytes;
  // FF FE is the byte order mark of little-endian UTF-16.
  if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') {
    text = Utf8Text(UnitsOfUtf16File(text));
  }
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      line += text[i];
    }
  }
  // Text ending in a line break gives no extra empty line.
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace dravik::test
