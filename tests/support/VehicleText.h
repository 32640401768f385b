#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravik::test {

// The texts of vehicles for fixtures, each line ending in CR LF as MSTS writes them.

// The first line of an engine or wagon file, and of a shape descriptor.
inline constexpr std::string_view kCarHeader = "SIMISA@@@@@@@@@@JINX0D0t______";
inline constexpr std::string_view kBoxHeader = "SIMISA@@@@@@@@@@JINX0t1t______";

using Lines = std::vector<std::string>;

// The lines as one text, each ending in CR LF.
std::string JoinLines(const Lines& lines);

// An engine or wagon file: the header, an empty line, "Wagon ( <wagon>", a WagonShape
// record naming `shape` (none when it is ""), the records (lines that end in CR LF), and
// the closing ")".
std::string CarFile(std::string_view records, std::string_view shape = "a.s",
                    std::string_view wagon = "a");

// A shape descriptor: the header, an empty line, "shape ( <shape>", the records (lines
// that end in CR LF), and the closing ")".
std::string BoxFile(std::string_view records, std::string_view shape = "a.s");

}  // namespace dravik::test
