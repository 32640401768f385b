#pragma once

#include <string>
#include <vector>

#include "vehicle/FilePair.h"

namespace dravik {

// One field that carries a red mark, and why, in words; or a note of what the last save
// did to the field's record.
struct Finding {
  FieldId field;
  // "InertiaTensor X (ITX) 3.5 is greater than Size X (CarSizeX) 3.2",
  // "ESD_Bounding_Box lower Y (BoxLowerY) 0 must be above 0", "InertiaTensor added on line 7".
  std::string text;
  // A note, not a mark: it tells what was done and counts as nothing out of range.
  bool note = false;
};

// The findings of a loaded pair: one for every field whose mark is not normal, in the
// order in which CheckRanges checks them, then the centre of gravity, then a note for each
// record the last save added. Values are quoted as the fields show them. Empty when no
// pair is loaded.
std::vector<Finding> ListFindings(const FilePair& pair);

// Whether a finding is a mark (something out of range or not a number), not a note.
bool AnyMark(const std::vector<Finding>& findings);

}  // namespace dravik
