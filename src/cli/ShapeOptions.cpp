/*
 * Declares the shape options on a CLI11 subcommand and turns the parsed values into a ShapeTask.
 * The options are bound to the fields of a ShapeOptions, so that object must outlive the parsing,
 * and MakeShapeTask is for afterwards. Thresholds stay raw text until then.
 */
#include "cli/ShapeOptions.h"

#include <charconv>
#include <cmath>

namespace dravik {

namespace {

void AddThresholds(CLI::App* sub, ShapeOptions& o) {
  std::string names;
  for (std::string_view name : ShapeThresholdNames()) {
    names += (names.empty() ? "" : ", ") + std::string(name);
  }
  sub->add_option(
         "--shape-threshold", o.thresholds,
         "How far the box may differ from the shape before a warning, NAME=METRES (" + names + ")")
      ->type_name("NAME=METRES");
}

// Metres as the command line writes them: with a point, whatever the locale.
bool Metres(const std::string& text, double& value) {
  // The whole text must be a number, so "0.05m" fails. from_chars also accepts "inf" and "nan",
  // which the isfinite test turns away.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
         value >= 0;
}

}  // namespace

void AddShapeCheckOptions(CLI::App* sub, ShapeOptions& o) {
  sub->add_flag("--shape", o.shape,
                "Compare with the shape (.s) even when it is missing (default: when it is there)");
  sub->add_flag("--no-shape", o.noShape, "Do not compare with the shape");
  AddThresholds(sub, o);
}

void AddFitOptions(CLI::App* sub, ShapeOptions& o) {
  // Negative insets are refused during parsing, so MakeShapeTask copies both without a check.
  sub->add_option("--inset-z", o.insetZ, "Metres left between the box and the shape at each end")
      ->type_name("METRES")
      ->check(CLI::NonNegativeNumber.description(""));
  sub->add_option("--inset-bottom", o.insetBottom,
                  "Metres left between the box and the shape's lowest point")
      ->type_name("METRES")
      ->check(CLI::NonNegativeNumber.description(""));
  AddThresholds(sub, o);
}

bool MakeShapeTask(const ShapeOptions& o, ShapeTask& task, std::string& error) {
  if (o.shape && o.noShape) {
    error = "--shape and --no-shape exclude each other";
    return false;
  }
  task.mode = o.noShape ? ShapeMode::Never : o.shape ? ShapeMode::Always : ShapeMode::WhenThere;
  task.fit = {o.insetZ, o.insetBottom};
  for (const std::string& t : o.thresholds) {
    // Splits at the first '=': "side=0.05" gives "side" and 0.05. The test for a missing '=' must
    // come first, as eq + 1 would otherwise wrap to 0.
    const auto eq = t.find('=');
    double metres = 0;
    if (eq == std::string::npos || !Metres(t.substr(eq + 1), metres) ||
        !SetShapeThreshold(task.thresholds, t.substr(0, eq), metres)) {
      error =
          "--shape-threshold takes NAME=METRES, NAME one of side, top, end-inside, "
          "end-outside, bottom-above, bottom-below, size: " +
          t;
      // The mode, the fit and earlier thresholds are already set in the task here, so a caller
      // should not use it after false.
      return false;
    }
  }
  return true;
}

}  // namespace dravik
