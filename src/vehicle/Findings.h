#pragma once

#include <string>
#include <vector>

#include "vehicle/FilePair.h"

namespace dravik {

// One field that carries a red mark, and why, in words.
struct Finding {
  FieldId field;
  // "ITX 3.5 is greater than CarSizeX 3.2", "BoxLowerY 0 must be above 0".
  std::string text;
};

// The findings of a loaded pair: one for every field whose mark is not normal, in the
// order in which CheckRanges checks them, then the centre of gravity. Values are quoted
// as the fields show them. Empty when no pair is loaded.
std::vector<Finding> ListFindings(const FilePair& pair);

}  // namespace dravik
