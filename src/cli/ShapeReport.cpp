/*
 * Compares a vehicle's box with its shape, or fits the box to it, and words the outcome as JSON,
 * text lines or findings. CheckShape and FitShape fill a ShapeReport, which the writers only read;
 * no report means no comparison took place. The extent writers need a shape that was read, while
 * the findings writers pass on findings in whatever state the comparison ended. CarSvg stands
 * apart: it takes no report and reads the shape itself.
 */
#include "cli/ShapeReport.h"

#include <cstdio>

#include "platform/Files.h"
#include "vehicle/CarPicture.h"
#include "vehicle/Errors.h"
#include "vehicle/Numbers.h"

namespace dravik {

namespace {

using Json = nlohmann::ordered_json;

// The order, lower X Y Z then upper X Y Z, must match that of FittedBox, since FitShape uses one
// index for both.
constexpr FieldId kBoxFields[6] = {FieldId::BoxLowerX, FieldId::BoxLowerY, FieldId::BoxLowerZ,
                                   FieldId::BoxUpperX, FieldId::BoxUpperY, FieldId::BoxUpperZ};

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string Corner(const ShapePoint& p) {
  return "( " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z) + " )";
}

std::string BoxText(const std::array<std::string, 6>& box) {
  std::string text = "(";
  for (const std::string& v : box) {
    text += " " + v;
  }
  return text + " )";
}

// %g drops trailing zeros, so a level of 100 reads "100" and not "100.0000".
std::string Level(double selection) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", selection);
  return text;
}

}  // namespace

std::optional<ShapeReport> CheckShape(const FilePair& pair, const ShapeTask& task) {
  // The file is looked for only in WhenThere mode. In Always mode a missing shape goes on to the
  // comparison, which reports it through its state.
  if (!pair.Loaded || task.mode == ShapeMode::Never ||
      (task.mode == ShapeMode::WhenThere && !ShapeExists(pair))) {
    return std::nullopt;
  }
  ShapeReport report;
  report.comparison = CompareWithShape(pair, task.thresholds);
  return report;
}

bool FitShape(FilePair& pair, const ShapeTask& task, ShapeReport& report,
              const std::function<void(const std::string&)>& error) {
  // Set before anything can fail, so a fit that fails after the shape was read is still reported,
  // with fitApplied false.
  report.fitTried = true;
  report.comparison = CompareWithShape(pair, task.thresholds);
  const ShapeComparison& c = report.comparison;
  if (c.state == ShapeComparison::State::Missing) {
    error("the shape file " + NamePart(c.path) + " is not there: the box was not fitted");
    return false;
  }
  if (c.state == ShapeComparison::State::Unreadable) {
    error(c.error + ": the box was not fitted");
    return false;
  }
  const std::array<double, 6> fitted = FittedBox(c.extent, task.fit);
  // The old texts must be taken before FitBoxToShape overwrites the fields. The new ones are
  // worked out from the same extent and options, so they are known even if writing them fails.
  for (int i = 0; i < 6; ++i) {
    report.oldBox[static_cast<std::size_t>(i)] = pair.Field(kBoxFields[i]).Text();
    report.newBox[static_cast<std::size_t>(i)] =
        NumberToText(static_cast<Extended>(fitted[static_cast<std::size_t>(i)]));
  }
  try {
    FitBoxToShape(pair, c.extent, task.fit);
  } catch (const std::exception& e) {
    error(e.what());
    return false;
  }
  report.fitApplied = true;
  // The faces as they are now.
  report.comparison = CompareWithExtent(pair, c.path, c.extent, task.thresholds);
  return true;
}

Json ShapeExtentJson(const std::optional<ShapeReport>& report) {
  // Null covers a missing or unreadable shape as well as one that was not compared.
  if (!report || report->comparison.state != ShapeComparison::State::Read) {
    return nullptr;
  }
  const ShapeComparison& c = report->comparison;
  Json j;
  j["file"] = c.path;
  j["form"] = std::string(ShapeFormName(c.extent.form));
  j["level"] = c.extent.levelSelection;
  j["lower"] = {c.extent.lower.x, c.extent.lower.y, c.extent.lower.z};
  j["upper"] = {c.extent.upper.x, c.extent.upper.y, c.extent.upper.z};
  Json faces = Json::array();
  for (const FaceGap& gap : c.faces) {
    faces.push_back(gap.text);
  }
  j["faces"] = std::move(faces);
  if (report->fitTried) {
    j["fit"] = {{"old", report->oldBox}, {"new", report->newBox}, {"applied", report->fitApplied}};
  }
  return j;
}

void AddShapeFindingsJson(const std::optional<ShapeReport>& report, Json& findings) {
  if (!report) {
    return;
  }
  for (const ShapeFinding& f : report->comparison.findings) {
    // The braces build an object because each inner pair starts with a string. findings must be an
    // array, or null, which push_back turns into one.
    findings.push_back(
        {{"field", f.field ? Json(FieldName(*f.field)) : Json(nullptr)}, {"text", f.text}});
  }
}

std::string ShapeBlockLines(const std::optional<ShapeReport>& report) {
  if (!report || report->comparison.state != ShapeComparison::State::Read) {
    return {};
  }
  const ShapeComparison& c = report->comparison;
  std::string out = "  shape extent: " + Corner(c.extent.lower) + " to " + Corner(c.extent.upper) +
                    "\n    (" + NamePart(c.path) + ", " +
                    std::string(ShapeFormName(c.extent.form)) + ", level " +
                    Level(c.extent.levelSelection) + "; animated parts in their rest pose)\n";
  for (const FaceGap& gap : c.faces) {
    out += "    " + gap.text + "\n";
  }
  if (report->fitTried) {
    out +=
        "  fit box to shape: " + BoxText(report->oldBox) + " -> " + BoxText(report->newBox) + "\n";
  }
  return out;
}

std::string CarSvg(const FilePair& pair) {
  ShapeExtent extent;
  ShapeTriangles triangles;
  bool read = false;
  if (ShapeExists(pair)) {
    try {
      extent = ReadShapeFileExtent(ShapePathOf(pair), {}, &triangles);
      // Reached only when the read succeeded. Otherwise null pointers go to DrawCar, so nothing
      // that a failed read left in extent or triangles is drawn.
      read = true;
    } catch (const ShapeError&) {
      // The records alone, then.
    }
  }
  return CarPictureSvg(
      DrawCar(pair, read ? &extent : nullptr, read ? &triangles : nullptr, 800, 420));
}

std::vector<std::string> ShapeFindingTexts(const std::optional<ShapeReport>& report) {
  std::vector<std::string> texts;
  if (report) {
    for (const ShapeFinding& f : report->comparison.findings) {
      texts.push_back(f.text);
    }
  }
  return texts;
}

}  // namespace dravik
