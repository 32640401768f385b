#pragma once

#include <string>

#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"

namespace dravik::test {

// Opens the pair of the engine/wagon file; returns the error message, or "" when it was
// read.
inline std::string TryOpen(FilePair& pair, const std::string& carPath) {
  try {
    pair.Open(carPath);
  } catch (const ProgramError& e) {
    return e.what();
  }
  return "";
}

}  // namespace dravik::test
