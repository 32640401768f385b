#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/ShapeReport.h"

namespace dravik {

// The shape's options as the command line takes them.
struct ShapeOptions {
  bool shape = false;
  bool noShape = false;
  std::vector<std::string> thresholds;  // NAME=METRES
  double insetZ = 0;
  double insetBottom = 0;
};

// check: --shape, --no-shape, --shape-threshold NAME=METRES.
void AddShapeCheckOptions(CLI::App* sub, ShapeOptions& o);

// fit: --inset-z METRES, --inset-bottom METRES, --shape-threshold.
void AddFitOptions(CLI::App* sub, ShapeOptions& o);

// The task the options ask for; false with the reason for options that cannot be.
bool MakeShapeTask(const ShapeOptions& o, ShapeTask& task, std::string& error);

}  // namespace dravik
