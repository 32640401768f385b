#include "cli/VehicleReport.h"

#include <algorithm>

#include "cli/CliPrompts.h"

namespace dravik {
namespace {

using F = FieldId;

std::string OneLine(const std::string& message) {
  std::string text = TerminalLines(message);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Indents every line after the first, so a message of two lines stays in its block.
std::string Indented(const std::string& message, const std::string& indent) {
  std::string out;
  for (char c : TerminalLines(message)) {
    out += c;
    if (c == '\n') {
      out += indent;
    }
  }
  return out;
}

struct Group {
  const char* caption;
  FieldId x;
};

// The window's groups, top to bottom as a builder reads them.
constexpr Group kGroups[] = {
    {"Size", F::CarSizeX},
    {"InertiaTensor", F::ITX},
    {"CentreOfGravity", F::COGX},
    {"Bounding Box Lower", F::BoxLowerX},
    {"Bounding Box Upper", F::BoxUpperX},
    {"Box Size", F::BoxSizeX},
};

constexpr std::size_t kCaptionWidth = 22;
constexpr std::size_t kValueWidth = 18;

void Pad(std::string& line, std::size_t width) {
  if (line.size() < width) {
    line.append(width - line.size(), ' ');
  } else {
    line += ' ';
  }
}

std::string Cell(const VehicleReport::FieldState& f) {
  switch (f.mark) {
    case Mark::Normal:
      return f.text;
    case Mark::OutOfRange:
      return f.text + " *";
    case Mark::NotANumber:
      return f.text + " !";
  }
  return f.text;
}

std::string SavedText(const VehicleReport& r) {
  if (r.savedCar && r.savedShape) {
    return "saved car and shape";
  }
  if (r.savedCar) {
    return "saved car";
  }
  if (r.savedShape) {
    return "saved shape";
  }
  return {};
}

}  // namespace

const char* MarkName(Mark mark) {
  switch (mark) {
    case Mark::Normal:
      return "normal";
    case Mark::OutOfRange:
      return "out of range";
    case Mark::NotANumber:
      return "not a number";
  }
  return "normal";
}

VehicleReport CaptureReport(const FilePair& pair, const std::string& path) {
  VehicleReport r;
  r.path = path;
  r.car = pair.CarFileName;
  r.shape = pair.ShapeFileName;
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldModel& f = pair.Field(FieldAt(i));
    r.fields[i] = {f.Text(), f.GetMark(), f.Enabled()};
  }
  r.sizeLine = pair.SizeLine;
  r.inertiaLine = pair.InertiaLine;
  r.gravityLine = pair.GravityLine;
  r.boundingBoxLine = pair.BoundingBoxLine;
  r.fix = pair.OutOfRangeAtLastCheck();
  r.carUnicode = pair.CarLines.Unicode();
  r.shapeUnicode = pair.BoxLines.Unicode();
  r.carBackup = pair.CarBackupName;
  r.shapeBackup = pair.ShapeBackupName;
  r.findings = ListFindings(pair);
  return r;
}

int ExitStatus(const VehicleReport& r) {
  if (r.usageError) {
    return 64;
  }
  if (!r.Read() || r.saveFailed) {
    return 2;
  }
  return r.OutOfRange() ? 1 : 0;
}

nlohmann::ordered_json ReportJson(const VehicleReport& r) {
  using Json = nlohmann::ordered_json;
  Json j;
  j["car"] = r.car;
  j["shape"] = r.shape;
  j["error"] = r.error ? Json(*r.error) : Json(nullptr);
  j["cause"] = r.cause ? Json(*r.cause) : Json(nullptr);
  Json fields = Json::object();
  for (int i = 0; i < kFieldCount; ++i) {
    const VehicleReport::FieldState& f = r.fields[i];
    fields[FieldName(FieldAt(i))] = {
        {"text", f.text}, {"mark", MarkName(f.mark)}, {"enabled", f.enabled}};
  }
  j["fields"] = std::move(fields);
  j["lines"] = {{"SizeLine", r.sizeLine},
                {"InertiaLine", r.inertiaLine},
                {"GravityLine", r.gravityLine},
                {"BoundingBoxLine", r.boundingBoxLine}};
  j["fix"] = r.fix;
  j["unicode"] = {{"car", r.carUnicode}, {"shape", r.shapeUnicode}};
  j["backups"] = {{"car", r.carBackup}, {"shape", r.shapeBackup}};
  Json findings = Json::array();
  for (const Finding& f : r.findings) {
    findings.push_back({{"field", FieldName(f.field)}, {"text", f.text}});
  }
  AddShapeFindingsJson(r.shapeCheck, findings);
  j["findings"] = std::move(findings);
  j["shape_extent"] = ShapeExtentJson(r.shapeCheck);
  if (r.writes) {
    j["saved"] = {{"car", r.savedCar}, {"shape", r.savedShape}};
  }
  return j;
}

std::string ReportBlock(const VehicleReport& r) {
  std::string out = r.path + "\n";
  if (r.error) {
    out += "  error: " + Indented(*r.error, "         ") + "\n";
    if (r.cause) {
      out += "  cause: " + *r.cause + "\n";
    }
    return out;
  }
  if (r.usageError) {
    out += "  error: " + *r.usageError + "\n";
  }
  out += "  shape: " + r.shape + "\n";
  std::string head = "  ";
  Pad(head, kCaptionWidth);
  head += "X width";
  Pad(head, kCaptionWidth + kValueWidth);
  head += "Y height";
  Pad(head, kCaptionWidth + 2 * kValueWidth);
  head += "Z length";
  out += head + "\n";
  for (const Group& g : kGroups) {
    std::string line = std::string("  ") + g.caption;
    Pad(line, kCaptionWidth);
    const int x = static_cast<int>(g.x);
    if (!r.fields[x].enabled) {
      line += "(none in the file)";
    } else {
      for (int a = 0; a < 3; ++a) {
        line += Cell(r.fields[x + a]);
        if (a < 2) {
          Pad(line, kCaptionWidth + (a + 1) * kValueWidth);
        }
      }
    }
    out += line + "\n";
  }
  out += ShapeBlockLines(r.shapeCheck);
  const std::vector<std::string> shapeFindings = ShapeFindingTexts(r.shapeCheck);
  if (!r.findings.empty() || !shapeFindings.empty()) {
    out += "  findings (* out of range, ! not a number):\n";
    for (const Finding& f : r.findings) {
      out += "    " + f.text + "\n";
    }
    for (const std::string& text : shapeFindings) {
      out += "    " + text + "\n";
    }
  }
  if (r.fixTried) {
    out += std::string("  fixed: ") + (r.fixed ? "yes" : "no") + "\n";
  }
  if (r.writes) {
    std::string saved = SavedText(r);
    if (saved.empty()) {
      saved = r.saveFailed ? "not saved" : "nothing to save";
    }
    out += "  " + saved + "\n";
  }
  return out;
}

std::string ReportLine(const VehicleReport& r, bool all) {
  std::vector<std::string> parts;
  if (r.error) {
    parts.push_back("error: " + OneLine(*r.error) + (r.cause ? " (" + *r.cause + ")" : ""));
  } else {
    if (r.usageError) {
      parts.push_back("error: " + *r.usageError);
    }
    if (r.fixed) {
      parts.push_back("fixed");
    }
    if (const std::string saved = SavedText(r); !saved.empty()) {
      parts.push_back(saved);
    }
    if (r.saveFailed) {
      parts.push_back("not saved");
    }
    for (const Finding& f : r.findings) {
      parts.push_back(f.text);
    }
    for (const std::string& text : ShapeFindingTexts(r.shapeCheck)) {
      parts.push_back(text);
    }
  }
  if (parts.empty()) {
    if (!all) {
      return {};
    }
    parts.push_back("ok");
  }
  std::string line = r.path + ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      line += "; ";
    }
    line += parts[i];
  }
  return line + "\n";
}

}  // namespace dravik
