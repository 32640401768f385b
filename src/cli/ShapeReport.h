#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vehicle/FilePair.h"
#include "vehicle/ShapeFit.h"

namespace dravik {

// Whether check compares the records with the shape: by default when the shape file is
// there, or always (a missing one is then a finding), or never.
enum class ShapeMode { WhenThere, Always, Never };

// What the command line does with the shape of one vehicle.
struct ShapeTask {
  ShapeMode mode = ShapeMode::WhenThere;
  ShapeThresholds thresholds;
  // For fit.
  FitOptions fit;
};

// What the command line reports of a vehicle's shape.
struct ShapeReport {
  ShapeComparison comparison;
  // For fit: the six box fields as they were and as the fit makes them (lower X Y Z,
  // upper X Y Z), and whether the fit was written into the fields.
  bool fitTried = false;
  std::array<std::string, 6> oldBox;
  std::array<std::string, 6> newBox;
  bool fitApplied = false;
};

// Compares the pair with its shape as the mode says; nullopt when it is not compared.
std::optional<ShapeReport> CheckShape(const FilePair& pair, const ShapeTask& task);

// Fit box to shape on an opened pair: reads the shape and writes the fitted box into the
// fields as typing would (saving is the caller's). On failure the message goes to the
// error callback and nothing changes; returns false then.
bool FitShape(FilePair& pair, const ShapeTask& task, ShapeReport& report,
              const std::function<void(const std::string&)>& error);

// "shape_extent" of --json: null when the shape was not compared; else its file, the
// level taken, lower and upper corner, the faces in words, and for fit the old and new
// box.
nlohmann::ordered_json ShapeExtentJson(const std::optional<ShapeReport>& report);

// The findings of the shape as --json lists them: {"field": name or null, "text"}.
void AddShapeFindingsJson(const std::optional<ShapeReport>& report,
                          nlohmann::ordered_json& findings);

// The readable lines of a vehicle's block: the extent, each face, the fit.
std::string ShapeBlockLines(const std::optional<ShapeReport>& report);

// The picture of the pair's car (and its shape, when it can be read) as SVG, as the
// window draws it.
std::string CarSvg(const FilePair& pair);

// The findings of the shape in words, for the block and the one-line report.
std::vector<std::string> ShapeFindingTexts(const std::optional<ShapeReport>& report);

}  // namespace dravik
