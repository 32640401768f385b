/*
 * Joins fixture texts exactly as given, with no quoting or checking of names and records, so a
 * test can put any bytes it likes into a vehicle.
 */
#include "support/VehicleText.h"

namespace dravik::test {

std::string JoinLines(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string CarFile(std::string_view records, std::string_view shape, std::string_view wagon) {
  std::string text = std::string(kCarHeader) + "\r\n\r\nWagon ( " + std::string(wagon) + "\r\n";
  if (!shape.empty()) {
    text += "\tWagonShape ( " + std::string(shape) + " )\r\n";
  }
  // Records without a final CR LF would leave the closing bracket on their last line.
  text += records;
  text += ")\r\n";
  return text;
}

std::string BoxFile(std::string_view records, std::string_view shape) {
  std::string text = std::string(kBoxHeader) + "\r\n\r\nshape ( " + std::string(shape) + "\r\n";
  text += records;
  text += ")\r\n";
  return text;
}

}  // namespace dravik::test
