#include "cli/CliFixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "cli/CommandLine.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace dravik::test {

std::string CarText(const CarRecords& r) {
  std::string text = "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nWagon ( a\r\n";
  text += "\tType ( Engine )\r\n";
  if (!r.shape.empty()) {
    text += "\tWagonShape ( " + r.shape + " )\r\n";
  }
  for (const std::string* line : {&r.size, &r.inertia, &r.gravity}) {
    if (!line->empty()) {
      text += "\t" + *line + "\r\n";
    }
  }
  text += "\tMass ( 80t )\r\n";
  text += r.extra;
  text += ")\r\n";
  return text;
}

std::string BoxText(const std::string& box) {
  std::string text = "SIMISA@@@@@@@@@@JINX0t1t______\r\n\r\nshape ( a.s\r\n";
  text += "\tESD_Detail_Level ( 0 )\r\n";
  if (!box.empty()) {
    text += "\t" + box + "\r\n";
  }
  text += ")\r\n";
  return text;
}

CliFixture::~CliFixture() {
  SetDecimalSeparatorOverride(std::nullopt);
}

std::string CliFixture::WriteVehicle(const std::string& name, const CarRecords& records,
                                     const std::string& box, bool utf16) {
  const std::string car = CarText(records);
  const std::string path = dir.Write(name, utf16 ? Utf16File(car) : car);
  if (!box.empty() && !records.shape.empty()) {
    const std::size_t slash = name.rfind('/');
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
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

CliResult CliFixture::Program(const std::vector<std::string>& args) {
  std::string command = ShellQuote(DRAVIK_CLI);
  for (const std::string& a : args) {
    command += " " + ShellQuote(a);
  }
  command += " >" + ShellQuote(outputs.Path("out")) + " 2>" + ShellQuote(outputs.Path("err"));
  const int rc = std::system(command.c_str());
  CliResult result;
  result.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  result.out = outputs.Read("out");
  result.err = outputs.Read("err");
  return result;
}

std::vector<std::string> CliFixture::Lines(const std::string& bytes) {
  std::string text = bytes;
  if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                            static_cast<unsigned char>(text[i + 1]) << 8));
    }
    text = Utf16ToWtf8(units);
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
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace dravik::test
